#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class KivCore;

// The editor window of the processor. The host owns it; the processor keeps no pointer to it, so
// any number of editors may come and go over the processor's life.
class KivComponent : public juce::AudioProcessorEditor
{
public:
    explicit KivComponent (KivCore& processor);

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivComponent)
};
