#pragma once

#include "model/samples/KivNamedSamples.h"

#include <juce_core/juce_core.h>

class Params;
class IKivSampler;
class KivMapping;
struct EqSetting;

/*  Reads the mapping elements of one pad element into the mappings of one pad: parameters
    through Params (the parameter listeners mirror them into the model), the sample path through
    Params::setSamplePath (the engine then loads it on a worker thread), and the fields without
    parameters (path, slice points, spline envelope, EQ bands) straight into the sampler's model.

    Mapping parameters the element does not carry keep their current value; the kit and pad
    loads have reset them before. Message thread, or the host's thread while it restores the
    plug-in state. */
class KivMappingElementReader
{
public:
    /** version: the pad element's format version, which decides units and conversions. */
    KivMappingElementReader (Params& params, IKivSampler& sampler, const juce::String& sampleDirectory,
                             const juce::String& documentPath, int pad, int version);

    void read (const juce::XmlElement& mappingElement, int mapping);

    /** The stored paths of the samples that the elements read so far name but that exist as a
        file nowhere, in reading order: these mappings will be marked missing when they load. */
    const juce::StringArray& getMissingSamples() const noexcept { return missingSamples; }

    /** The sample files that the elements read so far name and that exist, each once, in reading
        order: those that cannot be opened (a file this user may not read, an empty file, a FIFO)
        as the user is told of them, "Failed to read file: <path> (<why>)." (their mappings keep
        the path and are not missing, so no search for moved samples looks for them; their loads
        fail, so the pads stay silent), and the absolute paths of those that can, whose loads
        alone tell whether they hold audio (the sampler tells those that do not, see
        IKivSampler::tellUnloadedSamples). */
    const KivNamedSamples& getNamedSamples() const noexcept { return namedSamples; }

private:
    void readParameters (const juce::XmlElement& mappingElement, int mapping);
    void readSamplePath (const juce::XmlElement& mappingElement, int mapping, KivMapping& model);

    static void readSlicePoints (const juce::XmlElement& mappingElement, KivMapping& model);
    static void readSplinePoints (const juce::XmlElement& mappingElement, KivMapping& model);
    static void readEqBands (const juce::XmlElement& mappingElement, KivMapping& model);
    static void readEqBand (const juce::XmlElement& bandElement, EqSetting& band, bool isFirstBand);

    Params& params;
    IKivSampler& sampler;
    const juce::String sampleDirectory;
    const juce::String documentPath;
    const int pad;
    const int version;
    juce::StringArray missingSamples;
    KivNamedSamples namedSamples;
};
