#pragma once

#include "editor/eqmod/KivAdsrOverlay.h"
#include "editor/shell/KivKnobComponent.h"

#include <array>
#include <memory>

/** The envelope page: the curves of "ENV 1" and "ENV 2" over the waveform view and their
    twelve knobs below it. The area over the waveform and the overview lets the mouse through
    to the waveform. Message thread only. */
class KivEnvOverlay : public juce::Component
{
public:
    static constexpr int knobsPerEnvelope = 6;

    KivEnvOverlay (IKivSampler& sampler, Params& params, IKivWaveformWindow& window);
    ~KivEnvOverlay() override;

    /** The mapping switch's steps: both curves re-listen, all twelve knobs re-bind. */
    void setPadAndMapping (int pad, int mapping);

    bool hitTest (int x, int y) override;
    void resized() override;
    void paint (juce::Graphics&) override;

    IKivSampler& sampler;
    Params& params;
    int padIndex = 0;
    int mappingIndex = 0;
    std::unique_ptr<KivAdsrOverlayMapping> envelope1;
    std::unique_ptr<KivAdsrOverlayMapping> envelope2;
    std::array<std::unique_ptr<KivKnobComponent>, knobsPerEnvelope> knobs1;
    std::array<std::unique_ptr<juce::SliderParameterAttachment>, knobsPerEnvelope> attachments1;
    std::array<std::unique_ptr<KivKnobComponent>, knobsPerEnvelope> knobs2;
    std::array<std::unique_ptr<juce::SliderParameterAttachment>, knobsPerEnvelope> attachments2;
    IKivWaveformWindow& window;

private:

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivEnvOverlay)
};
