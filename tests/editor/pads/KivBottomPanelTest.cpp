// The bottom panel inside the real editor: its texts for a fresh kit, stepping and renaming,
// EDIT and SOLO driven by the mouse, MIDI SELECT and LEARN with notes from the host, the latency
// read-out, the effect pages' switches and curve, and rebinding without a word to the host.

#include "editor/pads/KivBottomComponent.h"
#include "editor/pads/KivNeighbourSample.h"
#include "editor/pads/KivVelocityKnobComponent.h"
#include "editor/shell/KivSubComponent.h"
#include "model/KivConstants.h"
#include "model/KivPad.h"
#include "model/KivSampler.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"
#include "processor/KivPadDisplayName.h"
#include "support/ActionMessageLog.h"
#include "support/KivAudioFixtures.h"
#include "support/KivEditorTestRig.h"
#include "support/StrayByteNames.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    using namespace KivConstants;

    KivBottomComponent& panelOf (KivEditorTestRig& rig) { return *rig.content().bottomPanel; }

    juce::Point<float> inWindow (KivEditorTestRig& rig, juce::Component& c, juce::Point<int> local)
    {
        return rig.window().getLocalPoint (&c, local).toFloat();
    }

    // Counts what the host hears: value changes and gestures.
    struct HostLog : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { changed.add (index); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begins; }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ends; }

        juce::Array<int> changed;
        int begins = 0, ends = 0;
    };

    // A note from the host: one block on another thread, as a host's audio thread plays it.
    void playHostNote (KivCore& core, int note)
    {
        std::thread audio ([&core, note] {
            juce::AudioBuffer<float> buffer (juce::jmax (2, core.getTotalNumOutputChannels()), 256);
            buffer.clear();
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
            core.processBlock (buffer, midi);
        });
        audio.join();
    }

    void prepare (KivCore& core)
    {
        core.setRateAndBufferSizeDetails (48000.0, 256);
        core.prepareToPlay (48000.0, 256);
    }

    float padValue (KivCore& core, const juce::String& stem, int pad)
    {
        return core.getParams().getParameterRealValue (makePadParameterId (stem, pad));
    }
}

TEST (KivBottomPanel, AFreshKitShowsPadOneWithItsDefaults)
{
    KivEditorTestRig rig;
    rig.openEditor();
    auto& panel = panelOf (rig);

    EXPECT_EQ (panel.getCurrentPad(), 0);
    EXPECT_EQ (panel.padName.getText(), "-") << "no name and no sample";
    EXPECT_EQ (panel.mainPage.output.getText(), "1");
    EXPECT_EQ (panel.mainPage.voiceGroup.getText(), "VOICE GROUP 1");
    EXPECT_EQ (panel.mainPage.midiKey.getNumItems(), 128);
    EXPECT_EQ (panel.mainPage.midiKey.getSelectedId() - 1, rig.core->getSampler().getPad (0).midikey.load());
    EXPECT_EQ (panel.mainPage.triggerMode.getItemText (2), "RR RAND");
    EXPECT_EQ (panel.mainPage.voices.getItemText (0), "1 VOICE");
    EXPECT_EQ (panel.mainPage.voices.getItemText (15), "16 VOICES");
    EXPECT_TRUE (panel.mainPage.isVisible());
    EXPECT_FALSE (panel.compressorPage.isVisible());
    EXPECT_FALSE (panel.showsLatency());
}

TEST (KivBottomPanel, ArrowsStepThroughThePadsAndWrap)
{
    struct Case { int from; bool leftArrow; int expected; };
    const Case cases[] = { { 0, true, 63 }, { 63, false, 0 }, { 10, true, 9 }, { 10, false, 11 } };

    KivEditorTestRig rig;
    rig.openEditor();
    auto& panel = panelOf (rig);
    auto& grid = *rig.content().padGrid;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.from) + (c.leftArrow ? " left" : " right"));
        grid.padSelected (c.from);
        rig.click (c.leftArrow ? static_cast<juce::Component&> (panel.left) : panel.right);
        EXPECT_EQ (grid.getCurrentPad(), c.expected) << "once per press";
        EXPECT_EQ (panel.getCurrentPad(), c.expected);
    }
}

TEST (KivBottomPanel, RenamingStoresACleanNameAndTellsTheSampler)
{
    KivEditorTestRig rig;
    rig.openEditor();
    auto& panel = panelOf (rig);
    auto& sampler = rig.core->getSampler();
    rig.content().padGrid->padSelected (4);
    ActionMessageLog log (sampler);

    const juce::String names[] = { "Kick", "a/b\\c:d;e\"f<g>&", juce::String::repeatedString ("Long", 500),
                                   juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 \xe2\x99\xaa")) };

    for (const auto& name : names)
    {
        panel.padName.setText (name, juce::sendNotificationSync);
        EXPECT_EQ (sampler.getPad (4).name, name);
        EXPECT_EQ (panel.padName.getText(), name);
    }

    panel.padName.setText ("Snare\nTop\tA\x01", juce::sendNotificationSync);
    EXPECT_EQ (sampler.getPad (4).name, "Snare Top A ") << "control characters become spaces";
    EXPECT_TRUE (log.waitFor (Message::padNameChanged, 5));
}

TEST (KivBottomPanel, EditActsOncePerPressWhateverTheMouseDoesMeanwhile)
{
    KivEditorTestRig rig;
    rig.openEditor();
    auto& panel = panelOf (rig);
    auto& grid = *rig.content().padGrid;
    ASSERT_FALSE (grid.isPadEditorShown());

    const auto inside = inWindow (rig, panel.edit, panel.edit.getLocalBounds().getCentre());
    const auto outside = inWindow (rig, panel.edit, { panel.edit.getWidth() / 2, -30 });

    rig.input().pressAt (inside);
    EXPECT_TRUE (grid.isPadEditorShown());
    rig.input().dragTo (outside);
    rig.input().dragTo (inside);
    rig.input().dragTo (outside);
    rig.input().dragTo (inside);
    rig.input().releaseAt (inside);
    EXPECT_TRUE (grid.isPadEditorShown()) << "leaving and re-entering while held must not toggle again";

    rig.click (panel.edit);
    EXPECT_FALSE (grid.isPadEditorShown()) << "the next press closes it";
}

TEST (KivBottomPanel, CtrlClickOnSoloSolosOnlyTheCurrentPadAndOnlyOnTheClick)
{
    KivEditorTestRig rig;
    rig.openEditor();
    auto& panel = panelOf (rig);
    auto& params = rig.core->getParams();
    params.setPadParameter (PadStem::padSolo, 2, 1.0f);
    params.setPadParameter (PadStem::padSolo, 9, 1.0f);
    rig.content().padGrid->padSelected (5);

    // With CTRL down, hovering SOLO, a host soloing the current pad and rebinding all change
    // the button's state, and none of them is a click.
    const auto savedModifiers = juce::ModifierKeys::currentModifiers;
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);
    rig.input().moveTo (inWindow (rig, panel.solo, panel.solo.getLocalBounds().getCentre()));
    rig.input().moveTo (inWindow (rig, panel.solo, { -20, -20 }));
    params.setPadParameter (PadStem::padSolo, 5, 1.0f);
    params.setPadParameter (PadStem::padSolo, 5, 0.0f);
    rig.content().padGrid->padSelected (2);
    rig.content().padGrid->padSelected (5);
    juce::ModifierKeys::currentModifiers = savedModifiers;
    EXPECT_EQ (padValue (*rig.core, PadStem::padSolo, 2), 1.0f);
    EXPECT_EQ (padValue (*rig.core, PadStem::padSolo, 9), 1.0f);

    rig.click (panel.solo, juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ (padValue (*rig.core, PadStem::padSolo, 5), 1.0f);
    EXPECT_EQ (padValue (*rig.core, PadStem::padSolo, 2), 0.0f);
    EXPECT_EQ (padValue (*rig.core, PadStem::padSolo, 9), 0.0f);

    rig.click (panel.solo);
    EXPECT_EQ (padValue (*rig.core, PadStem::padSolo, 5), 0.0f) << "a plain click toggles the pad's own solo";
}

TEST (KivBottomPanel, RebindingToOtherPadsSendsNothingToTheHost)
{
    KivEditorTestRig rig;
    rig.openEditor();
    auto& params = rig.core->getParams();
    auto& grid = *rig.content().padGrid;

    // Pads that differ in everything the panel shows.
    params.setPadParameter (PadStem::midiKey, 3, 50.0f);
    params.setPadParameter (PadStem::voiceGroup, 3, 7.0f);
    params.setPadParameter (PadStem::output, 3, 5.0f);
    params.setPadParameter (PadStem::padSolo, 3, 1.0f);
    params.setPadParameter (PadStem::compressorEnabled, 3, 1.0f);
    params.setPadParameter (PadStem::bitEnabled, 4, 1.0f);
    params.setPadParameter (PadStem::voiceGroup, 4, 12.0f);
    params.setPadParameter (PadStem::midiKey, 4, 70.0f);

    HostLog host;
    rig.core->addListener (&host);
    ActionMessageLog log (rig.core->getSampler());

    for (auto pad : { 3, 4, 0, 3, 63, 4 })
    {
        grid.padSelected (pad);
        EXPECT_EQ (panelOf (rig).mainPage.midiKey.getSelectedId() - 1, rig.core->getSampler().getPad (pad).midikey.load());
    }

    KivEditorTestRig::deliverPending();
    rig.core->removeListener (&host);
    EXPECT_TRUE (host.changed.isEmpty()) << host.changed.size() << " host changes";
    EXPECT_EQ (log.countOf (Message::midiNoteChanged), 0);
    EXPECT_EQ (padValue (*rig.core, PadStem::midiKey, 3), 50.0f);
    EXPECT_EQ (padValue (*rig.core, PadStem::voiceGroup, 4), 12.0f);
}

TEST (KivBottomPanel, MidiSelectFollowsHostNotesToTheLastMatchingPad)
{
    KivEditorTestRig rig;
    prepare (*rig.core);
    rig.openEditor();
    auto& panel = panelOf (rig);
    auto& params = rig.core->getParams();

    for (int pad = 0; pad < 64; ++pad)
        params.setPadParameter (PadStem::midiKey, pad, (float) (pad == 3 || pad == 10 || pad == 40 ? 36 : 90));

    // The note reaches the panel on the audio thread; the panel's timer takes it.
    playHostNote (*rig.core, 36);
    ASSERT_TRUE (panel.hasPendingNote());
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return ! panel.hasPendingNote(); }));
    EXPECT_EQ (panel.getCurrentPad(), 0) << "MIDI SELECT off: notes select nothing";

    rig.click (panel.midiSelect);
    ASSERT_TRUE (panel.midiSelect.getToggleState());
    playHostNote (*rig.core, 36);
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return panel.getCurrentPad() == 40; }));
    EXPECT_EQ (rig.content().padGrid->getCurrentPad(), 40);
}

TEST (KivBottomPanel, LearnTakesTheNextHostNoteAsThePadsMidiKey)
{
    KivEditorTestRig rig;
    prepare (*rig.core);
    rig.openEditor();
    auto& main = panelOf (rig).mainPage;
    rig.content().padGrid->padSelected (6);
    ActionMessageLog log (rig.core->getSampler());

    rig.click (main.learn);
    ASSERT_TRUE (main.learn.getToggleState());
    playHostNote (*rig.core, 38);

    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return ! main.learn.getToggleState(); }));
    EXPECT_EQ (padValue (*rig.core, PadStem::midiKey, 6), 38.0f);
    EXPECT_EQ (main.midiKey.getSelectedId(), 39);
    EXPECT_TRUE (log.waitFor (Message::midiNoteChanged));

    playHostNote (*rig.core, 50);
    ASSERT_TRUE (main.hasPendingNote());
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return ! main.hasPendingNote(); }));
    EXPECT_EQ (padValue (*rig.core, PadStem::midiKey, 6), 38.0f) << "LEARN off: notes change nothing";
    EXPECT_EQ (main.midiKey.getSelectedId(), 39);
}

TEST (KivBottomPanel, LatencyReadOutFollowsTheUsedMappingsDelays)
{
    struct Case { const char* what; int mappings; float delay0, delay1; bool shown; int ms; };
    const Case cases[] = {
        { "early and late mapping", 2, -0.1f, 0.2f, true, 10 },
        { "tiny delay rounds to 0 ms", 1, -0.0001f, 0.0f, true, 0 },
        { "no negative delay", 2, 0.3f, 0.1f, false, 0 },
        { "early mapping beyond the count", 1, 0.0f, -0.5f, false, 0 },
        { "half a second early", 1, -0.5f, 0.0f, true, 250 },
    };

    KivEditorTestRig rig;
    rig.openEditor();
    auto& panel = panelOf (rig);
    auto& sampler = rig.core->getSampler();
    auto& params = rig.core->getParams();
    rig.content().padGrid->padSelected (8);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        while (sampler.getPad (8).numMappings.load() < c.mappings)
            sampler.addMapping (8);
        while (sampler.getPad (8).numMappings.load() > c.mappings)
            sampler.removeMapping (8, sampler.getPad (8).numMappings.load() - 1);

        params.setMappingParameter (MappingStem::delay, 8, 0, c.delay0);
        params.setMappingParameter (MappingStem::delay, 8, 1, c.delay1);
        ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return panel.showsLatency() == c.shown; }));
        EXPECT_EQ (panel.getLatencyMs(), c.ms);
    }
}

TEST (KivBottomPanel, EffectSwitchesNameTheirStateAndDimTheirKnobs)
{
    KivEditorTestRig rig;
    rig.openEditor();
    auto& panel = panelOf (rig);
    auto& params = rig.core->getParams();
    auto& comp = panel.compressorPage;
    auto& lofi = panel.loFiPage;
    rig.content().padGrid->padSelected (2);

    EXPECT_EQ (comp.onOff->getButtonText(), "OFF");
    EXPECT_NEAR (comp.threshold->getAlpha(), 0.5f, 0.01f);
    EXPECT_NEAR (comp.display.getAlpha(), 0.5f, 0.01f);

    // The host switches it: the page follows through the attachment.
    params.setPadParameter (PadStem::compressorEnabled, 2, 1.0f);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return comp.onOff->getToggleState(); }));
    EXPECT_EQ (comp.onOff->getButtonText(), "ON");
    for (auto* c : std::initializer_list<juce::Component*> { comp.attack.get(), comp.release.get(), comp.ratio.get(),
                                                             comp.threshold.get(), comp.knee.get(), &comp.display })
        EXPECT_EQ (c->getAlpha(), 1.0f);

    params.setPadParameter (PadStem::bitEnabled, 2, 1.0f);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return lofi.bitSwitch->getToggleState(); }));
    EXPECT_EQ (lofi.bits->getAlpha(), 1.0f);
    EXPECT_EQ (lofi.compand->getAlpha(), 1.0f);
    EXPECT_NEAR (lofi.sampleRate->getAlpha(), 0.5f, 0.01f);
    EXPECT_EQ (lofi.sampleRateSwitch->getButtonText(), "OFF");
    for (auto* k : { lofi.jitter.get(), lofi.hiss.get(), lofi.analog.get(), lofi.timing.get() })
        EXPECT_EQ (k->getAlpha(), 1.0f);

    // Another pad whose switches are off dims them again.
    rig.content().padGrid->padSelected (3);
    EXPECT_EQ (comp.onOff->getButtonText(), "OFF");
    EXPECT_NEAR (lofi.bits->getAlpha(), 0.5f, 0.01f);

    // A user click switches the pad's parameter.
    rig.click (panel.compressorButton);
    ASSERT_TRUE (comp.isVisible());
    EXPECT_FALSE (panel.mainPage.isVisible());
    rig.click (*comp.onOff);
    EXPECT_EQ (padValue (*rig.core, PadStem::compressorEnabled, 3), 1.0f);
}

TEST (KivBottomPanel, CompressorCurveFollowsThresholdRatioAndKnee)
{
    struct Case { const char* what; float threshold, knee, ratio, in, out; };
    const Case cases[] = {
        { "ratio 1 is the straight line", -20.0f, 0.0f, 1.0f, -5.0f, -5.0f },
        { "below the threshold nothing changes", -20.0f, 0.0f, 12.0f, -30.0f, -30.0f },
        { "above it the ratio applies", -20.0f, 0.0f, 4.0f, -4.0f, -16.0f },
        { "threshold 0 dB allows no knee", 0.0f, 10.0f, 4.0f, -1.0f, -1.0f },
        { "knee centre", -30.0f, 10.0f, 2.0f, -30.0f, -30.0f - 25.0f * 0.5f / 20.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        KivCompressorView view;
        view.threshold = c.threshold;
        view.kneeWidth = c.knee;
        view.setRatio (c.ratio);
        EXPECT_NEAR (view.outputLevel (c.in), c.out, 1.0e-4f);
    }

    // The knobs set the curve from their positions when the pad is bound.
    KivEditorTestRig rig;
    rig.openEditor();
    auto& params = rig.core->getParams();
    auto& comp = panelOf (rig).compressorPage;
    auto setNormalised = [&] (const juce::String& stem, float v) {
        params.getParameter (makePadParameterId (stem, 7))->setValueNotifyingHost (v);
    };
    setNormalised (PadStem::compressorThreshold, 0.9f);
    setNormalised (PadStem::compressorKnee, 1.0f);
    setNormalised (PadStem::compressorRatio, 1.0f);
    rig.content().padGrid->padSelected (7);
    EXPECT_NEAR (comp.display.threshold, -6.0f, 1.0e-3f);
    EXPECT_NEAR (comp.display.kneeWidth, 10.0f, 1.0e-3f);
    EXPECT_NEAR (comp.display.ratio, 12.0f, 1.0e-3f);
}

TEST (KivBottomPanel, VelocityCurveRunsFromTheBottomLeftToTheTopRight)
{
    for (auto v : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f })
    {
        EXPECT_FLOAT_EQ (KivVelocityKnobComponent::curve (v, 0.0f), 0.0f);
        EXPECT_NEAR (KivVelocityKnobComponent::curve (v, 1.0f), 0.5f, 1.0e-6f);
    }

    EXPECT_FLOAT_EQ (KivVelocityKnobComponent::curve (0.5f, 0.4f), 0.2f) << "0.5 is the diagonal";
    EXPECT_LT (KivVelocityKnobComponent::curve (0.0f, 0.4f), 0.2f) << "slow start";
    EXPECT_GT (KivVelocityKnobComponent::curve (1.0f, 0.4f), 0.2f) << "fast start";
}

TEST (KivBottomPanel, RandomSamplesStepWithinTheFolderAndUndoAsOne)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("hits");
    folder.createDirectory();
    // Real samples: the mapping's path in the model follows the loader, which gives up a file it
    // cannot read.
    juce::WavAudioFormat wav;
    for (auto name : { "a.wav", "b.wav", "c.wav" })
        ASSERT_TRUE (KivAudioFixtures::writeAudio (folder.getChildFile (name), wav, KivAudioFixtures::makeTones (1, 480, 48000.0), 48000.0, 16));
    folder.getChildFile ("notes.txt").replaceWithText ("x");

    const auto a = folder.getChildFile ("a.wav").getFullPathName();
    const auto c = folder.getChildFile ("c.wav").getFullPathName();
    EXPECT_EQ (getNeighbourSampleFile (c, 1), a) << "wraps around";
    EXPECT_EQ (getNeighbourSampleFile (a, 4), folder.getChildFile ("b.wav").getFullPathName());
    EXPECT_EQ (getNeighbourSampleFile ({}, 3), juce::String());
    EXPECT_EQ (getNeighbourSampleFile ("relative/x.wav", 1), "relative/x.wav");

    KivEditorTestRig rig;
    rig.openEditor();
    auto& sampler = rig.core->getSampler();
    auto& params = rig.core->getParams();
    params.setSamplePath (9, 0, a, false, false, false, false);
    params.setSamplePath (9, 1, c, false, false, false, false);
    params.clearUndoHistory();
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return sampler.getMapping (9, 0).path == a && sampler.getMapping (9, 1).path == c; }));
    rig.content().padGrid->padSelected (9);

    // Pressed the way a panel presses a momentary button itself (on, then off, each notifying),
    // so no panel that shows up over the editor meanwhile can take the click.
    auto& button = panelOf (rig).randomSample;
    button.setToggleState (true, juce::sendNotification);
    button.setToggleState (false, juce::sendNotification);
    // The pick is asked for at once; the live path follows when the loading job has run.
    EXPECT_TRUE (params.getRequestedSamplePath (9, 0).startsWith (folder.getFullPathName()));
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&]
    {
        const juce::ScopedLock lock (sampler.getLock());
        return ! sampler.hasLoadingJobs() && sampler.getMapping (9, 0).path.startsWith (folder.getFullPathName());
    }));
    EXPECT_TRUE (sampler.getMapping (9, 2).path.isEmpty()) << "a mapping without a sample stays empty";

    params.undoManager.undo();
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return sampler.getMapping (9, 0).path == a; }));
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return sampler.getMapping (9, 1).path == c; }));
}

// Right after a sample from another folder was asked for, or an undo brought one back, the pad's
// loading job may not have started: the live mapping still names the previous file. A click on the
// random-sample button picks from the folder of the file asked for. That file is hidden (a name
// beginning with a dot), so it is not among the folder's samples and the one sample listed there
// is the pick whatever the random offset.
TEST (KivBottomPanel, RandomSamplesPickFromTheFolderAskedForBeforeItsLoadStarts)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto before = home.getChildFile ("before"), asked = home.getChildFile ("asked");
    juce::WavAudioFormat wav;

    for (auto file : { before.getChildFile ("1.wav"), before.getChildFile ("2.wav"), before.getChildFile ("3.wav"),
                       asked.getChildFile (".take.wav"), asked.getChildFile ("only.wav") })
    {
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (KivAudioFixtures::writeAudio (file, wav, KivAudioFixtures::makeTones (1, 480, 48000.0), 48000.0, 16));
    }

    const auto first = before.getChildFile ("1.wav").getFullPathName();
    const auto take = asked.getChildFile (".take.wav").getFullPathName();
    const auto pick = asked.getChildFile ("only.wav").getFullPathName();

    KivEditorTestRig rig;
    rig.openEditor();
    auto& sampler = rig.core->getSampler();
    auto& params = rig.core->getParams();
    params.setSamplePath (9, 0, first, false, true, false, false);

    // The mapping names its file as soon as the read starts; the read must also have ended, or
    // the request held below makes it give up and name the file before it again.
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&]
    {
        const juce::ScopedLock lock (sampler.getLock());
        return ! sampler.hasLoadingJobs() && sampler.getMapping (9, 0).path == first;
    }));
    rig.content().padGrid->padSelected (9);

    // Loads held, as on a machine too busy to start them: the live mapping keeps naming the
    // first folder's file throughout.
    sampler.holdLoadingJobs();
    struct ReleaseAtExit
    {
        KivSampler& held;
        ~ReleaseAtExit() { held.releaseLoadingJobs(); }
    } releaseAtExit { sampler };

    params.undoManager.beginNewTransaction();
    params.setSamplePath (9, 0, take, false, true, true, true);
    auto& button = panelOf (rig).randomSample;

    for (int round = 0; round < 3; ++round)
    {
        rig.click (button);
        EXPECT_EQ (rig.core->getSamplePath (9, 0), pick) << "round " << round;

        // The undo's own load is held too: the next round starts from the file it brought back.
        rig.core->undo();
        EXPECT_EQ (rig.core->getSamplePath (9, 0), take) << "one undo reverts the pick";
        EXPECT_EQ (sampler.getMapping (9, 0).path, first) << "no load has started";
    }
}

// The random-sample button in a folder that also holds names that are not UTF-8 (JUCE's listing of
// it wrote past its block): such a name, which no kit can keep, is never the pick. The folder holds
// one sample besides the pad's own take, which is hidden and so outside the list the step counts
// in: from outside it, every offset lands on the one sample, so each click must bring it to each
// of the four mappings. Had the step counted the 64 stray names too, nearly every offset would land
// on one of them, which the kit refuses, and the mapping would keep its take.
TEST (KivBottomPanel, RandomSamplesPassOverNamesThatAreNotUtf8)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("stray hits");
    folder.createDirectory();
    juce::WavAudioFormat wav;
    for (auto name : { "a.wav", ".take.wav" })
        ASSERT_TRUE (KivAudioFixtures::writeAudio (folder.getChildFile (name), wav, KivAudioFixtures::makeTones (1, 480, 48000.0), 48000.0, 16));

    const auto sample = folder.getChildFile ("a.wav").getFullPathName();
    const auto take = folder.getChildFile (".take.wav").getFullPathName();

    for (const auto& name : StrayByteNames::many (64))
        ASSERT_TRUE (StrayByteNames::write (folder, name, KivAudioFixtures::fileBytes (folder.getChildFile ("a.wav")))) << name;

    ASSERT_TRUE (StrayByteNames::makeFolder (folder, "D\xe9mo kit"));

    KivEditorTestRig rig;
    rig.openEditor();
    auto& params = rig.core->getParams();
    rig.content().padGrid->padSelected (9);
    auto& button = panelOf (rig).randomSample;

    for (int round = 0; round < 3; ++round)
    {
        for (int m = 0; m < 4; ++m)
            params.setSamplePath (9, m, take, false, true, false, false);

        button.setToggleState (true, juce::sendNotification);
        button.setToggleState (false, juce::sendNotification);

        for (int m = 0; m < 4; ++m)
            EXPECT_EQ (rig.core->getSamplePath (9, m), sample) << "round " << round << ", mapping " << m;
    }

    EXPECT_TRUE (rig.core->takeUserMessages().empty());
}

TEST (KivBottomPanel, APadWhoseSampleIsMissingShowsItsErrorText)
{
    KivEditorTestRig rig;
    rig.openEditor();
    auto& panel = panelOf (rig);
    auto& sampler = rig.core->getSampler();
    const auto gone = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("gone.wav");
    rig.core->getParams().setSamplePath (11, 0, gone.getFullPathName(), false, true, false, false);
    rig.content().padGrid->padSelected (11);

    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] {
        const juce::ScopedLock lock (sampler.getLock());
        return panel.padName.getText() != "-" && panel.padName.getText() == getPadDisplayName (sampler.getMapping (11, 0));
    }));
    EXPECT_TRUE (panel.padName.getText().isNotEmpty());
}

TEST (KivBottomPanel, OddPadNamesSurviveTheHostsSaveAndLoad)
{
    const juce::String name = juce::String ("a/b\\c:\"<&>' ") + juce::String::repeatedString ("x", 2000)
                              + juce::String (juce::CharPointer_UTF8 (" \xe2\x99\xaa"));
    juce::MemoryBlock state;
    {
        KivEditorTestRig rig;
        rig.openEditor();
        rig.content().padGrid->padSelected (13);
        panelOf (rig).padName.setText (name + "\r\n", juce::sendNotificationSync);
        rig.closeEditor();
        rig.core->getStateInformation (state);
    }

    KivEditorTestRig other;
    other.core->setStateInformation (state.getData(), (int) state.getSize());
    KivEditorTestRig::waitUntil ([&] { return other.core->getSampler().getPad (13).name.isNotEmpty(); });
    EXPECT_EQ (other.core->getSampler().getPad (13).name, name + "  ");
}

TEST (KivBottomPanel, LearnBlinksOnlyWhileItIsOnAndItsPageShows)
{
    KivEditorTestRig rig;
    rig.openEditor();
    auto& panel = panelOf (rig);
    auto& learn = panel.mainPage.learn;
    ASSERT_TRUE (panel.mainPage.isShowing());
    EXPECT_FALSE (learn.isBlinking()) << "off: no blink timer";
    EXPECT_FALSE (panel.midiSelect.isBlinking());

    rig.click (learn);
    ASSERT_TRUE (learn.getToggleState());
    EXPECT_TRUE (learn.isBlinking());
    const auto phase = learn.isBlinkPhase();
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return learn.isBlinkPhase() != phase; })) << "it blinks";

    // Another page of the panel: LEARN stays on, unseen, and its timer stops until MAIN shows.
    rig.click (panel.loFiButton);
    ASSERT_FALSE (panel.mainPage.isVisible());
    EXPECT_TRUE (learn.getToggleState());
    EXPECT_FALSE (learn.isBlinking());
    rig.click (panel.mainButton);
    EXPECT_TRUE (learn.isBlinking());

    rig.click (learn);
    EXPECT_FALSE (learn.getToggleState());
    EXPECT_FALSE (learn.isBlinking());
}
