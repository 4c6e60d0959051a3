// Editing several pads at once (also under host automation from another thread), the WAV
// export by drag, and the pad thumbnails made on the worker pool.

#include "editor/padeditor/KivMappingMultiSelectionNotifier.h"
#include "editor/pads/KivDrumPadsComponent.h"
#include "editor/pads/KivPadExport.h"
#include "editor/pads/KivPadMultiSelectionNotifier.h"
#include "editor/shell/KivSubComponent.h"
#include "editor/shell/platform/KivExternalDrag.h"
#include "model/KivConstants.h"
#include "model/KivPad.h"
#include "model/KivSampler.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"
#include "processor/KivCore.h"
#include "support/KivAudioFixtures.h"
#include "support/KivEditorTestRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
    juce::File home() { return juce::File::getSpecialLocation (juce::File::userHomeDirectory); }

    juce::File writeSample (const juce::String& name, int frames, bool loud = true)
    {
        const auto file = home().getChildFile (name);
        juce::WavAudioFormat wav;
        EXPECT_TRUE (KivAudioFixtures::writeAudio (file, wav, KivAudioFixtures::makeBuffer (1, frames, [loud] (int, int i) {
            return loud ? 0.5f * std::sin ((float) i * 0.05f) : 0.0f; }), 48000.0, 16));
        return file;
    }

    void loadSample (KivCore& core, int pad, const juce::File& file)
    {
        core.getParams().setSamplePath (pad, 0, file.getFullPathName(), false, false, false, false);
        ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return core.getSampler().getMapping (pad, 0).loadedSample.load() != nullptr; }));
    }

    float value (Params& params, const juce::String& id) { return params.getParameterRealValue (id); }
}

TEST (KivPadMultiSelection, CopiesChangesOfTheCurrentPadAndMappingOnly)
{
    KivCore core;
    auto& params = core.getParams();
    KivPadMultiSelectionNotifier notifier (params);
    int announced = 0;
    struct Counter : juce::ActionListener { int& n; explicit Counter (int& c) : n (c) {} void actionListenerCallback (const juce::String&) override { ++n; } } counter (announced);
    notifier.addActionListener (&counter);

    // Pads 2 and 5 selected, 5 current: its volume reaches pad 2.
    notifier.setCurrent (5, 0);
    notifier.setSelected (2, true);
    notifier.setSelected (5, true);
    // Copies wait for the message thread; copyPendingEdits is its timer's step, taken at once.
    params.setPadParameter ("volume", 5, 0.3f);
    EXPECT_TRUE (notifier.hasPendingEdits());
    notifier.copyPendingEdits();
    EXPECT_NEAR (value (params, makePadParameterId ("volume", 2)), 0.3f, 1e-4f);
    params.setPadParameter ("volume", 2, 0.9f);   // not the current pad: nothing copied
    EXPECT_FALSE (notifier.hasPendingEdits());
    notifier.copyPendingEdits();
    EXPECT_NEAR (value (params, makePadParameterId ("volume", 5)), 0.3f, 1e-4f);

    // A change made for a selection that is gone before the copy reaches nobody.
    params.setPadParameter ("volume", 5, 0.6f);
    notifier.setCurrent (6, 0);
    notifier.copyPendingEdits();
    EXPECT_NEAR (value (params, makePadParameterId ("volume", 2)), 0.9f, 1e-4f);
    notifier.setCurrent (5, 0);

    // Mappings: only the current mapping of the current pad, onto the same mapping of the others.
    notifier.clear();
    notifier.setCurrent (5, 2);
    notifier.setSelected (7, true);
    notifier.setSelected (9, true);
    const auto before = value (params, makeMappingParameterId ("tune", 7, 1));
    params.setMappingParameter ("tune", 5, 2, 0.8f);
    notifier.copyPendingEdits();
    EXPECT_NEAR (params.getParameterValue (makeMappingParameterId ("tune", 7, 2)), 0.8f, 1e-4f);
    EXPECT_NEAR (params.getParameterValue (makeMappingParameterId ("tune", 9, 2)), 0.8f, 1e-4f);
    params.setMappingParameter ("tune", 5, 1, 0.1f);
    notifier.copyPendingEdits();
    EXPECT_EQ (value (params, makeMappingParameterId ("tune", 7, 1)), before);

    // Range from the current pad; duplicates are kept and removed one at a time.
    // Every change is announced: 5 so far, then the range's 10 (emptied, once per pad, once more).
    notifier.setCurrent (3, 0);
    notifier.selectRange (10);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return announced >= 15; }));
    EXPECT_EQ (notifier.getSelection(), juce::Array<int> ({ 3, 4, 5, 6, 7, 8, 9, 10 }));
    EXPECT_EQ (announced, 15);
    notifier.setSelected (4, true);
    notifier.setSelected (4, false);
    EXPECT_TRUE (notifier.isSelected (4));
    notifier.removeActionListener (&counter);
}

// A host's wrapper sets a parameter from its own thread and then tells the parameter's listeners
// (setValue, then sendValueChangedMessageToListeners): such a change of the current pad's (or
// current mapping's) parameter reaches the selected pads and mappings like the editor's own.
TEST (KivPadMultiSelection, ChangesAHostMakesFromItsThreadAreCopied)
{
    KivCore core;
    auto& params = core.getParams();
    KivPadMultiSelectionNotifier pads (params);
    KivMappingMultiSelectionNotifier mappings (params);
    pads.setCurrent (5, 2);
    pads.setSelected (5, true);
    pads.setSelected (9, true);
    mappings.setPad (5);
    mappings.selectCurrent (2);
    mappings.toggleMapping (6);

    struct Case { const char* what; juce::String source; juce::StringArray copies; };
    const Case cases[] = {
        { "pad parameter", makePadParameterId ("pan", 5), { makePadParameterId ("pan", 9) } },
        { "mapping parameter", makeMappingParameterId ("tune", 5, 2),
          { makeMappingParameterId ("tune", 9, 2), makeMappingParameterId ("tune", 5, 6) } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto* source = params.getParameter (c.source);
        ASSERT_NE (source, nullptr);
        const auto target = source->getValue() < 0.5f ? 0.8f : 0.2f;

        std::thread host ([&] {
            source->setValue (target);
            source->sendValueChangedMessageToListeners (target);
        });
        host.join();

        pads.copyPendingEdits();
        mappings.copyPendingEdits();

        for (const auto& id : c.copies)
        {
            auto* copy = params.getParameter (id);
            ASSERT_NE (copy, nullptr) << id;
            EXPECT_NEAR (copy->getValue(), target, 1e-4f) << id;
        }
    }

    // Not the current pad: nothing to copy.
    auto* other = params.getParameter (makePadParameterId ("pan", 9));
    std::thread host ([&] {
        other->setValue (0.5f);
        other->sendValueChangedMessageToListeners (0.5f);
    });
    host.join();
    EXPECT_FALSE (pads.hasPendingEdits());
}

// The store keeps the mapping parameters of pads 0-15, 16-31, 32-47 and 48-63 on four processors:
// a change of the current mapping reaches the selected pads and mappings whichever processors
// their parameters live on.
TEST (KivPadMultiSelection, MappingChangesReachPadsOnEveryProcessorOfTheStore)
{
    KivCore core;
    auto& params = core.getParams();
    KivPadMultiSelectionNotifier pads (params);
    KivMappingMultiSelectionNotifier mappings (params);

    struct Case { int current, selected; };

    for (const auto& c : { Case { 40, 3 }, Case { 63, 20 }, Case { 17, 50 } })
    {
        SCOPED_TRACE (juce::String (c.current) + " to " + juce::String (c.selected));
        pads.clear();
        pads.setCurrent (c.current, 1);
        pads.setSelected (c.current, true);
        pads.setSelected (c.selected, true);
        mappings.setPad (c.current);
        mappings.selectCurrent (1);
        mappings.toggleMapping (4);

        auto* source = params.getParameter (makeMappingParameterId ("tune", c.current, 1));
        ASSERT_NE (source, nullptr);
        const auto target = source->getValue() < 0.5f ? 0.8f : 0.2f;
        source->setValueNotifyingHost (target);

        pads.copyPendingEdits();
        mappings.copyPendingEdits();

        for (const auto& id : { makeMappingParameterId ("tune", c.selected, 1), makeMappingParameterId ("tune", c.current, 4) })
            EXPECT_NEAR (params.getParameterValue (id), target, 1e-4f) << id;
    }
}

// Run under the sanitizers: the host automates the current pad from its own thread while the
// message thread changes the selection and the current pad.
TEST (KivPadMultiSelection, HostAutomationWhileTheSelectionChanges)
{
    KivCore core;
    auto& params = core.getParams();
    KivPadMultiSelectionNotifier notifier (params);
    std::atomic<bool> stop { false };
    std::atomic<int> rounds { 0 };

    std::thread host ([&] {
        auto* parameter = params.getParameter (makePadParameterId ("pan", 1));
        for (int i = 0; ! stop.load(); ++i)
        {
            parameter->setValueNotifyingHost ((float) (i % 100) / 100.0f);
            rounds.fetch_add (1);
        }
    });

    for (int i = 0; i < 2000 || rounds.load() < 2000; ++i)
    {
        notifier.setCurrent (i % 3, 0);
        notifier.setSelected (10 + i % 20, (i / 20) % 2 == 0);
        if (i % 97 == 0)
            notifier.clear();
        if (i % 13 == 0)
            notifier.copyPendingEdits();   // the message thread's copies, racing the host's changes
    }

    stop = true;
    host.join();
    EXPECT_GE (rounds.load(), 2000);
}

TEST (KivDrumPads, SelectionEditsReachTheSelectedPadsInTheEditor)
{
    KivEditorTestRig rig;
    rig.openEditor();
    auto& grid = *rig.content().padGrid;
    auto& params = rig.core->getParams();
    grid.padSelected (1);
    grid.setPadInSelection (4, true);
    params.setPadParameter ("pitch", 1, 0.25f);
    // The copy is the message thread's; the rig's loop delivers it within a timer period.
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return ! grid.getSelectionNotifier().hasPendingEdits(); }));
    EXPECT_NEAR (params.getParameterValue (makePadParameterId ("pitch", 4)), params.getParameterValue (makePadParameterId ("pitch", 1)), 1e-4f);
}

struct StemCase
{
    juce::String name, stem;
};

// Every name, however odd, gives a plain file name inside the export folder.

TEST (KivPadExport, NamesStayInsideTheExportFolder)
{
    const StemCase cases[] = {
        { "Snare", "Snare" },
        { "Kick Hard (2)", "Kick Hard (2)" },
        { "../../etc/passwd", "____etc_passwd" },
        { "a/b\\c", "a_b_c" },
        { "..", "_" },
        { "", "Pad" },
        { "...", "_" },
        { "x\ny", "x_y" },
        { juce::String::repeatedString ("k", 300), juce::String::repeatedString ("k", KivPadExport::maxNameLength) },
    };

    for (const auto& c : cases)
    {
        const auto stem = KivPadExport::legalStem (c.name);
        EXPECT_FALSE (stem.containsAnyOf ("/\\\n")) << c.name;
        EXPECT_FALSE (stem.contains ("..")) << c.name;
        EXPECT_LE (stem.length(), KivPadExport::maxNameLength);
        if (c.name.length() < 100)
            EXPECT_EQ (stem, c.stem) << c.name;
        EXPECT_TRUE (KivPadExport::fileFor (c.name, 5).isAChildOf (KivPadExport::folder())) << c.name;
    }
}

TEST (KivPadExport, ADragWithShiftAndCtrlExportsOneStereo24BitFileAtTheProcessorRate)
{
    KivEditorTestRig rig;
    auto& core = *rig.core;
    core.setRateAndBufferSizeDetails (48000.0, 256);
    core.prepareToPlay (48000.0, 256);
    loadSample (core, 5, writeSample ("Hit.wav", 4800));
    core.getSampler().getPad (5).name = "../Snare";
    rig.openEditor();
    auto& grid = *rig.content().padGrid;
    auto& view = grid.getPadView (5);

    juce::Array<juce::StringArray> drags;
    KivExternalDrag::ScopedRecorder recorder ([&] (const juce::StringArray& files, bool) { drags.add (files); });

    const auto from = rig.input().centreOf (view);
    const auto mods = juce::ModifierKeys (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier);
    rig.input().pressAt (from.withY (from.y - 30.0f + 31.0f), mods);
    for (int i = 1; i <= 4; ++i)
        rig.input().dragTo (from.translated (12.0f * (float) i, 0.0f), mods);
    rig.input().releaseAt (from.translated (48.0f, 0.0f));

    ASSERT_EQ (drags.size(), 1) << "one file per gesture";
    const juce::File file (drags[0][0]);
    EXPECT_TRUE (file.isAChildOf (KivPadExport::folder()));
    EXPECT_TRUE (file.getFileName().contains ("_Snare-05")) << file.getFileName();

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->bitsPerSample, 24u);
    EXPECT_EQ (reader->sampleRate, 48000.0);
    EXPECT_GT (reader->lengthInSamples, 0);
    EXPECT_LE (reader->lengthInSamples, 480000);

    // A second gesture makes a second, unique file.
    rig.input().pressAt (from, mods);
    rig.input().dragTo (from.translated (20.0f, 0.0f), mods);
    rig.input().releaseAt (from.translated (20.0f, 0.0f));
    ASSERT_EQ (drags.size(), 2);
    EXPECT_NE (drags[0][0], drags[1][0]);

    // A pad without a sample starts no drag and leaves no file.
    const auto& empty = grid.getPadView (6);
    const auto e = rig.input().centreOf (const_cast<KivDrumPadComponent&> (empty));
    rig.input().pressAt (e, mods);
    rig.input().dragTo (e.translated (20.0f, 0.0f), mods);
    rig.input().releaseAt (e.translated (20.0f, 0.0f));
    EXPECT_EQ (drags.size(), 2);
}

TEST (KivPadExport, RendersAtTheEnginesMasterGain)
{
    KivCore core;
    core.setRateAndBufferSizeDetails (48000.0, 256);
    core.prepareToPlay (48000.0, 256);
    loadSample (core, 0, writeSample ("Loud.wav", 4800));

    const auto loud = core.renderPadHit (0);
    ASSERT_GT (loud.getNumSamples(), 0);
    core.getParams().setParameterValue (KivConstants::GlobalStem::volume, 0.0f);
    juce::AudioBuffer<float> block (2, 256);
    juce::MidiBuffer midi;
    core.processBlock (block, midi);   // the engine takes the new master gain in its block
    const auto quiet = core.renderPadHit (0);
    EXPECT_LT (quiet.getMagnitude (0, 0, quiet.getNumSamples()), loud.getMagnitude (0, 0, loud.getNumSamples()));
}

TEST (KivPadThumbnails, AppearFromThePoolAndNeverOutliveTheEditor)
{
    KivEditorTestRig rig;
    auto& core = *rig.core;
    const auto file = writeSample ("Thumb.wav", 48000);
    for (int pad = 0; pad < 4; ++pad)
        loadSample (core, pad, file);

    rig.openEditor();
    auto& grid = *rig.content().padGrid;
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return grid.getPadView (0).getThumbnail().getNumOutlines() == 1; }));
    EXPECT_EQ (grid.getPadView (5).getThumbnail().getNumOutlines(), 0) << "no sample, no outline";

    // The outline follows the sample: a silent one lies flat.
    bool changed = false;
    const auto outlines = KivPadThumbnail::compute (core.getSampler(), core.getSampler().getPad (0), 200, 100, changed);
    ASSERT_TRUE (changed);
    ASSERT_EQ (outlines.size(), 1);
    EXPECT_GT (outlines[0].getBounds().getHeight(), 4.0f);

    // Close and reopen the editor again and again while jobs are queued and running: no job
    // may touch a view that is gone (the sanitizer build shows it).
    for (int i = 0; i < 20; ++i)
    {
        rig.openEditor();
        rig.content().padGrid->getPadView (1).drawPathAsync (true);
        rig.closeEditor();
    }

    // A job leaves the pool's list only when it has returned, so whatever the last one posted
    // is queued by now; it is delivered (and must find no view) before the marker runs.
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return core.getSampler().getThreadPool().getNumJobs() == 0; }));
    EXPECT_TRUE (KivEditorTestRig::waitForPostedMessages());
}
