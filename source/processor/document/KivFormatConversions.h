#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class Params;

/*  Brings values of kit documents older than the current format up to date while they are read.
    Every value here is normalised (0..1). The steps are cumulative: a document of version 3 goes
    through every step meant for version 3 or later, in the order listed in the .cpp file.

    Message thread, or the host's thread while it restores the plug-in state. */
class KivFormatConversions
{
public:
    /** Pad values of a pad element of the given version, after the pad's parameters were read:
        the lo-fi curves of versions up to 3 and the voice-group numbering of versions up to 7.
        The voice group is converted only when routingRead says it was taken from the document:
        a pad file leaves the target pad's own voice group alone. */
    static void convertPadParameters (Params& params, const juce::XmlElement& padElement, int pad,
                                      int version, bool routingRead);

    /** A mapping value of a document of the given version, after the unit conversion. id is the
        parameter's full identifier. The intensity of a matrix slot aimed at Tune reads that
        slot's destination as it is now, which the document has already set: destinations are
        stored before intensities. */
    static float convertMappingValue (Params& params, juce::RangedAudioParameter& parameter,
                                      const juce::String& id, float value, int version);
};
