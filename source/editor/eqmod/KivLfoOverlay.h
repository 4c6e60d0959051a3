#pragma once

#include "editor/eqmod/ILfoChangedCallback.h"
#include "editor/eqmod/LfoComponent.h"
#include "engine/dsp/KivLfo.h"

class IKivWaveformWindow;

/** The LFO page: the LFO's output drawn over the waveform view in its time scale (the
    engine's own LFO stepped once per pixel column) and the controls below. Clicks above the
    lower panel reach the waveform. Message thread only. */
class KivLfoOverlay : public juce::Component,
                      public ILfoChangedCallback
{
public:
    /** A cycle shorter than this many columns is not drawn: it would be a solid block. */
    static constexpr float maxCyclesPerColumn = 0.1f;

    KivLfoOverlay (IKivSampler& sampler, Params& params, IKivWaveformWindow& window);
    ~KivLfoOverlay() override;

    /** The mapping switch's steps: pair into the page and its controls, re-bind, repaint. */
    void setPadAndMapping (int pad, int mapping);

    void lfoChanged() override;
    bool hitTest (int x, int y) override;
    void resized() override;
    void paint (juce::Graphics&) override;

    /** What paint draws over the waveform view: false when no curve is drawn. Also gives the
        rate in Hz and the columns per cycle used, for tests. */
    bool buildCurve (juce::Path& curve, juce::Path& tint, float& rateHz, float& columnsPerCycle);

    IKivSampler& sampler;
    Params& params;
    IKivWaveformWindow& window;
    int padIndex = 0;
    int mappingIndex = 0;
    KivLfo drawingLfo;
    LfoComponent controls;

private:

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivLfoOverlay)
};
