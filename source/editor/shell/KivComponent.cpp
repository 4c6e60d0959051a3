#include "editor/shell/KivComponent.h"

#include "processor/KivCore.h"

KivComponent::KivComponent (KivCore& processor)
    : juce::AudioProcessorEditor (processor)
{
    setSize (1000, 700);
}

void KivComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff202225));
    g.setColour (juce::Colours::white);
    g.setFont (24.0f);
    g.drawText ("KIV-Beat", getLocalBounds(), juce::Justification::centred);
}
