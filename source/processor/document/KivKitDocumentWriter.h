#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class Params;
class IKivSampler;
class KivPropertiesBase;

/*  Writes the kit: the whole kit document (plug-in state, preset files, the default preset),
    the pad element of a pad file, and the framed state block the host keeps.

    The writer only reads. Parameter values come from both parameter trees through Params, each
    mapping's sample path from its "path" property in the kit state, pad and mapping fields from
    the sampler's model, the sample directory from the settings. A parameter attribute is written
    only when its value differs from the parameter's default, so a missing attribute means
    "default" to the reader; the root's "volume" and every pad's "midikey" are always written.

    Threads: runs on the caller's thread (the host's for the plug-in state, normally the message
    thread; the message thread for presets and pad files). The caller of createStateXml and
    writeState holds the processor's state lock, so that no kit-level state or preset load runs
    meanwhile; the writer itself takes no lock but the envelope's, one point at a time. */
class KivKitDocumentWriter
{
public:
    KivKitDocumentWriter (Params& params, IKivSampler& sampler, const KivPropertiesBase& settings);

    /** The whole kit document. targetFile is the full path of the file the document is going
        to, empty when there is none (plug-in state, default preset); only the mappings' "path"
        attributes depend on it. Entry c of controllerParameterIds names the parameter bound to
        MIDI controller c; an empty or missing entry means none. */
    std::unique_ptr<juce::XmlElement> createStateXml (const juce::String& targetFile,
                                                      const juce::StringArray& controllerParameterIds) const;

    /** The pad element of a pad file at targetFile (empty when the pad goes to the clipboard). */
    std::unique_ptr<juce::XmlElement> createPadXml (int pad, const juce::String& targetFile) const;

    /** Replaces the block's content with the plug-in state: the kit document without a target
        file, framed for the host. */
    void writeState (juce::MemoryBlock& destination, const juce::StringArray& controllerParameterIds) const;

    /** One pad element for pad 0..63 (an element without content for any other index). Sample paths are written relative to the folder of
        targetFile in "path" (unchanged when targetFile is empty) and relative to the sample
        directory in "pathrelative". */
    static std::unique_ptr<juce::XmlElement> writePadXml (Params& params, IKivSampler& sampler,
                                                          const juce::String& sampleDirectory,
                                                          const juce::String& targetFile, int pad);

    /** The path held by the mapping's "path" property of the kit state; empty when the property
        is absent or holds no sample path. */
    static juce::String getStoredSamplePath (const juce::ValueTree& kitState, int pad, int mapping);

private:
    juce::String getSampleDirectory() const;

    Params& params;
    IKivSampler& sampler;
    const KivPropertiesBase& settings;
};
