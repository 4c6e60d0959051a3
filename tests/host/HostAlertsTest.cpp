#include "host/KivHostCallDeadline.h"
#include "host/KivHostEditorWindow.h"
#include "host/KivHostFixture.h"
#include "host/KivShownAlert.h"
#include "host/KivShownChooser.h"
#include "host/KivVst3HostedState.h"
#include "host/KivXErrorCount.h"
#include "support/KivFramedState.h"
#include "support/KivUnreadableKit.h"
#include "support/KivWithoutReadRight.h"
#include "support/XOtherProgramWindow.h"

#include <X11/keysym.h>

#include <X11/keysym.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace
{
    // The boxes the editor shows over its content.
    enum class EditorBox { saveChooser, overwriteQuestion, makeChromatic, alert };
}

// The alerts of the loaded modules as the user sees them in a host: a problem told while no editor
// is open (a state the host restores is refused, a program change reaches a broken preset) must be
// on screen when the editor opens, whatever editors the module's hosting built and deleted
// meanwhile, and again after a close before "OK". The keys that answer the editor's boxes (the
// alert, the question before a save replaces a file) reach them from the X server. The boxes open
// when the host closes the editor or removes the plug-in go with the editor, at once.
class HostAlertsTest : public KivHostFixture
{
protected:
    void SetUp() override
    {
        // Before the first plug-in instance: the module's JUCE connects to DISPLAY when it needs it.
        ASSERT_TRUE (display.isOpen()) << display.startError();
        KivHostFixture::SetUp();
    }

    /** What `tell` makes the plug-in report, told with no editor open, shows when the editor opens
        and again after a close before "OK"; once read it is gone. What it must look like is what
        the same module shows when `tell` runs with the editor open. */
    void expectShownUntilRead (juce::AudioPluginInstance& instance, const std::function<void()>& tell);

    /** Return, Escape and Space each close an alert; a save over an existing file typed without
        its extension asks first, Escape keeps the file and Return overwrites it; an editor closed
        while the question is up leaves nothing behind that blocks the next. */
    void expectKeysAnswerTheBoxes (bool vst2);

    /** An alert over the "Save preset." chooser keeps its keys after any number of Tabs and
        shift-Tabs: Return or Escape closes it, the chooser stays open and nothing is written.
        The name field gets the keyboard back as it was: a letter typed then goes on the name. */
    void expectTabsKeepTheKeysOfTheAlertOverTheChooser (bool vst2);

    /** Escape cancels the "Save preset." chooser wherever its keyboard focus is: as it opens, in
        its name field with a name typed, in its file list. Nothing is written. */
    void expectEscapeCancelsTheChooserWhereverItsFocusIs (bool vst2);

    /** A new instance of the module, made once the fixture's own is gone: the test's instance is
        the only one loaded. */
    std::unique_ptr<juce::AudioPluginInstance> freshInstance (bool vst2)
    {
        plugin.reset();
        return vst2 ? createVst2Instance() : createInstance();
    }

    /** The window shown at 1400 x 1002 (the content's own pixels), the plug-in holding the
        keyboard after a click on an empty spot of its header. */
    void showWithTheKeyboard (KivHostEditorWindow& window);

    /** Opens the box as a user does, in an editor shown at 1400 x 1002 (the content's own
        pixels); false when it did not show. */
    bool openBox (KivHostEditorWindow& window, juce::AudioPluginInstance& instance, bool vst2, EditorBox box);

    /** Each box open when the host closes the editor: it goes with the editor, at once, with no
        X error and nothing written; the editor reopens whole; the plug-in unloads cleanly. */
    void expectEachBoxGoesWithTheEditor (bool vst2);

    /** The plug-in removed at once (window closed, instance deleted) with the chooser or the
        question open, ten times: no hang, no crash, no X error, nothing written. */
    void expectUnloadedAtOnceWithASaveBoxOpen (bool vst2);

    /** The editor's pad menu, clicked (the click gives the plug-in's window the window system's
        focus) and closed with Escape: the server puts the focus back on no window, and the
        editor's JUCE counts its keyboard as lent to that menu. */
    void openAndCloseThePadMenu (KivHostEditorWindow& window);

    XvfbTestDisplay& display = XvfbTestDisplay::shared();
};

using namespace KivShownAlert;

void HostAlertsTest::expectShownUntilRead (juce::AudioPluginInstance& instance, const std::function<void()>& tell)
{
    std::optional<ShownAlert> told;

    // What the user sees when it is told while the editor is open.
    {
        KivHostEditorWindow window (instance, display);
        ASSERT_TRUE (window.waitUntilShown());
        ASSERT_FALSE (findAlert (window.capture()).has_value()) << "nothing else of the icon's colour";

        tell();
        told = waitForAlert (window);
        ASSERT_TRUE (told.has_value());
        EXPECT_GT (told->titlePixels, 100) << "the title shows beside the icon";

        window.click (okButtonOf (*told, window.getEditor()->getLocalBounds()));
        ASSERT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return ! findAlert (window.capture()).has_value(); }))
            << "OK closes it";
    }

    // Told again with no editor open: the same box when the editor opens.
    tell();
    KivHostEditorWindow::pumpPending();

    for (const auto* opening : { "first opening", "reopened after a close before OK" })
    {
        SCOPED_TRACE (opening);
        KivHostEditorWindow window (instance, display);
        ASSERT_TRUE (window.waitUntilShown());
        const auto shown = waitForAlert (window);
        ASSERT_TRUE (shown.has_value()) << "not shown";
        EXPECT_TRUE (looksTheSame (shown->strip, told->strip)) << "another alert";
    }

    {
        KivHostEditorWindow window (instance, display);
        ASSERT_TRUE (window.waitUntilShown());
        const auto shown = waitForAlert (window);
        ASSERT_TRUE (shown.has_value());
        window.click (okButtonOf (*shown, window.getEditor()->getLocalBounds()));
        ASSERT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return ! findAlert (window.capture()).has_value(); }));
    }

    // Read: never shown again.
    KivHostEditorWindow window (instance, display);
    ASSERT_TRUE (window.waitUntilShown());
    EXPECT_FALSE (findAlert (window.capture()).has_value());
}

// JUCE's VST2 hosting asks the module for the editor's size before it opens the window; the
// module's wrapper builds an editor to answer and deletes it again, then builds the one it shows.
// A state refused then must show in the one it shows.
TEST_F (HostAlertsTest, Vst2ARefusedStateRestoredWithNoEditorOpenShowsWhenItOpensAndAfterACloseBeforeOk)
{
    auto vst2 = createVst2Instance();
    ASSERT_NE (vst2, nullptr);
    expectShownUntilRead (*vst2, [&] { restoreRefusedState (*vst2, true); });
}

TEST_F (HostAlertsTest, Vst3ARefusedStateRestoredWithNoEditorOpenShowsWhenItOpensAndAfterACloseBeforeOk)
{
    expectShownUntilRead (*plugin, [&] { restoreRefusedState (*plugin, false); });
}

// Offline, a program change loads the preset at once, within the block that carries it; VST3
// carries no MIDI program changes.
TEST_F (HostAlertsTest, Vst2ABrokenPresetReachedByAProgramChangeWithNoEditorOpenShowsWhenItOpens)
{
    const auto music = juce::File::getSpecialLocation (juce::File::userMusicDirectory);
    ASSERT_TRUE (music.createDirectory());
    ASSERT_TRUE (music.getChildFile ("broken.kivbeat").replaceWithText ("<kivbeat version=\"13\"><pads>"));

    auto vst2 = createVst2Instance();
    ASSERT_NE (vst2, nullptr);
    vst2->setNonRealtime (true);
    prepare (*vst2);

    expectShownUntilRead (*vst2, [&]
    {
        juce::AudioBuffer<float> buffer (juce::jmax (vst2->getTotalNumInputChannels(), vst2->getTotalNumOutputChannels()),
                                         defaultBlockSize);
        buffer.clear();
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::programChange (1, 0), 0);
        vst2->processBlock (buffer, midi);
    });
    vst2->releaseResources();
}

// A restored kit names a sample file that the user may not read (refused by the kernel to every
// thread of the host, see KivWithoutReadRight): which file and why is told in the module's editor,
// open or opened later. The kit holds no missing file, whose alert an editor opened later leaves
// to its panel.
TEST_F (HostAlertsTest, Vst3AKitSampleTheUserMayNotReadRestoredWithNoEditorOpenShowsWhenItOpens)
{
    const auto files = KivUnreadableKit::write (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Kit"));
    ASSERT_TRUE (files.refused.existsAsFile());
    const auto kit = KivFramedState::frame (files.kitDocument (false));

    if (const auto whyNot = KivWithoutReadRight::runInWholeProcess (files.refused, [] {}); whyNot.isNotEmpty())
        GTEST_SKIP() << "No user here is refused the file: " << whyNot;

    expectShownUntilRead (*plugin, [&]
    {
        EXPECT_EQ (KivWithoutReadRight::runInWholeProcess (files.refused, [&] { restoreState (*plugin, false, kit); }), "");
    });
}

namespace
{
    int presetFilesBelowHome()
    {
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                   .findChildFiles (juce::File::findFiles, true, "*.kivbeat").size();
    }
}

// A problem told while the "Save preset." chooser is open: the alert comes over the chooser, where
// the user can read it; Return typed meanwhile saves nothing; a click on its "OK" reaches it, and
// the chooser is there again, at the content's scale, and its "Cancel" works. The wrappers put a
// component of their own above the editor, so the chooser must not be placed by counting levels.
TEST_F (HostAlertsTest, AnAlertArrivingWhileTheSaveChooserIsOpenComesOverItAndReturnSavesNothing)
{
    for (const bool vst2Format : { false, true })
    {
        SCOPED_TRACE (vst2Format ? "VST2" : "VST3");
        auto vst2 = vst2Format ? createVst2Instance() : nullptr;
        auto* shownInstance = vst2Format ? vst2.get() : plugin.get();
        ASSERT_NE (shownInstance, nullptr);
        auto& instance = *shownInstance;
        KivHostEditorWindow window (instance, display);
        ASSERT_TRUE (window.waitUntilShown());
        const auto scale = KivShownChooser::scaleOf (window);
        const auto filesBefore = presetFilesBelowHome();

        ASSERT_TRUE (KivShownChooser::open (window));
        EXPECT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return KivShownChooser::isShownAtTheContentsScale (window.capture(), scale); }))
            << "shown at " << KivShownChooser::find (window.capture()).toString() << " at scale " << scale;

        restoreRefusedState (instance, vst2Format);
        const auto shown = waitForAlert (window);
        ASSERT_TRUE (shown.has_value()) << "the alert is hidden";
        EXPECT_GT (shown->titlePixels, 100) << "the title shows beside the icon";

        window.keepPicture (juce::String ("alert-over-chooser-") + (vst2Format ? "vst2" : "vst3"));

        // Return while the alert is over the chooser: the chooser takes no key then. Where the
        // alert box answers Return itself, the box is gone after it; else "OK" closes it.
        window.typeKey (XK_Return, {}, KivShownChooser::onScreen ({ 700.0, 501.0 }, scale));
        const auto alertGone = [&] { return ! findAlert (window.capture()).has_value(); };

        if (! alertGone())
            window.click (okButtonOf (*shown, window.getEditor()->getLocalBounds()));

        ASSERT_TRUE (KivHostEditorWindow::pumpUntil (alertGone)) << "OK closes it";
        EXPECT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return KivShownChooser::isShownAtTheContentsScale (window.capture(), scale); }))
            << "the chooser is still open";
        EXPECT_EQ (presetFilesBelowHome(), filesBefore) << "Return saved the kit";

        EXPECT_TRUE (KivShownChooser::cancel (window));
        EXPECT_EQ (presetFilesBelowHome(), filesBefore);
    }
}

// ---------------------------------------------------------------------------------------------
// Keys that answer the editor's boxes, and the question before a save replaces a file, typed and
// clicked from the X server into the module's window as a host shows it.

namespace
{
    // The settings every instance reads when it is made: the toolbar's save dialog opens in
    // `folder` (the folder of the last save).
    void rememberSaveFolder (const juce::File& folder)
    {
        const auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                              .getChildFile (".config/KivoraSoundworks/KIV-Beat.xml");
        juce::XmlElement settings ("PROPERTIES");
        auto* value = settings.createNewChildElement ("VALUE");
        value->setAttribute ("name", "PreviousSampleSavePathKey");
        value->setAttribute ("val", folder.getFullPathName());
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (settings.writeTo (file));
    }

    // The folder the save chooser opens in, holding the user's "jazz.kivbeat".
    juce::File saveFolderWithAKit (const char* name = "kits")
    {
        const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (name);
        EXPECT_TRUE (folder.createDirectory());
        EXPECT_TRUE (folder.getChildFile ("jazz.kivbeat").replaceWithText ("the user's own kit, kept unless they say so"));
        rememberSaveFolder (folder);
        return folder;
    }

    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block;
    }

    // The editor at scale 1 (1400 x 1002): the content's logical points are the window's. The file
    // dialog is JUCE's, 600 x 500, centred in the editor; its name field and its "Save" lie at
    // these points of it.
    const juce::Rectangle<int> dialogArea { 400, 251, 600, 500 };
    const juce::Point<int> nameFieldInDialog { 310, 437 };
    const juce::Point<int> saveButtonInDialog { 548, 476 };
    // The toolbar's save button (857, 2, 34 x 34) and an empty spot of the header.
    const juce::Point<int> toolbarSave { 874, 19 };
    const juce::Point<int> header { 244, 19 };

    // Whether most of the dialog's area differs from the picture taken before it opened.
    bool dialogShown (const juce::Image& before, const juce::Image& now)
    {
        if (! now.isValid() || now.getBounds() != before.getBounds())
            return false;

        int differing = 0;

        for (int y = dialogArea.getY(); y < dialogArea.getBottom(); y += 4)
            for (int x = dialogArea.getX(); x < dialogArea.getRight(); x += 4)
                differing += before.getPixelAt (x, y) == now.getPixelAt (x, y) ? 0 : 1;

        return differing > (dialogArea.getWidth() / 4) * (dialogArea.getHeight() / 4) / 2;
    }

    void typeText (KivHostEditorWindow& window, const char* text)
    {
        for (auto* c = text; *c != 0; ++c)
            window.input().tapKey ((unsigned long) *c);
    }

    // Whether the save chooser's name field holds all of "jazz", the name typed, rather than the
    // one it proposed or a part of "jazz": its text ends left of this strip ("Default.kivbeat" runs
    // across it), and the last "z" is drawn in the other, right of where the caret stands after
    // "jaz". The keys reach the plug-in through the X server and are read at its next idle, not
    // always all at once: a name seen short at its "j" left "azz" to be read after the alert
    // that came next took the keys, and the name saved was "jx".
    bool waitForJazzInTheField (KivHostEditorWindow& window)
    {
        const auto fieldRow = dialogArea.getY() + nameFieldInDialog.y - 6;
        const juce::Rectangle<int> pastAShortName { dialogArea.getX() + 80, fieldRow, 80, 13 };
        const juce::Rectangle<int> lastLetterOfJazz { dialogArea.getX() + 64, fieldRow, 3, 13 };
        const auto fieldBackground = dialogArea.getPosition() + juce::Point<int> (560, nameFieldInDialog.y);

        return KivHostEditorWindow::pumpUntil ([&]
        {
            const auto picture = window.capture();

            if (! picture.isValid())
                return false;

            const auto background = picture.getPixelAt (fieldBackground.x, fieldBackground.y);
            const auto blank = [&] (juce::Rectangle<int> area)
            {
                return pixelsOfColour (picture, area, background).second == area.getWidth() * area.getHeight();
            };

            return blank (pastAShortName) && ! blank (lastLetterOfJazz);
        });
    }
}

void HostAlertsTest::showWithTheKeyboard (KivHostEditorWindow& window)
{
    ASSERT_TRUE (window.waitUntilShown());
    ASSERT_EQ (window.resizeFromHost (1400, 1002).toString(), "0 0 1400 1002");
    window.click (header);
    ASSERT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return window.pluginHasKeyboardFocus(); }));
}

void HostAlertsTest::expectKeysAnswerTheBoxes (bool vst2)
{
    const auto folder = saveFolderWithAKit();
    const auto kit = folder.getChildFile ("jazz.kivbeat");
    const auto before = bytesOf (kit);

    auto instance = freshInstance (vst2);
    ASSERT_NE (instance, nullptr);

    {
        KivHostEditorWindow window (*instance, display);
        showWithTheKeyboard (window);

        if (HasFatalFailure())
            return;

        // The alert box takes the keyboard as it comes up: each of its keys closes it.
        for (const auto key : { XK_Return, XK_Escape, XK_space })
        {
            SCOPED_TRACE (juce::String::toHexString ((int) key).toStdString());
            restoreRefusedState (*instance, vst2);
            ASSERT_TRUE (waitForAlert (window).has_value());
            window.typeKey (key);
            EXPECT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return ! findAlert (window.capture()).has_value(); }))
                << "the key did not close the alert";
        }

        // Should a key have left an alert up, "OK" closes it: the save below is seen on its own.
        if (const auto left = findAlert (window.capture()))
        {
            window.click (okButtonOf (*left, window.getEditor()->getLocalBounds()));
            ASSERT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return ! findAlert (window.capture()).has_value(); }));
        }

        // "jazz" typed into the save dialog: the question comes, about "jazz.kivbeat".
        const auto editorOnly = window.capture();
        window.click (toolbarSave);
        ASSERT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return dialogShown (editorOnly, window.capture()); }))
            << "no save dialog";
        EXPECT_FALSE (findAlert (window.capture()).has_value());
        window.click (dialogArea.getPosition() + nameFieldInDialog);
        window.input().tapKey (XK_a, { XK_Control_L });
        typeText (window, "jazz");
        window.click (dialogArea.getPosition() + saveButtonInDialog);
        const auto question = waitForAlert (window);
        ASSERT_TRUE (question.has_value()) << (bytesOf (kit) != before ? "saved over jazz.kivbeat without asking" : "no question");
        EXPECT_GT (question->titlePixels, 100);

        // Escape keeps the file and the dialog; asked again, Return overwrites it.
        window.typeKey (XK_Escape, {}, dialogArea.getCentre());
        EXPECT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return ! findAlert (window.capture()).has_value(); }));
        EXPECT_TRUE (dialogShown (editorOnly, window.capture())) << "the dialog stays for another name";
        EXPECT_EQ (bytesOf (kit), before);

        window.click (dialogArea.getPosition() + saveButtonInDialog);
        ASSERT_TRUE (waitForAlert (window).has_value());
        EXPECT_EQ (bytesOf (kit), before);
        window.typeKey (XK_Return, {}, dialogArea.getCentre());
        EXPECT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return bytesOf (kit) != before; })) << "not overwritten";
        EXPECT_TRUE (kit.loadFileAsString().contains ("<kivbeat"));
        EXPECT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return ! dialogShown (editorOnly, window.capture()); }));
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1);

        // The question up when the host closes the window.
        ASSERT_TRUE (kit.replaceWithText ("the user's own kit, kept unless they say so"));
        window.click (toolbarSave);
        ASSERT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return dialogShown (editorOnly, window.capture()); }));
        window.click (dialogArea.getPosition() + nameFieldInDialog);
        window.input().tapKey (XK_a, { XK_Control_L });
        typeText (window, "jazz");
        window.click (dialogArea.getPosition() + saveButtonInDialog);
        ASSERT_TRUE (waitForAlert (window).has_value());
    }

    // Nothing written, and nothing of it blocks the next editor: its alert's "OK" takes a click.
    KivHostEditorWindow::pumpPending();
    EXPECT_EQ (bytesOf (kit), before);
    KivHostEditorWindow window (*instance, display);
    ASSERT_TRUE (window.waitUntilShown());
    EXPECT_FALSE (findAlert (window.capture()).has_value()) << "the question outlived its editor";
    restoreRefusedState (*instance, vst2);
    const auto shown = waitForAlert (window);
    ASSERT_TRUE (shown.has_value());
    window.click (okButtonOf (*shown, window.getEditor()->getLocalBounds()));
    EXPECT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return ! findAlert (window.capture()).has_value(); }))
        << "the editor is blocked";
    EXPECT_EQ (bytesOf (kit), before);
}

TEST_F (HostAlertsTest, Vst3KeysAnswerTheAlertAndASaveOverAFileAsksInTheEditor)
{
    expectKeysAnswerTheBoxes (false);
}

TEST_F (HostAlertsTest, Vst2KeysAnswerTheAlertAndASaveOverAFileAsksInTheEditor)
{
    expectKeysAnswerTheBoxes (true);
}

void HostAlertsTest::expectTabsKeepTheKeysOfTheAlertOverTheChooser (bool vst2)
{
    const auto folder = saveFolderWithAKit ("tabbed");
    const auto kit = folder.getChildFile ("jazz.kivbeat");
    const auto before = bytesOf (kit);

    auto instance = freshInstance (vst2);
    ASSERT_NE (instance, nullptr);
    KivHostEditorWindow window (*instance, display);
    showWithTheKeyboard (window);

    if (HasFatalFailure())
        return;

    // "jazz" typed into the chooser: Return reaching it would ask about replacing jazz.kivbeat.
    const auto editorOnly = window.capture();
    window.click (toolbarSave);
    ASSERT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return dialogShown (editorOnly, window.capture()); }))
        << "no save dialog";
    window.click (dialogArea.getPosition() + nameFieldInDialog);
    window.input().tapKey (XK_a, { XK_Control_L });
    typeText (window, "jazz");

    // The first alert is told straight to the plug-in, the click and keys come through the X
    // server: the name is in the field before it comes, or the keys would reach the alert.
    ASSERT_TRUE (waitForJazzInTheField (window)) << "the name typed never showed in the field";

    struct Run { int tabs; bool shift; unsigned long answer; };
    const Run runs[] { { 2, false, XK_Return }, { 3, false, XK_Escape }, { 2, true, XK_Return }, { 5, false, XK_Escape }, { 4, true, XK_Escape } };

    for (const auto& run : runs)
    {
        SCOPED_TRACE (juce::String (run.tabs) + (run.shift ? " shift-Tabs, " : " Tabs, ") + (run.answer == XK_Return ? "Return" : "Escape"));
        restoreRefusedState (*instance, vst2);
        const auto shown = waitForAlert (window);
        ASSERT_TRUE (shown.has_value()) << "the alert is hidden";

        for (int i = 0; i < run.tabs; ++i)
        {
            if (run.shift)
                window.typeKey (XK_Tab, { XK_Shift_L }, dialogArea.getCentre());
            else
                window.typeKey (XK_Tab, {}, dialogArea.getCentre());
        }

        window.typeKey (run.answer, {}, dialogArea.getCentre());
        const auto alertGone = [&] { return ! findAlert (window.capture()).has_value(); };
        EXPECT_TRUE (KivHostEditorWindow::pumpUntil (alertGone)) << "the key did not answer the alert";

        // Should it still be up, "OK" closes it: each run is seen on its own.
        if (! alertGone())
        {
            window.click (okButtonOf (*shown, window.getEditor()->getLocalBounds()));
            ASSERT_TRUE (KivHostEditorWindow::pumpUntil (alertGone));
        }

        EXPECT_TRUE (dialogShown (editorOnly, window.capture())) << "the chooser beneath was answered";
        EXPECT_FALSE (findAlert (window.capture()).has_value()) << "a question about jazz.kivbeat came";
        EXPECT_EQ (bytesOf (kit), before);
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    }

    // The name field has the keys again with "jazz" and the caret after it, as before the alerts:
    // "x" goes on the name (taken back with its text selected, "x" would replace it), and Return
    // there saves the kit under the name typed.
    typeText (window, "x");
    window.typeKey (XK_Return, {}, dialogArea.getCentre());
    const auto typed = folder.getChildFile ("jazzx.kivbeat");
    EXPECT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return typed.existsAsFile(); }))
        << "not saved as jazzx.kivbeat; x.kivbeat " << (folder.getChildFile ("x.kivbeat").existsAsFile() ? "was" : "neither");
    EXPECT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return KivShownChooser::find (window.capture()).isEmpty(); }))
        << "the save left the chooser open";

    if (! KivShownChooser::find (window.capture()).isEmpty())
        EXPECT_TRUE (KivShownChooser::cancel (window));

    EXPECT_EQ (bytesOf (kit), before);
}

void HostAlertsTest::expectEscapeCancelsTheChooserWhereverItsFocusIs (bool vst2)
{
    const auto folder = saveFolderWithAKit ("escaped");
    const auto kit = folder.getChildFile ("jazz.kivbeat");
    const auto before = bytesOf (kit);

    auto instance = freshInstance (vst2);
    ASSERT_NE (instance, nullptr);
    KivHostEditorWindow window (*instance, display);
    showWithTheKeyboard (window);

    if (HasFatalFailure())
        return;

    // Where the focus is when Escape comes: nowhere clicked yet, the name field with "new kit"
    // typed (Return there would save it), an empty spot of the file list.
    struct Place { const char* what; std::optional<juce::Point<int>> click; const char* typed; };
    const Place places[] { { "as it opens", std::nullopt, nullptr },
                           { "in the name field", nameFieldInDialog, "newkit" },
                           { "in the file list", juce::Point<int> { 300, 300 }, nullptr } };

    for (const auto& place : places)
    {
        SCOPED_TRACE (place.what);
        ASSERT_TRUE (KivShownChooser::open (window)) << "no save dialog";

        if (place.click.has_value())
            window.click (dialogArea.getPosition() + *place.click);

        if (place.typed != nullptr)
        {
            window.input().tapKey (XK_a, { XK_Control_L });
            typeText (window, place.typed);
        }

        window.typeKey (XK_Escape, {}, dialogArea.getCentre());
        const auto closed = KivHostEditorWindow::pumpUntil ([&] { return KivShownChooser::find (window.capture()).isEmpty(); });
        EXPECT_TRUE (closed) << "Escape left the chooser open";

        if (! closed)
            ASSERT_TRUE (KivShownChooser::cancel (window));

        EXPECT_EQ (bytesOf (kit), before);
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "Escape saved";
    }
}

TEST_F (HostAlertsTest, Vst3EscapeCancelsTheChooserWhereverItsFocusIs)
{
    expectEscapeCancelsTheChooserWhereverItsFocusIs (false);
}

TEST_F (HostAlertsTest, Vst2EscapeCancelsTheChooserWhereverItsFocusIs)
{
    expectEscapeCancelsTheChooserWhereverItsFocusIs (true);
}

TEST_F (HostAlertsTest, Vst3TabsLeaveTheAlertOverTheChooserItsReturnAndEscape)
{
    expectTabsKeepTheKeysOfTheAlertOverTheChooser (false);
}

TEST_F (HostAlertsTest, Vst2TabsLeaveTheAlertOverTheChooserItsReturnAndEscape)
{
    expectTabsKeepTheKeysOfTheAlertOverTheChooser (true);
}

// ---------------------------------------------------------------------------------------------
// The editor's boxes (the "Save preset." chooser, the question before a save replaces a file, the
// "Make chromatic" dialog, an alert) open when the host closes the editor or removes the plug-in:
// the editor goes with the host's close call, the box with it, nothing is written, nothing errs on
// the X server (a GTK host ends on the first X error) and the editor opens again whole. JUCE's
// VST2 wrapper, asked to close while a component of the plug-in is modal, only ends that
// component and deletes the editor later, in a window the host has destroyed meanwhile.

namespace
{
    juce::String nameOf (EditorBox box)
    {
        switch (box)
        {
            case EditorBox::saveChooser:       return "the save chooser";
            case EditorBox::overwriteQuestion: return "the overwrite question";
            case EditorBox::makeChromatic:     return "Make chromatic";
            case EditorBox::alert:             return "an alert";
        }

        return {};
    }

    juce::String formatName (bool vst2) { return vst2 ? "VST2" : "VST3"; }

    // Pad 1, the current pad of a fresh kit (the make-chromatic dialog makes its start pad the
    // current one: any other would show selected after a reopen), bottom left in the grid. Its
    // menu opens where it was clicked; the rows of "Color..." and "Make chromatic..." come under
    // the swatches, 21 apart. The dialog lies over the grid (logical 173, 20, 689 x 732 of it;
    // the grid at 352, 40).
    const juce::Point<int> padOneInTheGrid { 420, 740 };
    const juce::Rectangle<int> colourItemRow { 4, 46, 150, 12 };
    const juce::Rectangle<int> makeChromaticItemRow { 4, 67, 150, 12 };
    const juce::Rectangle<int> chromaticDialogArea { 525, 60, 689, 732 };

    std::map<juce::String, juce::MemoryBlock> filesIn (const juce::File& folder)
    {
        std::map<juce::String, juce::MemoryBlock> files;

        for (const auto& file : folder.findChildFiles (juce::File::findFiles, true))
            files[file.getRelativePathFrom (folder)] = bytesOf (file);

        return files;
    }

    juce::String namesOf (const std::map<juce::String, juce::MemoryBlock>& files)
    {
        juce::StringArray names;

        for (const auto& [name, bytes] : files)
            names.add (name + " (" + juce::String ((int) bytes.getSize()) + " bytes)");

        return names.joinIntoString (", ");
    }

    // Whether most of the area differs from the picture taken before a box opened.
    bool areaChanged (const juce::Image& before, const juce::Image& now, juce::Rectangle<int> area)
    {
        if (! now.isValid() || now.getBounds() != before.getBounds())
            return false;

        int differing = 0, looked = 0;

        for (int y = area.getY(); y < area.getBottom(); y += 4)
            for (int x = area.getX(); x < area.getRight(); x += 4, ++looked)
                differing += before.getPixelAt (x, y) == now.getPixelAt (x, y) ? 0 : 1;

        return differing > looked / 2;
    }

    // Whether the editor (or its menu) has drawn all of its window: a window not drawn yet shows
    // black, as JUCE's VST2 wrapper fills what the editor does not cover, which the editor's own
    // background never is (its right column and bottom row show it first after a resize).
    bool drawnToItsEdges (const juce::Image& picture)
    {
        if (! picture.isValid())
            return false;

        for (int y = 0; y < picture.getHeight(); ++y)
            if (picture.getPixelAt (picture.getWidth() - 1, y) == juce::Colours::black)
                return false;

        for (int x = 0; x < picture.getWidth(); ++x)
            if (picture.getPixelAt (x, picture.getHeight() - 1) == juce::Colours::black)
                return false;

        return true;
    }

    // The editor as it shows once it has drawn all of its window and stopped drawing: two
    // pictures in a row the same.
    juce::Image settledPicture (KivHostEditorWindow& window)
    {
        juce::Image last;
        KivHostEditorWindow::pumpUntil ([&]
        {
            auto now = window.capture();
            const auto same = drawnToItsEdges (now) && last.isValid() && now.getBounds() == last.getBounds()
                              && looksTheSame (now, last);
            last = now;
            return same;
        });
        return last;
    }
}

bool HostAlertsTest::openBox (KivHostEditorWindow& window, juce::AudioPluginInstance& instance, bool vst2, EditorBox box)
{
    switch (box)
    {
        case EditorBox::saveChooser:
            return KivShownChooser::open (window);

        case EditorBox::overwriteQuestion:
        {
            if (! KivShownChooser::open (window))
                return false;

            window.click (dialogArea.getPosition() + nameFieldInDialog);
            window.input().tapKey (XK_a, { XK_Control_L });
            typeText (window, "jazz");
            window.click (dialogArea.getPosition() + saveButtonInDialog);
            return waitForAlert (window).has_value();
        }

        case EditorBox::makeChromatic:
        {
            // The keys below go where the keyboard is: the plug-in's window, given it by a click.
            const auto before = window.capture();
            window.click (header);

            if (! KivHostEditorWindow::pumpUntil ([&] { return window.pluginHasKeyboardFocus(); }))
            {
                ADD_FAILURE() << "the editor did not take the keyboard";
                return false;
            }

            const auto shownBefore = window.desktopWindows();
            window.input().click (window.pluginWindow(), padOneInTheGrid.x, padOneInTheGrid.y, 3);

            // The pad's menu: a window of the plug-in's own on the desktop.
            ::Window menu = 0;

            if (! KivHostEditorWindow::pumpUntil ([&]
                {
                    for (const auto shown : window.desktopWindows())
                        if (std::find (shownBefore.begin(), shownBefore.end(), shown) == shownBefore.end() && display.isViewable (shown))
                            menu = shown;

                    return menu != 0;
                }))
            {
                ADD_FAILURE() << "no pad menu";
                return false;
            }

            // JUCE's menu follows the pointer on a timer and takes a click only once it has been
            // open a while; its keys act at once. Down lights the swatches (which show no light),
            // then "Color...", then "Make chromatic..."; Return chooses the lit item.
            juce::Image unlit;

            if (! KivHostEditorWindow::pumpUntil ([&] { return drawnToItsEdges (unlit = display.capture (menu)); }))
            {
                ADD_FAILURE() << "the pad menu is not drawn";
                return false;
            }

            const auto lit = [&] (juce::Rectangle<int> row) { return areaChanged (unlit, display.capture (menu), row); };
            window.input().tapKey (XK_Down);
            window.input().tapKey (XK_Down);

            if (! KivHostEditorWindow::pumpUntil ([&] { return lit (colourItemRow) || lit (makeChromaticItemRow); }))
            {
                ADD_FAILURE() << "Down lit no item of the pad menu";
                return false;
            }

            if (! lit (makeChromaticItemRow))
                window.input().tapKey (XK_Down);

            if (! KivHostEditorWindow::pumpUntil ([&] { return lit (makeChromaticItemRow); }))
            {
                ADD_FAILURE() << "\"Make chromatic...\" is not lit";
                return false;
            }

            window.input().tapKey (XK_Return);
            return KivHostEditorWindow::pumpUntil ([&]
            {
                const auto desktop = window.desktopWindows();
                return std::find (desktop.begin(), desktop.end(), menu) == desktop.end()
                       && areaChanged (before, window.capture(), chromaticDialogArea);
            });
        }

        case EditorBox::alert:
            restoreRefusedState (instance, vst2);
            return waitForAlert (window).has_value();
    }

    return false;
}

void HostAlertsTest::expectEachBoxGoesWithTheEditor (bool vst2)
{
    const auto folder = saveFolderWithAKit();
    const auto filesBefore = filesIn (folder);

    auto instance = freshInstance (vst2);
    ASSERT_NE (instance, nullptr);

    // The editor as a fresh one shows, and the X errors from the moment it first showed.
    juce::Image fresh;
    std::optional<KivXErrorCount> errors;

    {
        // Compared with the pointer away from them, the editors show no hover.
        KivHostEditorWindow::restPointerOffEditors (display);
        KivHostEditorWindow first (*instance, display);
        ASSERT_TRUE (first.waitUntilShown());
        ASSERT_EQ (first.resizeFromHost (1400, 1002).toString(), "0 0 1400 1002");
        errors.emplace (display);
        fresh = settledPicture (first);
        ASSERT_TRUE (fresh.isValid());
        KivHostCallDeadline::run ("closing the first " + formatName (vst2) + " editor", [&] { first.close(); });
    }

    int seen = 0;
    const auto expectNoNewErrors = [&] (const juce::String& when)
    {
        const auto now = errors->count();
        EXPECT_EQ (now - seen, 0) << "X errors " << when << ":\n" << errors->describe (seen);
        seen = now;
    };

    expectNoNewErrors ("closing the first editor");

    for (const auto box : { EditorBox::saveChooser, EditorBox::overwriteQuestion, EditorBox::makeChromatic, EditorBox::alert })
    {
        const auto what = nameOf (box) + " open in the " + formatName (vst2) + " editor";
        SCOPED_TRACE (what.toStdString());

        auto window = std::make_unique<KivHostEditorWindow> (*instance, display);
        ASSERT_TRUE (window->waitUntilShown());
        errors->takeBack();
        ASSERT_EQ (window->getEditor()->getLocalBounds().toString(), "0 0 1400 1002");
        ASSERT_TRUE (openBox (*window, *instance, vst2, box)) << nameOf (box) << " did not show";
        expectNoNewErrors ("opening " + nameOf (box));

        // The pointer off the editor, so that the one opened next shows no hover of a click here.
        KivHostEditorWindow::restPointerOffEditors (display);

        // The host's close call: the plug-in's window is gone from the host's when it returns.
        int windowsLeft = -1;
        KivHostCallDeadline::run ("closing the editor with " + what, [&] { windowsLeft = window->close(); });
        EXPECT_EQ (windowsLeft, 0) << "the plug-in's editor outlived the host's close: its X window was still in the host's";
        EXPECT_EQ (instance->getActiveEditor(), nullptr);
        KivHostCallDeadline::run ("the host's loop after closing the editor with " + what, [&] { window.reset(); });
        expectNoNewErrors ("closing the editor with " + what);
        EXPECT_EQ (filesIn (folder), filesBefore) << "written: " << namesOf (filesIn (folder));

        // Opened again: whole, as a fresh editor shows (an alert not read yet shows again).
        KivHostEditorWindow reopened (*instance, display);
        ASSERT_TRUE (reopened.waitUntilShown());
        errors->takeBack();
        expectNoNewErrors ("reopening the editor closed with " + what);
        EXPECT_EQ (reopened.getEditor()->getLocalBounds().toString(), "0 0 1400 1002");

        if (box == EditorBox::alert)
        {
            const auto shown = waitForAlert (reopened);
            ASSERT_TRUE (shown.has_value()) << "the alert closed with the editor is lost";
            reopened.click (okButtonOf (*shown, reopened.getEditor()->getLocalBounds()));
            ASSERT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return ! findAlert (reopened.capture()).has_value(); }));
            KivHostEditorWindow::restPointerOffEditors (display);
        }

        EXPECT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return looksTheSame (reopened.capture(), fresh); }))
            << "the reopened editor does not show as a fresh one does";
        reopened.keepPicture ("reopened-after-closing-with-" + juce::String (nameOf (box)).replaceCharacter (' ', '-')
                              + "-" + formatName (vst2).toLowerCase());
        KivHostCallDeadline::run ("closing the reopened editor", [&]
        {
            EXPECT_EQ (reopened.close(), 0) << "the plug-in's editor outlived the host's close";
        });
        expectNoNewErrors ("closing the reopened editor");
    }

    // Unloaded: the instance deleted as a host removes the plug-in.
    KivHostCallDeadline::run ("unloading the " + formatName (vst2) + " plug-in", [&] { instance.reset(); });
    expectNoNewErrors ("unloading the plug-in");
    EXPECT_EQ (filesIn (folder), filesBefore) << "written: " << namesOf (filesIn (folder));
}

TEST_F (HostAlertsTest, Vst3EachBoxOpenWhenTheHostClosesTheEditorGoesWithItAndTheEditorReopensWhole)
{
    expectEachBoxGoesWithTheEditor (false);
}

TEST_F (HostAlertsTest, Vst2EachBoxOpenWhenTheHostClosesTheEditorGoesWithItAndTheEditorReopensWhole)
{
    expectEachBoxGoesWithTheEditor (true);
}

// A host removing the plug-in closes the editor's window and deletes the instance at once, the
// host's loop not turning between. Ten removals a module: an editor left behind by the close has
// crashed the host on a later unload about once in ten (its repaint timer running on after it).
void HostAlertsTest::expectUnloadedAtOnceWithASaveBoxOpen (bool vst2)
{
    const auto folder = saveFolderWithAKit();
    const auto filesBefore = filesIn (folder);
    plugin.reset();

    for (int removal = 0; removal < 10; ++removal)
    {
        const auto box = removal % 2 == 0 ? EditorBox::saveChooser : EditorBox::overwriteQuestion;
        const auto what = formatName (vst2) + " plug-in with " + nameOf (box) + " open, removal " + juce::String (removal + 1);
        SCOPED_TRACE (what.toStdString());

        auto instance = vst2 ? createVst2Instance() : createInstance();
        ASSERT_NE (instance, nullptr);
        auto window = std::make_unique<KivHostEditorWindow> (*instance, display);
        ASSERT_TRUE (window->waitUntilShown());
        ASSERT_EQ (window->resizeFromHost (1400, 1002).toString(), "0 0 1400 1002");
        KivXErrorCount errors (display);
        ASSERT_TRUE (openBox (*window, *instance, vst2, box)) << nameOf (box) << " did not show";

        KivHostCallDeadline::run ("closing the editor of the " + what, [&] { window->close(); });
        KivHostCallDeadline::run ("deleting the " + what + " right after closing its editor", [&] { instance.reset(); });
        KivHostCallDeadline::run ("the host's loop after removing the " + what, [&] { window.reset(); });

        EXPECT_EQ (errors.count(), 0) << "X errors removing the " << what << ":\n" << errors.describe();
        EXPECT_EQ (filesIn (folder), filesBefore) << "written: " << namesOf (filesIn (folder));
    }
}

TEST_F (HostAlertsTest, Vst3RemovedAtOnceWithTheSaveChooserOrTheQuestionOpenTenTimesErrsOnNothing)
{
    expectUnloadedAtOnceWithASaveBoxOpen (false);
}

TEST_F (HostAlertsTest, Vst2RemovedAtOnceWithTheSaveChooserOrTheQuestionOpenTenTimesErrsOnNothing)
{
    expectUnloadedAtOnceWithASaveBoxOpen (true);
}

// ---------------------------------------------------------------------------------------------
// A problem told while another program has the keyboard (the host's own window, where the user
// works with the editor open beside it) leaves the keyboard there: the box shows, but the keys the
// user types go on to that program. A click on the box gives it the keys, and its keys close it.

namespace
{
    void expectAnAlertLeavesTheKeyboardWithAnotherProgram (juce::AudioPluginInstance& instance, bool vst2,
                                                            XvfbTestDisplay& display)
    {
        KivHostEditorWindow window (instance, display);
        ASSERT_TRUE (window.waitUntilShown());
        // Beside the editor, which is at the screen's top left.
        XOtherProgramWindow host (display.get(), window.getEditor()->getWidth() + 100, 0, 400, 300);

        // The first time the editor never had the keyboard; after that it had it (the click on the
        // box) until the user went back to the other program.
        for (const auto key : { XK_Return, XK_Escape, XK_space })
        {
            SCOPED_TRACE (juce::String::toHexString ((int) key).toStdString());
            host.takeKeyboardFocus();
            ASSERT_FALSE (window.pluginHasKeyboardFocus());

            restoreRefusedState (instance, vst2);
            const auto shown = waitForAlert (window);
            ASSERT_TRUE (shown.has_value());
            EXPECT_TRUE (host.hasKeyboardFocus()) << "the alert took the keyboard";
            EXPECT_FALSE (window.pluginHasKeyboardFocus());

            // The other program's Space bar (a transport's), typed with the pointer over the editor.
            const auto keysBefore = host.keysReceived();
            window.typeKey (XK_space, {}, shown->icon.getCentre());
            EXPECT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return host.keysReceived() > keysBefore; }))
                << "the key went elsewhere";
            EXPECT_TRUE (findAlert (window.capture()).has_value()) << "the other program's key closed the alert";

            // A click on the box (on its icon, beside the text) gives it the keys.
            window.click (shown->icon.getCentre());
            ASSERT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return window.pluginHasKeyboardFocus(); }));
            window.typeKey (key, {}, shown->icon.getCentre());
            EXPECT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return ! findAlert (window.capture()).has_value(); }))
                << "the key did not close the alert";
            EXPECT_EQ (host.keysReceived(), keysBefore + 1);
        }
    }
}

TEST_F (HostAlertsTest, Vst3AnAlertLeavesTheKeyboardWithAnotherProgramUntilItIsClicked)
{
    expectAnAlertLeavesTheKeyboardWithAnotherProgram (*plugin, false, display);
}

TEST_F (HostAlertsTest, Vst2AnAlertLeavesTheKeyboardWithAnotherProgramUntilItIsClicked)
{
    auto vst2 = createVst2Instance();
    ASSERT_NE (vst2, nullptr);
    expectAnAlertLeavesTheKeyboardWithAnotherProgram (*vst2, true, display);
}

// ---------------------------------------------------------------------------------------------
// The VST3 and the VST2 editors open in one host: each module runs on a JUCE of its own, with its
// own X connection, and neither hears of the other's windows. An alert that comes to one editor
// after a menu of its own was clicked and went (its JUCE then counts the process as in front, and
// its focus as lent to that menu) while the user types in the other's save chooser leaves the keys
// there: the letter and the Return typed next save the kit under the name typed, and the alert
// stays up.

namespace
{
    struct TwoModulesCase
    {
        const char* what;
        bool alertInVst2;
    };
}

void HostAlertsTest::openAndCloseThePadMenu (KivHostEditorWindow& window)
{
    window.click (header);
    ASSERT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return window.pluginHasKeyboardFocus(); }));
    const auto shownBefore = window.desktopWindows();
    window.input().click (window.pluginWindow(), padOneInTheGrid.x, padOneInTheGrid.y, 3);
    ::Window menu = 0;
    ASSERT_TRUE (KivHostEditorWindow::pumpUntil ([&]
    {
        for (const auto shown : window.desktopWindows())
            if (std::find (shownBefore.begin(), shownBefore.end(), shown) == shownBefore.end() && display.isViewable (shown))
                menu = shown;

        return menu != 0;
    })) << "no pad menu";

    window.input().click (menu, 2, 2);
    window.input().tapKey (XK_Escape);
    ASSERT_TRUE (KivHostEditorWindow::pumpUntil ([&]
    {
        const auto desktop = window.desktopWindows();
        return std::find (desktop.begin(), desktop.end(), menu) == desktop.end();
    })) << "the pad menu stayed";
    ASSERT_FALSE (window.pluginHasKeyboardFocus());
}

TEST_F (HostAlertsTest, AnAlertInOneModulesEditorLeavesTheKeysWithTheOtherModulesChooser)
{
    const TwoModulesCase cases[] { { "the alert in the VST3, the name typed in the VST2", false },
                                   { "the alert in the VST2, the name typed in the VST3", true } };
    plugin.reset();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto folder = saveFolderWithAKit (c.alertInVst2 ? "two-vst3" : "two-vst2");
        const auto kit = folder.getChildFile ("jazz.kivbeat");
        const auto before = bytesOf (kit);

        // Made once the settings name the folder: an instance reads them when it is made.
        auto vst3 = createInstance();
        auto vst2 = createVst2Instance();
        ASSERT_NE (vst3, nullptr);
        ASSERT_NE (vst2, nullptr);
        auto& alerting = c.alertInVst2 ? *vst2 : *vst3;
        auto& typing = c.alertInVst2 ? *vst3 : *vst2;

        // One editor above the other on the screen (1400 x 1002 each, the screen 2560 x 2048).
        KivHostEditorWindow alertWindow (alerting, display);
        KivHostEditorWindow typingWindow (typing, display);
        showWithTheKeyboard (typingWindow);
        ASSERT_TRUE (typingWindow.moveTo ({ 0, 1040 }));
        showWithTheKeyboard (alertWindow);

        if (HasFatalFailure())
            return;

        // The other module's save chooser.
        const auto editorOnly = typingWindow.capture();
        typingWindow.click (toolbarSave);
        ASSERT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return dialogShown (editorOnly, typingWindow.capture()); }))
            << "no save dialog";

        openAndCloseThePadMenu (alertWindow);

        if (HasFatalFailure())
            return;

        // "jazz" typed into the other module's chooser. The first click gives its window the
        // window system's focus, and its JUCE reads that only afterwards, handing its focus back
        // to what had it before (the chooser): the second reaches the name field after that.
        typingWindow.click (dialogArea.getPosition() + nameFieldInDialog);
        ASSERT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return typingWindow.pluginHasKeyboardFocus(); }));
        typingWindow.click (dialogArea.getPosition() + nameFieldInDialog);
        typingWindow.input().tapKey (XK_a, { XK_Control_L });
        typeText (typingWindow, "jazz");
        ASSERT_TRUE (waitForJazzInTheField (typingWindow)) << "the name typed never showed in the field";

        restoreRefusedState (alerting, c.alertInVst2);
        const auto shown = waitForAlert (alertWindow);
        ASSERT_TRUE (shown.has_value());
        EXPECT_TRUE (typingWindow.pluginHasKeyboardFocus()) << "the alert took the window system's focus";

        typeText (typingWindow, "x");
        typingWindow.typeKey (XK_Return, {}, dialogArea.getCentre());
        const auto typed = folder.getChildFile ("jazzx.kivbeat");
        EXPECT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return typed.existsAsFile(); }))
            << "not saved as jazzx.kivbeat: the keys went elsewhere";
        EXPECT_TRUE (findAlert (alertWindow.capture()).has_value()) << "the keys typed in the chooser closed the alert";
        EXPECT_EQ (bytesOf (kit), before);

        if (const auto left = findAlert (alertWindow.capture()))
        {
            alertWindow.click (okButtonOf (*left, alertWindow.getEditor()->getLocalBounds()));
            EXPECT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return ! findAlert (alertWindow.capture()).has_value(); }));
        }

        if (! KivShownChooser::find (typingWindow.capture()).isEmpty())
            EXPECT_TRUE (KivShownChooser::cancel (typingWindow));
    }
}

// Under a window manager the focus a closed menu leaves goes to the host's window that holds the
// editor (its top-level, or the frame the editor is embedded in): a window of another X client,
// but one the editor lies inside. An alert that comes then takes the keys, as it does when the
// focus went to no window: Return answers it. The VST2's editor shows it: JUCE's VST3 hosting
// embeds its editor by XEmbed and hands the focus its window gets straight on to the editor.
TEST_F (HostAlertsTest, AnAlertAfterThePadMenuTakesTheKeysFromTheHostWindowHoldingTheEditor)
{
    auto instance = freshInstance (true);
    ASSERT_NE (instance, nullptr);
    KivHostEditorWindow window (*instance, display);
    showWithTheKeyboard (window);
    openAndCloseThePadMenu (window);

    if (HasFatalFailure())
        return;

    // Where a window manager puts the focus once the menu went: the host's top-level.
    display.focusAsClicked (window.hostWindow());
    KivHostEditorWindow::pumpPending();
    ASSERT_FALSE (window.pluginHasKeyboardFocus());

    restoreRefusedState (*instance, true);
    const auto shown = waitForAlert (window);
    ASSERT_TRUE (shown.has_value());
    ASSERT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return window.pluginHasKeyboardFocus(); }))
        << "the alert left the keys with the host's window";

    window.typeKey (XK_Return, {}, shown->icon.getCentre());
    EXPECT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return ! findAlert (window.capture()).has_value(); }))
        << "Return did not answer the alert";

    if (const auto left = findAlert (window.capture()))
    {
        window.click (okButtonOf (*left, window.getEditor()->getLocalBounds()));
        EXPECT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return ! findAlert (window.capture()).has_value(); }));
    }
}
