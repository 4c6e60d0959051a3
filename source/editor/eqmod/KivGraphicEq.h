#pragma once

#include "editor/eqmod/IParamChangedCallback.h"
#include "editor/eqmod/KivEqBand.h"
#include "editor/eqmod/KivEqGeometry.h"
#include "editor/eqmod/KivGraphicEqSetting.h"
#include "editor/eqmod/MultiSelectionHandler.h"
#include "editor/shell/KivShownTimer.h"
#include "engine/dsp/EqFilterSimple.h"
#include "engine/dsp/StateVariableFilter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/*  The graphic EQ of one mapping: the response of each band and their sums per channel mode, the
    band handles, a grid and a read-out; the mouse adds, removes, selects, drags and tunes bands,
    and the band popup edits the selected one.

    Message thread only (mouse, the 30 ms timer, paint). The bands are the mapping's own; every
    write goes through KivEqBand inside an edit of the mapping's KivEqEditSequence, so a voice
    starting on the audio thread copies either the whole edit or none of it. No lock is taken.
    The curves come from the engine's own band filter, so the picture is the sound.

    The timer runs only while the graph shows (KivShownTimer) and repaints only for what the graph
    draws: a band in use whose settings changed since the last paint, or a dynamic band whose
    gain offset moved since then. An idle graph, dynamic bands included, draws nothing. */
class KivGraphicEq : public juce::Component,
                     public IParamChangedCallback
{
public:
    using BandFilter = EqFilterSimple<StateVariableFilter>;

    struct BandCurve
    {
        std::unique_ptr<BandFilter> filter;
        EqSetting* band = nullptr;
        juce::Colour colour;
    };

    /** edits: the sequence of the mapping the bands belong to (null for bands of no mapping). */
    KivGraphicEq (juce::Array<EqSetting>& bands, KivEqEditSequence* edits);
    ~KivGraphicEq() override;

    void selectBand (int index);
    int getBandIndexAt (juce::Point<float> position, float margin, int startIndex) const;
    void placePopup (bool atOrigin);
    void showPopup();
    void hidePopup();

    void paramChanged (bool closePopup, bool notify) override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

    virtual void drawBackground (juce::Graphics&);
    virtual void drawSumCurve (juce::Graphics&, const juce::Path&);
    void drawGainGridLine (juce::Graphics&, float decibels);
    void drawFrequencyGridLine (juce::Graphics&, float hertz, const juce::String& label);

    /** The read-out text for a mouse x ("440 Hz A0 +0.00"). */
    juce::String readOutText (float x) const;

    /** W, H and the display range R as the graph draws them now. */
    KivEqGeometry geometry() const;
    float displayRange() const;
    void setDisplayRange (float rangeDb);

    int getNumBands() const { return bands.size(); }
    KivEqBand bandAt (int index) const { return KivEqBand (bands.getReference (index), edits); }

    /** One timer step: repaints when something the graph draws changed (tests run it directly). */
    void step();
    /** Whether its timer runs (only while the graph shows). */
    bool isTicking() const noexcept { return timer.isRunning(); }
    const BandCurve* getCurve (int index) const { return curves[index]; }

    static constexpr int numBandColours = 9;
    const juce::uint32 bandColours[numBandColours] { 0xFFee4035, 0xFF0392cf, 0xFFfdf498, 0xFF7bc043, 0xFFf37736,
                                                     0xFFe036f3, 0xFF6c36f3, 0xFF36f3ba, 0xFFf3f336 };
    const float maxDecibelRange = 48.0f;
    const float minDecibelRange = 4.0f;
    float hoverX = -1.0f;
    std::unique_ptr<KivGraphicEqSetting> popup;
    MultiSelectionHandler multiSelection;
    juce::OwnedArray<BandCurve> curves;
    juce::OwnedArray<BandCurve> dynamicCurves;
    juce::Colour backgroundColour { 0xff202020 };
    juce::Colour textColour { 0x88ffffff };
    juce::Colour sumColour { 0xffcccccc };
    juce::Colour selectionColour { 0xffcccccc };
    int selectedBand = -1;
    float textSize = 16.0f;
    juce::Image shadowImage;
    float shadowMargin = 32.0f;
    bool advancedFilters = false;
    EqSetting snapshot;
    bool gestureActive = false;
    bool dragArmed = false;
    juce::Rectangle<float> selectionRect { -1.0f, -1.0f, 0.0f, 0.0f };

private:
    void pointPopupAt (int index);
    bool isOn (int index) const { return bands.getReference (index).enabled; }
    juce::Rectangle<float> handleBox (int index, float margin) const;
    juce::Point<float> bandCentre (int index) const;
    void fitRangeToBands();
    void createBandAt (juce::Point<float> position, int previousSelection);
    void paintCurves (juce::Graphics&);
    void paintHandles (juce::Graphics&);
    void paintGrid (juce::Graphics&);
    void paintReadOut (juce::Graphics&);

    juce::Array<EqSetting>& bands;
    KivEqEditSequence* const edits;
    juce::Point<float> mouseDownPosition;
    // Per band, the dynamic gain offset its curve was last drawn with.
    std::vector<float> drawnGainOffsets;
    KivShownTimer timer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivGraphicEq)
};
