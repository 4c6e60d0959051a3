#pragma once

// The modulation pages on their own, laid out as the pad editor lays them out, over a window
// model with the pad editor's rules (samples <-> pixels over the visible window). Used by the
// modulation-page tests and the screenshot program. Needs a display (the tests' private X server).
#include "editor/eqmod/IKivWaveformWindow.h"
#include "editor/eqmod/KivAdsrOverlay.h"
#include "editor/eqmod/KivEnvOverlay.h"
#include "editor/eqmod/KivLfoOverlay.h"
#include "editor/eqmod/KivMatrixOverlay.h"
#include "editor/eqmod/KivModEnvOverlay.h"
#include "editor/shell/KivSharedLookAndFeel.h"
#include "model/KivMapping.h"
#include "model/KivSampler.h"
#include "model/samples/LoadedSample.h"
#include "model/params/Params.h"
#include "processor/KivCore.h"
#include "support/KivTestInput.h"

#include <cmath>

// The visible window of one mapping with the overview's rules; counts the calls the pages make.
class KivBenchWindow : public IKivWaveformWindow
{
public:
    KivBenchWindow (KivSampler& s, int widthInPixels) : sampler (s), width (widthInPixels) {}

    void setMapping (int pad, int mapping)
    {
        padIndex = pad;
        mappingIndex = mapping;
        truncatedRange (start, end);
    }

    int getVisibleStart() const override { return start; }
    int getVisibleEnd() const override { return end; }
    void setVisibleRange (int s, int e) override { start = s; end = e; }

    int sampleToX (int sample) const override
    {
        if (end == start)
            return 0;
        return (int) std::floor ((double) (sample - start) * width / (double) (end - start));
    }

    int xToSample (int x) const override
    {
        int ts = 0, te = 0;
        truncatedRange (ts, te);
        return juce::jlimit (ts, juce::jmax (ts, te), start + (int) ((double) x * (end - start) / width));
    }

    void updateVisibleRange() override
    {
        int ts = 0, te = 0;
        truncatedRange (ts, te);
        const int span = juce::jlimit (juce::jmin (50, te - ts), juce::jmax (0, te - ts), end - start);
        start = juce::jlimit (ts, juce::jmax (ts, te - span), start);
        end = start + span;
        auto& m = sampler.getMapping (padIndex, mappingIndex);
        m.visibleStart = start;
        m.visibleEnd = end;
        ++updates;
    }

    void dragVisibleRange (const juce::MouseEvent& e, juce::Component&) override
    {
        // Horizontal drags scroll by the movement since the last call.
        const auto offset = e.getDistanceFromDragStartX();
        const auto samples = (int) ((double) (offset - dragOffset) * (end - start) / width);
        start -= samples;
        end -= samples;
        dragOffset = offset;
        ++drags;
    }

    void clearHorizontalDragOffset() override { dragOffset = 0; ++horizontalClears; }
    void clearVerticalDragOffset() override { ++verticalClears; }
    float getWaveformHeight() const override { return 294.0f; }
    int getOverviewHeight() const override { return 51; }

    void truncatedRange (int& ts, int& te) const
    {
        const auto& m = sampler.getMapping (padIndex, mappingIndex);
        const int length = m.length.load();
        const auto at = [length] (float p) { return juce::jmin (length - 1, (int) std::floor ((float) (length - 1) * p + 0.5f)); };
        ts = juce::jmax (0, at (m.truncatestart.load()));
        te = juce::jmax (0, at (m.truncateend.load()));
    }

    KivSampler& sampler;
    int width;
    int padIndex = 0, mappingIndex = 0;
    int start = 0, end = 0;
    int dragOffset = 0;
    int updates = 0, drags = 0, horizontalClears = 0, verticalClears = 0;
};

// The pages of one pad editor, one shown at a time, on the desktop.
class KivModPagesBench : public juce::Component
{
    KivSharedLookAndFeel lookAndFeel; // first: outlives every widget

public:
    static constexpr int width = 1032;
    static constexpr int waveformHeight = 294;
    static constexpr int overviewHeight = 51;
    static constexpr int lowerHeight = 165;

    enum Page { modEnv, lfo, envelopes, matrix, amplitude };

    explicit KivModPagesBench (KivCore& c)
        : core (c),
          window (c.getSampler(), width),
          matrixPage (c.getSampler(), c.getParams()),
          envPage (c.getSampler(), c.getParams(), window),
          lfoPage (c.getSampler(), c.getParams(), window),
          amplitudeOverlay (c.getSampler(), c.getParams(), window),
          modEnvPage (c.getSampler(), c.getParams(), window)
    {
        setSize (width, waveformHeight + overviewHeight + lowerHeight);
        setOpaque (true);
        matrixPage.setBounds (0, 0, width, waveformHeight + overviewHeight);
        envPage.setBounds (getLocalBounds());
        lfoPage.setBounds (getLocalBounds());
        amplitudeOverlay.setBounds (0, 0, width, waveformHeight);
        modEnvPage.setBounds (0, 0, width, waveformHeight);
        showPage (modEnv);
    }

    void openOnDesktop()
    {
        addToDesktop (0);
        setVisible (true);
        input = std::make_unique<KivTestInput> (*this);
    }

    ~KivModPagesBench() override
    {
        input.reset();
        removeFromDesktop();
    }

    // What the pad editor's mapping switch does for these pages, in its order.
    void setPadAndMapping (int pad, int mapping)
    {
        window.setMapping (pad, mapping);
        modEnvPage.setPadAndMapping (pad, mapping);
        lfoPage.setPadAndMapping (pad, mapping);
        envPage.setPadAndMapping (pad, mapping);
        amplitudeOverlay.setPadAndMapping (pad, mapping);
        matrixPage.setPadAndMapping (pad, mapping);
    }

    void showPage (Page page)
    {
        removeAllChildren();
        switch (page)
        {
            case modEnv: addAndMakeVisible (modEnvPage); break;
            case lfo: addAndMakeVisible (lfoPage); break;
            case envelopes: addAndMakeVisible (envPage); break;
            case matrix: addAndMakeVisible (matrixPage); break;
            case amplitude: addAndMakeVisible (amplitudeOverlay); break;
        }
    }

    void paint (juce::Graphics& g) override
    {
        // Stand-ins for the waveform view, the overview and the mapping tabs below.
        g.fillAll (juce::Colour (0xff1d1d1d));
        g.setColour (juce::Colour (0xff262626));
        g.fillRect (0, waveformHeight, width, overviewHeight);
        g.setColour (juce::Colour (0x40bbbbbb));
        g.fillRect (0, waveformHeight / 2, width, 1);

        // The shown mapping's sample as a plain peak outline over the visible window, so the
        // pictures show the curves against the sound they belong to.
        const juce::ScopedLock lock (core.getSampler().getLock());
        const auto* sample = core.getSampler().getMapping (window.padIndex, window.mappingIndex).loadedSample.load();
        if (sample == nullptr || sample->getLength() == 0 || window.end <= window.start)
            return;

        g.setColour (juce::Colour (0x66858585));
        const auto perPixel = (double) (window.end - window.start) / width;
        for (int x = 0; x < width; ++x)
        {
            const auto from = juce::jlimit (0, sample->getLength() - 1, window.start + (int) (x * perPixel));
            const auto to = juce::jlimit (from + 1, sample->getLength(), window.start + (int) ((x + 1) * perPixel));
            float peak = 0.0f;
            for (int i = from; i < to; ++i)
                peak = juce::jmax (peak, std::abs (sample->left[i]));
            const auto half = peak * 0.45f * waveformHeight;
            g.fillRect ((float) x, waveformHeight * 0.5f - half, 1.0f, 2.0f * half);
        }
    }

    juce::Point<float> inWindow (juce::Component& c, juce::Point<float> local) const
    {
        return getLocalPoint (&c, local);
    }

    KivCore& core;
    KivBenchWindow window;
    KivMatrixOverlay matrixPage;
    KivEnvOverlay envPage;
    KivLfoOverlay lfoPage;
    KivAdsrOverlay amplitudeOverlay;
    KivModEnvOverlay modEnvPage;
    std::unique_ptr<KivTestInput> input;
};
