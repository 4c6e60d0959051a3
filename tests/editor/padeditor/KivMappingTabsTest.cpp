// The mapping tabs of the pad editor driven as a user would: ADD, DUPL and DEL with their dimming
// and limits, velocity edges dragged with the mouse, the velocity menu's items, the multi-selection
// that copies the current mapping's edits, auditioning, and the drags the tabs refuse.

#include "editor/padeditor/KivPadEditorComponent.h"
#include "editor/shell/KivFileUtilities.h"
#include "editor/pads/KivDrumPadsComponent.h"
#include "editor/shell/KivSubComponent.h"
#include "model/KivConstants.h"
#include "model/KivMapping.h"
#include "model/KivPad.h"
#include "model/KivSampler.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"
#include "processor/KivMidiKeyboardState.h"
#include "support/KivEditorTestRig.h"
#include "editor/padeditor/KivPadEditorFixture.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    struct Fixture : KivPadEditorFixture
    {
        Fixture() : KivPadEditorFixture (1) {}
    };

    std::pair<int, int> velocityWindow (KivSampler& sampler, int pad, int mapping)
    {
        auto& m = sampler.getMapping (pad, mapping);
        return { m.velocitystart.load(), m.velocityend.load() };
    }
}

TEST (KivMappingTabs, AddDuplicateAndDeleteWithTheirDimmingAndLimits)
{
    Fixture f;
    auto& tabs = f.tabs();
    ASSERT_EQ (f.padModel().numMappings.load(), 1);
    EXPECT_FALSE (tabs.deleteButton.isEnabled()) << "one empty mapping cannot be deleted";
    EXPECT_FLOAT_EQ (tabs.deleteButton.getAlpha(), 128.0f / 255.0f);
    EXPECT_TRUE (tabs.getTab (0).isVisible());
    EXPECT_FALSE (tabs.getTab (1).isVisible());

    f.addMappings (2);
    EXPECT_EQ (f.padModel().numMappings.load(), 3);
    EXPECT_EQ (f.padModel().currentMapping, 2) << "ADD selects the new mapping";
    EXPECT_TRUE (tabs.getTab (2).selected);
    EXPECT_TRUE (tabs.deleteButton.isEnabled());

    f.rig.click (tabs.getTab (1));
    f.rig.click (tabs.duplicateButton);
    EXPECT_EQ (f.padModel().numMappings.load(), 4);
    EXPECT_EQ (f.page().getShownMapping(), 3) << "DUPL selects the last mapping";

    f.addMappings (4);
    EXPECT_EQ (f.padModel().numMappings.load(), 8);
    EXPECT_FLOAT_EQ (tabs.addButton.getAlpha(), 128.0f / 255.0f);
    EXPECT_FLOAT_EQ (tabs.duplicateButton.getAlpha(), 128.0f / 255.0f);

    // Dimmed but still pressable: the sampler refuses a ninth and the last stays selected.
    f.rig.click (tabs.getTab (0));
    f.rig.click (tabs.addButton);
    EXPECT_EQ (f.padModel().numMappings.load(), 8);
    EXPECT_EQ (f.page().getShownMapping(), 7);

    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE (tabs.getTab (i).isVisible()) << "M" << i + 1;

    f.rig.click (tabs.getTab (5));
    f.rig.click (tabs.deleteButton);
    EXPECT_EQ (f.padModel().numMappings.load(), 7);
    EXPECT_EQ (f.page().getShownMapping(), 0) << "DEL selects the first mapping";
    EXPECT_FALSE (tabs.getTab (7).isVisible());
    EXPECT_FLOAT_EQ (tabs.addButton.getAlpha(), 1.0f);

    // One press is one undo step.
    f.params().undoManager.undo();
    EXPECT_EQ (f.padModel().numMappings.load(), 8);
}

TEST (KivMappingTabs, VelocityEdgesDragWithTheHitBandAndKeepAWindowOfTen)
{
    Fixture f;
    auto& tab = f.tabs().getTab (0);
    auto& sampler = f.rig.core->getSampler();
    ASSERT_EQ (velocityWindow (sampler, f.pad, 0), std::make_pair (0, 127));

    // Pull the end edge down past the start: it stops at start + 10.
    const auto x = tab.getWidth() - 10; // inside the edge band, which starts at x 56
    f.rig.input().pressAt (f.inWindow (tab, { x, tab.velocityToY (127) + 3 }));
    EXPECT_TRUE (tab.draggingEnd);
    f.rig.input().dragTo (f.inWindow (tab, { x, tab.velocityToY (64) }));
    // Dragging reads the velocity with its own scale, through the window's scaling: about 64.
    EXPECT_NEAR (velocityWindow (sampler, f.pad, 0).second, 64, 3);
    f.rig.input().dragTo (f.inWindow (tab, { x, tab.getHeight() + 40 }));
    f.rig.input().releaseAt (f.inWindow (tab, { x, tab.getHeight() + 40 }));
    EXPECT_EQ (velocityWindow (sampler, f.pad, 0), std::make_pair (0, 10));

    // The start edge cannot pass end - 10; a press 5 pixels off the edge misses the band.
    f.rig.input().pressAt (f.inWindow (tab, { x, tab.velocityToY (0) - 5 }));
    EXPECT_FALSE (tab.draggingStart);
    f.rig.input().releaseAt (f.inWindow (tab, { x, tab.velocityToY (0) - 5 }));
    f.rig.input().pressAt (f.inWindow (tab, { x, tab.velocityToY (0) - 3 }));
    EXPECT_TRUE (tab.draggingStart);
    f.rig.input().dragTo (f.inWindow (tab, { x, 0 }));
    f.rig.input().releaseAt (f.inWindow (tab, { x, 0 }));
    EXPECT_EQ (velocityWindow (sampler, f.pad, 0), std::make_pair (0, 10));

    // Ctrl-dragging changes nothing.
    f.rig.input().pressAt (f.inWindow (tab, { x, tab.velocityToY (10) }));
    f.rig.input().dragTo (f.inWindow (tab, { x, 10 }), juce::ModifierKeys::ctrlModifier);
    f.rig.input().releaseAt (f.inWindow (tab, { x, 10 }));
    EXPECT_EQ (velocityWindow (sampler, f.pad, 0), std::make_pair (0, 10));
}

TEST (KivMappingTabs, VelocityMenuItemsAndAutoSplitTables)
{
    Fixture f;
    auto& sampler = f.rig.core->getSampler();
    auto& tab = f.tabs().getTab (0);

    const auto items = [&]
    {
        juce::StringArray texts;
        const auto menu = tab.createVelocityMenu();
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            texts.add (juce::String (it.getItem().itemID) + " " + it.getItem().text);
        return texts;
    };
    EXPECT_EQ (items(), juce::StringArray ({ "1 Reset velocity ranges", "2 Auto-split velocity ranges down",
                                             "3 Auto-split velocity ranges up", "4 Select all mappings" }));

    struct Case { int count; int item; std::vector<std::pair<int, int>> windows; };
    const Case cases[] = {
        { 3, 3, { { 0, 43 }, { 44, 85 }, { 86, 127 } } },
        { 3, 2, { { 86, 127 }, { 44, 85 }, { 0, 43 } } },
        { 8, 3, { { 0, 22 }, { 23, 37 }, { 38, 52 }, { 53, 67 }, { 68, 82 }, { 83, 97 }, { 98, 112 }, { 113, 127 } } },
        { 8, 2, { { 113, 127 }, { 98, 112 }, { 83, 97 }, { 68, 82 }, { 53, 67 }, { 38, 52 }, { 23, 37 }, { 0, 22 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.count) + " mappings, item " + juce::String (c.item));
        f.addMappings (c.count - f.padModel().numMappings.load());
        ASSERT_EQ (f.padModel().numMappings.load(), c.count);
        f.tabs().getTab (0).handleVelocityMenu (c.item);

        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ (velocityWindow (sampler, f.pad, i), c.windows[(size_t) i]) << "mapping " << i;
    }

    // Reset also resets mappings not in use.
    f.rig.click (f.tabs().deleteButton);
    f.tabs().getTab (0).handleVelocityMenu (1);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (velocityWindow (sampler, f.pad, i), std::make_pair (0, 127)) << "mapping " << i;

    // Select all toggles each used mapping: all on, then all off.
    auto& notifier = f.tabs().getMultiSelection();
    f.tabs().getTab (0).handleVelocityMenu (4);
    EXPECT_EQ (notifier.getSelection(), juce::Array<int> ({ 0, 1, 2, 3, 4, 5, 6 }));
    f.tabs().getTab (0).handleVelocityMenu (4);
    EXPECT_TRUE (notifier.isEmpty());
}

TEST (KivMappingTabs, TheMultiSelectionCopiesTheCurrentMappingsEditsButNotItsSample)
{
    Fixture f;
    f.addMappings (5);
    auto& tabs = f.tabs();
    f.rig.click (tabs.getTab (0));
    f.rig.click (tabs.getTab (2), juce::ModifierKeys::ctrlModifier);
    f.rig.click (tabs.getTab (5), juce::ModifierKeys::shiftModifier);
    EXPECT_EQ (tabs.getMultiSelection().getSelection(), juce::Array<int> ({ 2, 5 }));
    EXPECT_EQ (f.page().getShownMapping(), 0) << "modified clicks do not select";

    // One control of the current mapping changes the same control of the others.
    auto& tune = f.page().mappingDetails->tune;
    tune.setValue (tune.getMaximum(), juce::sendNotificationSync);
    tabs.getMultiSelection().copyPendingEdits();   // the message thread's copies, without waiting for their timer
    const auto tuned = f.value (KivConstants::MappingStem::tune, 0);
    EXPECT_FLOAT_EQ (f.value (KivConstants::MappingStem::tune, 2), tuned);
    EXPECT_FLOAT_EQ (f.value (KivConstants::MappingStem::tune, 5), tuned);
    EXPECT_NE (f.value (KivConstants::MappingStem::tune, 1), tuned);

    // A change of a selected mapping that is not the current one is not copied.
    f.params().setParameterValue (makeMappingParameterId (KivConstants::MappingStem::pan, f.pad, 2), 0.1f);
    EXPECT_FALSE (tabs.getMultiSelection().hasPendingEdits());
    tabs.getMultiSelection().copyPendingEdits();
    EXPECT_NE (f.value (KivConstants::MappingStem::pan, 5), 0.1f);

    // The sample path is not a parameter and stays where it was.
    f.params().assignSampleToMapping (f.pad, 0, "/nowhere/kick.wav");
    EXPECT_EQ (f.rig.core->getSamplePath (f.pad, 2), juce::String());

    // A plain click selects and empties the multi-selection.
    f.rig.click (tabs.getTab (1));
    EXPECT_TRUE (tabs.getMultiSelection().isEmpty());

    // The row's double click toggles every used mapping.
    tabs.mouseDoubleClick ({ juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &tabs, &tabs, juce::Time(), {}, juce::Time(), 2, false });
    EXPECT_EQ (tabs.getMultiSelection().getSelection().size(), 6);
}

// The host automates the current mapping on its own thread while the message thread changes the
// selection and the pad: the copies read only atomics and a fixed table (a sanitizer run shows
// any race).
TEST (KivMappingTabs, HostAutomationWhileTheSelectionChangesDoesNotRace)
{
    Fixture f;
    f.addMappings (3);
    auto* parameter = f.params().getParameter (makeMappingParameterId (KivConstants::MappingStem::volume, f.pad, 0));
    ASSERT_NE (parameter, nullptr);
    std::atomic<bool> stop { false };
    std::atomic<int> rounds { 0 };

    std::thread host ([&]
    {
        for (int i = 0; ! stop.load(); ++i)
        {
            parameter->setValueNotifyingHost ((float) (i % 100) / 100.0f);
            rounds.fetch_add (1);
        }
    });

    auto& notifier = f.tabs().getMultiSelection();

    for (int i = 0; i < 300; ++i)
    {
        notifier.toggleMapping (1 + i % 3);
        if (i % 50 == 0)
            f.tabs().selectMapping (0);
    }

    KivEditorTestRig::waitUntil ([&] { return rounds.load() > 1000; });
    stop.store (true);
    host.join();
    EXPECT_GT (rounds.load(), 0);
}

TEST (KivMappingTabs, AuditionNeverSendsVelocityZeroAndStopsOnRelease)
{
    Fixture f;
    struct Listener : KivMidiKeyboardState::Listener
    {
        void handleNoteOn (KivMidiKeyboardState&, int, int note, float velocity) override { on.add ({ note, velocity }); }
        void handleNoteOff (KivMidiKeyboardState&, int, int note, float) override { off.add (note); }
        juce::Array<std::pair<int, float>> on;
        juce::Array<int> off;
    } listener;

    auto& keyboard = f.rig.core->getSampler().getKeyboardState();
    keyboard.addListener (&listener);
    f.params().setParameterValue (makeMappingParameterId (KivConstants::MappingStem::velocityEnd, f.pad, 0), 0.0f);

    auto& play = f.tabs().getTab (0).playButton;
    f.rig.input().press (play);
    ASSERT_EQ (listener.on.size(), 1);
    EXPECT_EQ (listener.on[0].first, f.padModel().midikey.load());
    EXPECT_GE (listener.on[0].second, 1.0f / 127.0f);
    EXPECT_TRUE (f.rig.core->getSampler().getMapping (f.pad, 0).auditionPending.load());
    f.rig.input().release (play);
    EXPECT_EQ (listener.off.size(), 1);
    keyboard.removeListener (&listener);
}

TEST (KivMappingTabs, TabDragsAndNonSamplesAreRefusedBySampleTargets)
{
    Fixture f;
    f.addMappings (1);
    auto& tabs = f.tabs();
    auto& source = tabs.getTab (0);
    const auto sample = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("tom.wav");
    std::vector<float> frames (441, 0.25f);
    ASSERT_TRUE (writeWavFile (sample, 0, (int) frames.size(), frames.data(), frames.data(), 44100.0f));

    struct Case { const char* what; juce::var description; juce::Component* from; bool tab, add; };
    const Case cases[] = {
        { "tab drag", juce::var (0), &source, false, false },
        { "missing file", juce::var ("/nowhere/kick.wav"), nullptr, false, false },
        { "a kit", juce::var ("/tmp/kit.KIVBEAT"), nullptr, false, false },
        { "an sfz", juce::var ("/tmp/kit.sfz"), nullptr, false, false },
        { "a folder", juce::var (sample.getParentDirectory().getFullPathName()), nullptr, false, false },
        { "a sample", juce::var (sample.getFullPathName()), nullptr, true, true },
    };

    for (const auto& c : cases)
    {
        const juce::DragAndDropTarget::SourceDetails details (c.description, c.from, {});
        EXPECT_EQ (tabs.getTab (1).isInterestedInDragSource (details), c.tab) << c.what;
        EXPECT_EQ (tabs.addButton.isInterestedInDragSource (details), c.add) << c.what;
    }

    // The row takes tab drags only: dropping tab 0 on tab 1 moves the mapping and selects it.
    f.params().setParameterValue (makeMappingParameterId (KivConstants::MappingStem::tune, f.pad, 0), 0.8f);
    const auto tuned = f.value (KivConstants::MappingStem::tune, 0);
    const juce::DragAndDropTarget::SourceDetails tabDrag (juce::var (0), &source, tabs.getTab (1).getBounds().getCentre());
    ASSERT_TRUE (tabs.isInterestedInDragSource (tabDrag));
    tabs.itemDropped (tabDrag);
    EXPECT_EQ (f.page().getShownMapping(), 1);
    EXPECT_FLOAT_EQ (f.value (KivConstants::MappingStem::tune, 1), tuned);
}

TEST (KivMappingTabs, DraggingATabOntoAnotherMovesTheMappingThere)
{
    Fixture f;
    f.addMappings (2);
    f.rig.click (f.tabs().getTab (0));
    f.params().setParameterValue (makeMappingParameterId (KivConstants::MappingStem::tune, f.pad, 0), 0.8f);
    const auto tuned = f.value (KivConstants::MappingStem::tune, 0);

    // From the drag handle of tab 0 (away from its edges and buttons) to the middle of tab 2.
    auto& from = f.tabs().getTab (0);
    auto& to = f.tabs().getTab (2);
    const juce::Point<int> handle { 40, from.getHeight() - 30 };
    ASSERT_FALSE (from.isOnStartEdge (handle) || from.isOnEndEdge (handle));
    f.rig.input().pressAt (f.inWindow (from, handle));
    f.rig.input().dragTo (f.inWindow (from, handle + juce::Point<int> { 10, 0 }));
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (&from);
    ASSERT_NE (container, nullptr);
    EXPECT_TRUE (container->isDragAndDropActive());

    const auto target = f.inWindow (to, to.getLocalBounds().getCentre());
    f.rig.input().dragTo (target);
    f.rig.input().dragTo (target + juce::Point<float> { 1.0f, 0.0f });
    f.rig.input().releaseAt (target + juce::Point<float> { 1.0f, 0.0f });
    KivEditorTestRig::waitUntil ([&] { return ! container->isDragAndDropActive(); });

    EXPECT_EQ (f.page().getShownMapping(), 2);
    EXPECT_FLOAT_EQ (f.value (KivConstants::MappingStem::tune, 2), tuned);
}
