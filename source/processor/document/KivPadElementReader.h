#pragma once

#include "model/samples/KivNamedSamples.h"

#include <juce_data_structures/juce_data_structures.h>

class Params;
class IKivSampler;

/*  Reads one pad element of a kit document, or the root of a pad file, into one pad: its pad
    parameters and fields, its eight mappings (KivMappingElementReader), the conversions of older
    format versions, and finally the pad's snapshot in the kit state.

    It writes through the same channels as the editor: parameters through Params, sample paths
    through Params::setSamplePath, the snapshot through Params::storePadState; only the fields
    without parameters (mapping count, colour, name, and the mapping fields) go straight into the
    sampler's model. Nothing is reported for a damaged element: missing attributes take their
    defaults, unknown ones are passed over, values read so far stay.

    Message thread (the preset loader's queue, pad files), or the host's thread while it restores
    the plug-in state. Takes no lock of its own. */
class KivPadElementReader
{
public:
    /** The samples an element names that will not load or may not, for what the user is told. */
    struct UnloadedSamples
    {
        /** Stored paths of files that exist nowhere: their mappings will be marked missing when
            they load. */
        juce::StringArray missing;

        /** Files that exist, in reading order: those that cannot be opened as the user is told of
            them, those that can by absolute path, since only their loads tell whether they hold
            audio (see KivMappingElementReader::getNamedSamples). */
        KivNamedSamples named;
    };

    /** Reads padElement into pad 0..63 (other indices are ignored). A locked pad keeps
        everything. defaultVersion is the format version assumed when the element has none.
        With readRouting false (pad files) the pad's note, output, voice group and choke are left
        as they are. excludedListener (may be null) is not told about the pad's new snapshot.
        Returns the samples the element names that will not load; none for a pad left alone. */
    static UnloadedSamples loadPadsFromXml (const juce::XmlElement& padElement, Params& params, IKivSampler& sampler,
                                            const juce::String& sampleDirectory, const juce::String& documentPath,
                                            int pad, juce::ValueTree::Listener* excludedListener, int defaultVersion,
                                            bool readRouting);
};
