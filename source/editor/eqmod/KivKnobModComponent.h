#pragma once

#include "editor/shell/KivShownTimer.h"
#include "model/KivMapping.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

class Params;

/** Lies over a knob that the modulation matrix can reach and draws around its ring how far the
    six matrix slots of the shown mapping can move that parameter, and while the mapping plays
    how far they move it now. Takes no mouse input.

    Threads: parameterChanged runs on whichever thread changes a matrix parameter (host
    automation, the audio thread in offline mode) and only raises a flag; the 40 ms timer picks
    it up on the message thread. The timer runs only while the ring shows (KivShownTimer); its
    first tick on showing also counts the targeting slots, so a ring shown again is current. The
    ranges it draws are its own copy, recomputed there from the mapping's mirrors of the slots,
    so no other thread ever writes what paint reads. */
class KivKnobModComponent : public juce::Component,
                            public juce::AudioProcessorValueTreeState::Listener
{
public:
    static constexpr int timerPeriodMs = 40;
    static constexpr int targetCheckTicks = 32;

    explicit KivKnobModComponent (Params& params);
    ~KivKnobModComponent() override;

    /** Points the display at a mapping's destination: moves the listeners to its 18 matrix
        parameters and recomputes the ranges. The targeted flag follows within 32 ticks. */
    void setModulationTarget (KivMapping* mapping, const juce::String& parameterId, int pad, int mappingIndex, int destination);
    void removeParameterListeners();

    void parameterChanged (const juce::String& parameterId, float newValue) override;
    void paint (juce::Graphics&) override;

    /** One timer step, for tests that drive the display tick by tick. */
    void tick();

    /** Whether its timer runs (only while the ring shows). */
    bool isTicking() const noexcept { return timer.isRunning(); }

    bool isTargeted() const noexcept { return targeted; }
    bool isPlaying() const noexcept { return playing; }
    bool isDirty() const noexcept { return dirty.load(); }

    /** The band drawn now, as knob values 0..1: the range (lo, hi) and, while playing, the live
        end. For tests and for paint. */
    struct Bands
    {
        bool visible = false;
        float value = 0.0f;
        float lo = 0.0f;
        float hi = 0.0f;
        bool live = false;
        float liveEnd = 0.0f;
    };
    Bands getBands() const;

    static float angleOf (float knobValue) noexcept { return knobValue * 4.71f - 2.355f; }

    juce::Colour colour { 0xffae2012 };

private:
    void recomputeRanges();
    template <typename Function> void forEachMatrixId (Function&& function) const;

    Params& params;
    KivMapping* mapping = nullptr;
    juce::String parameterId;
    int padIndex = 0;
    int mappingIndex = 0;
    int destination = 0;
    bool playing = false;
    bool targeted = false;
    int tickCounter = 0;
    std::atomic<bool> dirty { false };
    bool listening = false;
    KivMapping::ModulationRanges ranges;
    KivShownTimer timer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivKnobModComponent)
};
