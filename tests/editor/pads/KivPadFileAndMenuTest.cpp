// The pad's own actions in the real editor: pad documents (files and clipboard) and what is
// refused, the pad menu's items, exclusive solo, and drops of pads, pad files and samples.

#include "editor/pads/KivDrumPadsComponent.h"
#include "editor/pads/KivPadFile.h"
#include "editor/pads/KivPadMessages.h"
#include "editor/pads/SaveSinglePad.h"
#include "editor/shell/KivSubComponent.h"
#include "editor/shell/platform/KivFileChooser.h"
#include "model/KivConstants.h"
#include "model/KivPad.h"
#include "model/KivSampler.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"
#include "processor/KivCore.h"
#include "support/KivAudioFixtures.h"
#include "support/KivEditorTestRig.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
    juce::File home() { return juce::File::getSpecialLocation (juce::File::userHomeDirectory); }

    juce::File writeSample (const juce::String& name, int frames = 4800)
    {
        const auto file = home().getChildFile (name);
        juce::WavAudioFormat wav;
        EXPECT_TRUE (KivAudioFixtures::writeAudio (file, wav, KivAudioFixtures::makeBuffer (1, frames, [] (int, int i) {
            return 0.5f * std::sin ((float) i * 0.05f); }), 48000.0, 24));
        return file;
    }

    // Records the pads' messages instead of opening the alert window (whose modal box would
    // take the input of the tests after this one).
    struct MessageLog
    {
        juce::StringArray titles;
        KivPadMessages::ScopedRecorder recorder { [this] (const juce::String& title, const juce::String&) { titles.add (title); } };
    };

    bool hasSample (KivCore& core, int pad, int mapping = 0)
    {
        return core.getSampler().getMapping (pad, mapping).loadedSample.load() != nullptr;
    }

    float padParameter (KivCore& core, const juce::String& stem, int pad)
    {
        return core.getParams().getParameterRealValue (makePadParameterId (stem, pad));
    }
}

struct PadTextCase
{
    const char* name;
    juce::String text;
    bool accepted;
};

TEST (KivPadFile, OnlyAPadDocumentIsAPad)
{
    const PadTextCase cases[] = {
        { "pad", "<?xml version=\"1.0\"?><pad name=\"Snare\"/>", true },
        { "kit renamed as a pad", "<?xml version=\"1.0\"?><kivbeat><pad name=\"x\"/></kivbeat>", false },
        { "other XML", "<html><body/></html>", false },
        { "no XML", "just some words", false },
        { "empty", "", false },
        { "truncated", "<pad name=\"Sn", false },
        { "document type", "<?xml version=\"1.0\"?><!DOCTYPE pad [<!ENTITY e SYSTEM \"/dev/zero\">]><pad>&e;</pad>", false },
        { "too large", "<pad name=\"" + juce::String::repeatedString ("a", (int) KivPadFile::maxBytes) + "\"/>", false },
    };

    for (const auto& c : cases)
    {
        const auto read = KivPadFile::fromText (c.text);
        EXPECT_EQ (read.pad != nullptr, c.accepted) << c.name;
        EXPECT_EQ (read.error.isEmpty(), c.accepted) << c.name << ": a refusal says why";
    }
}

TEST (KivPadFile, SaveAndLoadRoundTripAndRefuseOtherDocuments)
{
    KivEditorTestRig rig;
    rig.openEditor();
    auto& core = *rig.core;
    auto& grid = *rig.content().padGrid;
    core.getSampler().getPad (2).name = "Snare_Top";
    core.getSampler().getPad (2).colour = 0xff123456;
    grid.getPadView (2).refreshName();

    const auto file = home().getChildFile ("pads/snare");   // the dialog's answer, without extension
    file.getParentDirectory().createDirectory();
    juce::Array<KivFileChooserRequest> asked;
    KivFileChoosers::ScopedAnswerer answer ([&] (const KivFileChooserRequest& r) { asked.add (r); 
        return juce::Array<juce::File> { r.requiredExtension.isEmpty() ? file.withFileExtension ("kivbeatpad") : KivFileChoosers::withExtension (file, r.requiredExtension) }; });

    grid.getPadView (2).padMenuResult (5);   // "Save Pad"
    const auto saved = file.withFileExtension ("kivbeatpad");
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return saved.existsAsFile(); }));
    ASSERT_EQ (asked.size(), 1);
    EXPECT_EQ (asked[0].title, "Save Pad");
    EXPECT_EQ (asked[0].requiredExtension, ".kivbeatpad") << "the dialog asks before overwriting the name with it";
    EXPECT_NE (asked[0].flags & juce::FileBrowserComponent::warnAboutOverwriting, 0);
    EXPECT_TRUE (asked[0].startFolder.getFileName().startsWith ("Snare Top")) << "the proposed name: " << asked[0].startFolder.getFullPathName();

    const auto text = saved.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE (text.contains ("\r\n<pad ") || text.contains ("\r\n\r\n<pad "));
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n')) << "CRLF line ends only";
    EXPECT_EQ (core.getProperty (KivConstants::SettingsKey::currentPadPath), saved.getFullPathName());

    // "Load Pad" into pad 9: the saved pad arrives; the dialog starts in the pad file's folder.
    grid.getPadView (9).padMenuResult (6);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return core.getSampler().getPad (9).name == "Snare_Top"; }));
    EXPECT_EQ (asked[1].title, "Open Pad");
    EXPECT_EQ (asked[1].startFolder, saved.getParentDirectory());
    EXPECT_EQ (core.getSampler().getPad (9).colour, 0xff123456u);

    // A kit renamed as a pad file, a truncated one and a FIFO leave pad 9 as it was, each with a message.
    MessageLog log;
    core.getSampler().getPad (9).name = "Keep";
    const auto kit = home().getChildFile ("kit.kivbeatpad");
    kit.replaceWithText ("<?xml version=\"1.0\"?><kivbeat version=\"1\"><pads/></kivbeat>");
    const auto truncated = home().getChildFile ("cut.kivbeatpad");
    truncated.replaceWithText (text.substring (0, text.length() / 2));
    const auto fifo = home().getChildFile ("fifo.kivbeatpad");
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    for (const auto& bad : { kit, truncated, fifo })
    {
        EXPECT_FALSE (SaveSinglePad::readPadFile (core, 9, bad, grid.getPadView (9))) << bad.getFileName();
        EXPECT_EQ (core.getSampler().getPad (9).name, "Keep") << bad.getFileName();
    }

    // Dropped on the pad, a pad file loads; a kit renamed as one does not.
    grid.getPadView (9).dropDescription (kit.getFullPathName(), false);
    EXPECT_EQ (core.getSampler().getPad (9).name, "Keep");
    grid.getPadView (9).dropDescription (saved.getFullPathName(), false);
    EXPECT_EQ (core.getSampler().getPad (9).name, "Snare_Top");
    EXPECT_EQ (log.titles.size(), 4);
}

TEST (KivPadClipboard, CopiesAPadAndPastesOnlyPads)
{
    KivEditorTestRig rig;
    rig.openEditor();
    auto& core = *rig.core;
    auto& grid = *rig.content().padGrid;
    core.getSampler().getPad (1).name = "Clap";
    core.getSampler().getPad (6).name = "Mine";

    for (const juce::String text : { "<kivbeat><pads/></kivbeat>", "<anything/>", "not xml at all" })
    {
        juce::SystemClipboard::copyTextToClipboard (text);
        EXPECT_FALSE (grid.getPadView (6).pasteFromClipboard()) << text;
        EXPECT_EQ (core.getSampler().getPad (6).name, "Mine") << text;
    }

    // The icons, pressed as a user presses them.
    rig.click (grid.getPadView (1).copyIcon);
    EXPECT_TRUE (juce::SystemClipboard::getTextFromClipboard().contains ("<pad "));
    rig.click (grid.getPadView (6).pasteIcon);
    EXPECT_EQ (core.getSampler().getPad (6).name, "Clap");
    EXPECT_EQ (core.getSampler().getPad (1).name, "Clap");
}

TEST (KivPadIcons, ExclusiveSoloFollowsOnlyACtrlClick)
{
    KivEditorTestRig rig;
    rig.openEditor();
    auto& core = *rig.core;
    auto& grid = *rig.content().padGrid;
    auto& params = core.getParams();
    params.setPadParameter (KivConstants::PadStem::padSolo, 0, 1.0f);
    params.setPadParameter (KivConstants::PadStem::padSolo, 3, 1.0f);

    // CTRL held over the icon (no click) while another pad's solo changes: nothing else moves.
    auto& icon = grid.getPadView (2).soloIcon;
    rig.input().moveTo (rig.input().centreOf (icon));
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::ctrlModifier;
    params.setPadParameter (KivConstants::PadStem::padSolo, 2, 1.0f);
    params.setPadParameter (KivConstants::PadStem::padSolo, 2, 0.0f);
    juce::ModifierKeys::currentModifiers = {};
    EXPECT_EQ (padParameter (core, KivConstants::PadStem::padSolo, 0), 1.0f);
    EXPECT_EQ (padParameter (core, KivConstants::PadStem::padSolo, 3), 1.0f);

    // A plain click solos pad 2 beside the others.
    rig.click (icon);
    EXPECT_EQ (padParameter (core, KivConstants::PadStem::padSolo, 2), 1.0f);
    EXPECT_EQ (padParameter (core, KivConstants::PadStem::padSolo, 0), 1.0f);

    // A CTRL click on pad 5's icon leaves only pad 5 soloed.
    rig.click (grid.getPadView (5).soloIcon, juce::ModifierKeys::ctrlModifier);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ (padParameter (core, KivConstants::PadStem::padSolo, i), i == 5 ? 1.0f : 0.0f) << i;

    // The mute icon toggles its parameter.
    rig.click (grid.getPadView (5).muteIcon);
    EXPECT_EQ (padParameter (core, KivConstants::PadStem::padMute, 5), 1.0f);
}

TEST (KivPadMenu, ItemsAndTheirActions)
{
    KivEditorTestRig rig;
    rig.openEditor();
    auto& core = *rig.core;
    auto& grid = *rig.content().padGrid;
    auto& view = grid.getPadView (10);

    struct Item { int id; juce::String text; };
    juce::Array<Item> items;
    const auto menu = view.createPadMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (! it.getItem().isSeparator)
            items.add ({ it.getItem().itemID, it.getItem().text });

    const Item expected[] = { { 100, "" }, { 1, "Color..." }, { 2, "Make chromatic..." }, { 3, "Lock Pad" }, { 4, "Select all Pads" },
                              { 5, "Save Pad" }, { 6, "Load Pad" }, { 7, "Clear Pad" },
                              { 8, "Auto increment MIDI notes for all pads above" }, { 600, "" } };
    ASSERT_EQ (items.size(), (int) std::size (expected));
    for (int i = 0; i < items.size(); ++i)
    {
        EXPECT_EQ (items[i].id, expected[i].id);
        EXPECT_EQ (items[i].text, expected[i].text);
    }

    // Lock: the pad becomes current and locked, and the menu then offers to unlock.
    view.padMenuResult (3);
    EXPECT_EQ (grid.getCurrentPad(), 10);
    EXPECT_TRUE (view.isLocked());
    EXPECT_TRUE (view.lockIcon.isVisible());
    const auto lockedMenu = view.createPadMenu();
    juce::PopupMenu::MenuItemIterator it (lockedMenu);
    it.next(); it.next(); it.next(); it.next();
    EXPECT_EQ (it.getItem().text, "Unlock Pad");
    view.padMenuResult (3);
    EXPECT_FALSE (view.isLocked());

    // Auto increment from pad 10 with key 120: 121..126, then 127 up to pad 63.
    core.getParams().setPadParameter (KivConstants::PadStem::midiKey, 10, 120.0f);
    view.padMenuResult (8);
    for (int j = 11; j < 64; ++j)
        EXPECT_EQ ((int) padParameter (core, KivConstants::PadStem::midiKey, j), juce::jmin (120 + j - 10, 127)) << j;
    grid.getPadView (63).padMenuResult (8); // nothing above pad 63

    // "Select all Pads".
    view.padMenuResult (4);
    EXPECT_EQ (grid.getCurrentPad(), 10);
    EXPECT_EQ (grid.getSelection().size(), 64);
    grid.clearSelection();

    // "Clear Pad" clears the right-clicked pad, not the current one.
    core.getSampler().getPad (20).name = "Current";
    core.getSampler().getPad (30).name = "Clicked";
    grid.padSelected (20);
    grid.getPadView (30).padMenuResult (7);
    EXPECT_TRUE (core.getSampler().getPad (30).name.isEmpty());
    EXPECT_EQ (core.getSampler().getPad (20).name, "Current");
}

TEST (KivPadDrops, PadsSwapOrCopyAndSamplesFillOrAddMappings)
{
    MessageLog log;
    KivEditorTestRig rig;
    rig.openEditor();
    auto& core = *rig.core;
    auto& grid = *rig.content().padGrid;
    auto& sampler = core.getSampler();
    sampler.getPad (3).name = "Three";
    sampler.getPad (10).name = "Ten";

    grid.getPadView (10).dropDescription ("03", false);
    EXPECT_EQ (sampler.getPad (10).name, "Three");
    EXPECT_EQ (sampler.getPad (3).name, "Ten");
    grid.getPadView (12).dropDescription ("10", true);
    EXPECT_EQ (sampler.getPad (12).name, "Three");
    EXPECT_EQ (sampler.getPad (10).name, "Three");

    // A sample replaces mapping 0; with CTRL on an empty pad too (no mapping is added).
    const auto kick = writeSample ("Kick.wav");
    grid.getPadView (4).dropDescription (kick.getFullPathName(), true);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return hasSample (core, 4); }));
    EXPECT_EQ (sampler.getPad (4).numMappings.load(), 1);
    EXPECT_EQ (grid.getCurrentPad(), 4);

    // CTRL adds mappings up to eight; a ninth is refused and mapping 8 keeps its sample.
    for (int m = 1; m < 8; ++m)
    {
        grid.getPadView (4).dropDescription (writeSample ("s" + juce::String (m) + ".wav").getFullPathName(), true);
        ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return hasSample (core, 4, m); })) << m;
    }
    EXPECT_EQ (sampler.getPad (4).numMappings.load(), 8);
    const auto eighth = sampler.getMapping (4, 7).path;
    grid.getPadView (4).dropDescription (writeSample ("ninth.wav").getFullPathName(), true);
    EXPECT_EQ (log.titles, juce::StringArray ("Mapping not added"));
    EXPECT_EQ (sampler.getPad (4).numMappings.load(), 8);
    EXPECT_EQ (sampler.getMapping (4, 7).path, eighth);

    // A locked pad refuses drags; a kit goes to the grid, not to a pad.
    core.getParams().setPadParameter (KivConstants::PadStem::lockEnabled, 5, 1.0f);
    juce::DragAndDropTarget::SourceDetails sample (kick.getFullPathName(), nullptr, {});
    juce::DragAndDropTarget::SourceDetails kit ("/x/y.kivbeat", nullptr, {});
    EXPECT_FALSE (grid.getPadView (5).isInterestedInDragSource (sample));
    EXPECT_TRUE (grid.getPadView (6).isInterestedInDragSource (sample));
    EXPECT_FALSE (grid.getPadView (6).isInterestedInDragSource (kit));
    EXPECT_TRUE (grid.isInterestedInDragSource (kit));
}

TEST (KivPadDrops, FilesFromOutsideFillTheFollowingPadsSkippingWhatIsNoAudioFile)
{
    MessageLog log;
    KivEditorTestRig rig;
    rig.openEditor();
    auto& core = *rig.core;
    auto& grid = *rig.content().padGrid;
    core.getSampler().getViewState().numberOfVisiblePads = 64;
    grid.padSelected (60);

    const auto a = writeSample ("a.wav"), b = writeSample ("b.wav");
    const auto fifo = home().getChildFile ("pipe.wav");
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto folder = home().getChildFile ("folder.wav");
    folder.createDirectory();
    const auto text = home().getChildFile ("notes.txt");
    text.replaceWithText ("x");

    // While dragging only the first name counts; what the files are is told at the drop.
    EXPECT_TRUE (grid.isInterestedInFileDrag ({ fifo.getFullPathName(), a.getFullPathName() })) << "a FIFO named .wav is judged at the drop";
    EXPECT_FALSE (grid.isInterestedInFileDrag ({ text.getFullPathName() }));
    EXPECT_TRUE (grid.isInterestedInFileDrag ({ a.getFullPathName(), fifo.getFullPathName() }));

    // Dropped on pad 62: the FIFO, the folder and the text file are skipped, a and b fill 62 and 63.
    const auto& target = grid.getPadView (62);
    const auto at = target.getBounds().getCentre();
    grid.filesDropped ({ a.getFullPathName(), fifo.getFullPathName(), folder.getFullPathName(), text.getFullPathName(),
                         b.getFullPathName(), a.getFullPathName() }, at.x, at.y);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return hasSample (core, 62) && hasSample (core, 63); }));
    EXPECT_TRUE (core.getSampler().getMapping (62, 0).path.endsWith ("a.wav"));
    EXPECT_TRUE (core.getSampler().getMapping (63, 0).path.endsWith ("b.wav"));
    EXPECT_FALSE (hasSample (core, 61));
    EXPECT_TRUE (log.titles.isEmpty());

    // One message names each skipped file and why, in one alert over the editor.
    EXPECT_EQ (rig.closeAlerts(), 1);
    const auto told = core.takeUserMessages();
    ASSERT_EQ (told.size(), 1u);
    EXPECT_EQ (told[0].title, "KIV-Beat: Sample not loaded");
    for (const auto& skipped : { fifo, folder, text })
        EXPECT_TRUE (told[0].text.contains ("Failed to read file: " + skipped.getFullPathName() + " (")) << told[0].text;

    // Grid and view state agree on the target pad.
    EXPECT_EQ (grid.getCurrentPad(), 62);
    EXPECT_EQ (core.getSampler().getViewState().selectedPad, 62);

    // A region list loads its first readable region into the pad under the pointer.
    const auto pad1 = grid.getPadView (57).getBounds().getCentre();
    grid.textDropped ("<regions><region><filename>" + fifo.getFullPathName() + "</filename></region>"
                      "<region><filename>" + b.getFullPathName() + "</filename></region></regions>", pad1.x, pad1.y);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return hasSample (core, 57); }));
    EXPECT_TRUE (core.getSampler().getMapping (57, 0).path.endsWith ("b.wav"));
}
