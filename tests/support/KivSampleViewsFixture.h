#pragma once

// The sample views of the pad editor composed as the page lays them out (page of 1034 x 772):
// waveform, overview, markers and fades over the waveform, the sample settings strip and the file
// name line, inside a small parent on the desktop of the private X server, driven through its
// window peer. The shown sample is made in memory and handed to pad 0's mapping 0 directly, so
// no file load has to be waited for.
#include "editor/padeditor/IKivRepaintCallback.h"
#include "editor/padeditor/KivFadeInOutOverlay.h"
#include "editor/padeditor/KivSampleSettings.h"
#include "editor/padeditor/KivStartEndMarkersOverlay.h"
#include "editor/padeditor/KivWaveFileNameComponent.h"
#include "editor/padeditor/KivWaveformComponent.h"
#include "editor/padeditor/KivWaveformOverviewComponent.h"
#include "editor/shell/KivEditorFrontEnd.h"
#include "editor/shell/KivSharedLookAndFeel.h"
#include "model/KivMapping.h"
#include "model/KivSampler.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"
#include "processor/KivCore.h"
#include "support/KivTestInput.h"
#include "support/WaitUntil.h"

#include <cmath>
#include <functional>
#include <memory>

namespace juce
{
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

class KivSampleViewsFixture : public juce::Component, public IKivRepaintCallback
{
public:
    static constexpr int pageWidth = 1034, pageHeight = 772;

    KivSampleViewsFixture()
        : core (std::make_unique<KivCore> (&KivEditorFrontEnd::instance())),
          overview (core->getSampler(), *this),
          waveform (core->getSampler(), core->getParams(), overview),
          markers (core->getSampler(), core->getParams(), overview),
          fades (core->getSampler(), core->getParams(), overview),
          settings (core->getParams(), core->getSampler(), *this),
          fileName (core->getParams(), core->getSampler())
    {
        setOpaque (true);
        addAndMakeVisible (waveform);
        addAndMakeVisible (overview);
        addAndMakeVisible (settings);
        addAndMakeVisible (fileName);
        addAndMakeVisible (markers);
        addAndMakeVisible (fades);
        markers.wheelTarget = &waveform;
        setSize (pageWidth, pageHeight);
    }

    ~KivSampleViewsFixture() override
    {
        input.reset();
        removeFromDesktop();
        sampler().getMapping (0, 0).setLoadedSample (nullptr);
        deliverPending();
    }

    void resized() override
    {
        // The page's rules: b = H / 15, waveform 294 high above the overview.
        const auto w = getWidth(), h = getHeight(), b = h / 15;
        waveform.setBounds (1, h / 2 - b - 74, w - 2, 294);
        overview.setBounds (1, waveform.getBottom(), w - 2, b);
        overview.waveformHeight = (float) waveform.getHeight();
        const auto tabsRight = 1 + (int) ((float) w * 0.62f) - 1;
        settings.setBounds (tabsRight, overview.getBottom(), w - tabsRight - 1, 165);
        markers.setBounds (waveform.getBounds());
        fades.setBounds (waveform.getBounds());
        fileName.setBounds (8, waveform.getY() - 30, 420, 24);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff1d1d1d)); }

    void repaintViews() override
    {
        ++repaintViewsCalls;
        waveform.rebuildPathOnNextPaint();
        waveform.repaint();
        overview.repaint();
        markers.repaint();
    }

    /** Puts the fixture on the desktop so it shows and takes input. */
    void show()
    {
        addToDesktop (0);
        setVisible (true);
        input = std::make_unique<KivTestInput> (*this);
        deliverPending();
    }

    /** Gives pad 0 / mapping 0 a sample of `frames` frames (stereo; right = valueAt (1, i)) and
        shows it everywhere, as the page's mapping switch does. */
    void loadSample (int frames, const std::function<float (int, int)>& valueAt, float rate = 44100.0f)
    {
        auto next = std::make_unique<LoadedSample>();
        next->sampleRate = rate;
        next->path = "/samples/test.wav";

        for (int i = 0; i < frames; ++i)
        {
            next->left.add (valueAt (0, i));
            next->right.add (valueAt (1, i));
            next->peak = juce::jmax (next->peak, std::abs (valueAt (0, i)), std::abs (valueAt (1, i)));
        }

        mapping().setLoadedSample (next.get());
        sample = std::move (next);
        showMapping (0, 0);
    }

    void loadSine (int frames, double period = 100.0)
    {
        loadSample (frames, [period] (int c, int i)
                    { return (float) ((c == 0 ? 0.8 : 0.5) * std::sin (juce::MathConstants<double>::twoPi * i / period)); });
    }

    void showMapping (int pad, int mappingIndex)
    {
        waveform.showMapping (pad, mappingIndex);
        markers.showMapping (pad, mappingIndex);
        fades.showMapping (pad, mappingIndex);
        settings.setPadAndMapping (pad, mappingIndex);
        const auto& m = sampler().getMapping (pad, mappingIndex);
        fileName.setSample (m.path, mappingIndex, pad);
    }

    /** Sets a mapping parameter of pad 0 / mapping 0 as the host would (normalised value). */
    void setParameter (const juce::String& stem, float normalised, int pad = 0, int mappingIndex = 0)
    {
        core->getParams().getParameter (makeMappingParameterId (stem, pad, mappingIndex))->setValueNotifyingHost (normalised);
    }

    float parameter (const juce::String& stem, int pad = 0, int mappingIndex = 0)
    {
        return core->getParams().getParameterValue (makeMappingParameterId (stem, pad, mappingIndex));
    }

    juce::Point<float> inWindow (juce::Component& c, juce::Point<int> local)
    {
        return getLocalPoint (&c, local).toFloat();
    }

    void drag (juce::Component& c, juce::Point<int> from, juce::Point<int> to, juce::ModifierKeys mods = {})
    {
        input->pressAt (inWindow (c, from), mods);
        input->dragTo (inWindow (c, to), mods);
        input->releaseAt (inWindow (c, to));
    }

    juce::Image snapshot (juce::Component& c) { return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f); }

    static bool waitUntil (const std::function<bool()>& condition, int timeoutMs = KivTestWait::defaultTimeoutMs)
    {
        return KivTestWait::until (condition, [] { deliverPending(); }, timeoutMs);
    }

    static void deliverPending()
    {
        while (juce::dispatchNextMessageOnSystemQueue (true)) {}
    }

    KivSampler& sampler() { return core->getSampler(); }
    KivMapping& mapping() { return sampler().getMapping (0, 0); }

    KivSharedLookAndFeel lookAndFeel;
    std::unique_ptr<KivCore> core;
    std::unique_ptr<LoadedSample> sample;
    KivWaveformOverviewComponent overview;
    KivWaveformComponent waveform;
    KivStartEndMarkersOverlay markers;
    KivFadeInOutOverlay fades;
    KivSampleSettings settings;
    KivWaveFileNameComponent fileName;
    std::unique_ptr<KivTestInput> input;
    int repaintViewsCalls = 0;
};
