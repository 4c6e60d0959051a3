#pragma once

#include "interfaces/IKivSampler.h"
#include "model/KivMapping.h"
#include "model/KivPad.h"
#include "model/KivThreadPool.h"
#include "model/ViewState.h"
#include "processor/KivMidiKeyboardState.h"
#include "processor/samples/KivInputRecorder.h"

/** The record page's own little kit: one mapping and one pad that every index answers with, so
    that the ordinary waveform view, overview and marker overlay can draw and trim a recording
    without touching the user's kit. Kit edits do nothing. Message thread only. */
class KivSamplerFake : public IKivSampler
{
public:
    KivSamplerFake();
    ~KivSamplerFake() override;

    juce::CriticalSection& getLock() override { return lock; }
    void loadOrReplaceSample (juce::String, int, int, bool, bool, bool) override {}
    int getLengthInSamples (juce::String) override { return 0; }
    KivMapping& getMapping (int, int) override { return recordMapping; }
    KivPad& getPad (int) override { return recordPad; }
    void setLoading (bool) override {}
    bool isLoading() override { return false; }
    KivMidiKeyboardState& getKeyboardState() override { return keyboardState; }
    void addMapping (int) override {}
    void duplicateMapping (int, int) override {}
    void removeMapping (int, int) override {}
    void moveMapping (int, int, int) override {}
    void swapPads (int, int) override {}
    void copyPad (int, int) override {}
    void clearPads (juce::Array<int>) override {}
    int getNumberOfVisiblePads() override { return 0; }
    juce::uint32 getPadColour (int) override { return 0; }
    bool isAnyPadSolo() override { return false; }
    void actionListenerCallback (const juce::String&) override {}
    juce::ThreadPool& getThreadPool() override { return pool; }
    float getLoadingProgress (int, int) override { return 0.0f; }
    float getPadLoadingProgress (int) override { return 0.0f; }
    KivInputRecorder& getInputRecorder() override { return unusedRecorder; }
    ViewState& getViewState() override { return viewState; }

private:
    juce::CriticalSection lock;

public:
    KivMapping recordMapping;
    KivPad recordPad;

private:
    // Connected to nothing: a click on the record view plays no kit pad.
    KivMidiKeyboardState keyboardState;
    KivInputRecorder unusedRecorder;
    ViewState viewState;
    KivThreadPool pool { 1 };

    JUCE_DECLARE_NON_COPYABLE (KivSamplerFake)
};
