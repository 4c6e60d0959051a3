#pragma once

// JUCE's VST3 hosting keeps the plug-in's own state block (its component state, base64) inside an
// XML of its own; host tests unwrap it to read the kit and rewrap a block of their own to restore.
#include <juce_audio_processors/juce_audio_processors.h>

namespace KivVst3HostedState
{
    inline std::unique_ptr<juce::XmlElement> wrapperOf (const juce::MemoryBlock& hosted)
    {
        return juce::AudioProcessor::getXmlFromBinary (hosted.getData(), (int) hosted.getSize());
    }

    inline juce::MemoryBlock componentStateOf (const juce::MemoryBlock& hosted)
    {
        juce::MemoryBlock component;
        if (auto wrapper = wrapperOf (hosted))
            if (auto* element = wrapper->getChildByName ("IComponent"))
                component.fromBase64Encoding (element->getAllSubText());
        return component;
    }

    /** The host's state `hosted` with the plug-in's block replaced by `component`. */
    inline juce::MemoryBlock withComponentState (const juce::MemoryBlock& hosted, const juce::MemoryBlock& component)
    {
        auto wrapper = wrapperOf (hosted);
        auto* element = wrapper->getChildByName ("IComponent");
        element->deleteAllTextElements();
        element->addTextElement (component.toBase64Encoding());
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*wrapper, block);
        return block;
    }
}
