#include "editor/shell/platform/KivBoundedRandom.h"
#include "editor/shell/platform/KivDesktopOpener.h"
#include "editor/shell/platform/KivExternalDrag.h"
#include "editor/shell/platform/KivFileChooser.h"
#include "editor/shell/platform/KivInEditorFileDialog.h"
#include "support/ActionMessageLog.h"
#include "support/KivDialogStandIns.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
    // Runs the message loop until the condition holds, with the shared generous deadline.
    bool waitFor (const std::function<bool()>& condition)
    {
        return ActionMessageLog::runUntil (condition);
    }
}

TEST (KivFileChoosers, TestsAnswerLikeADialogWithTheAskedExtensionAppended)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    juce::Array<KivFileChooserRequest> asked;
    // The answerer stands in for a dialog: it records each request and returns two files, one
    // without an extension and one whose extension differs only in case.
    KivFileChoosers::ScopedAnswerer answerer ([&] (const KivFileChooserRequest& request)
    {
        asked.add (request);
        return juce::Array<juce::File> { home.getChildFile ("My Kit"), home.getChildFile ("other.KIVBEAT") };
    });

    auto chooser = KivFileChoosers::create();
    KivFileChooserRequest request;
    request.title = "Save preset";
    request.requiredExtension = ".kivbeat";

    juce::Array<juce::File> answer;
    bool answered = false;
    // The callback must not run inside launch; it runs later from the message loop, which waitFor
    // drives.
    chooser->launch (request, [&] (const juce::Array<juce::File>& files) { answer = files; answered = true; });

    EXPECT_FALSE (answered) << "the answer comes later, as from a dialog";
    ASSERT_TRUE (waitFor ([&] { return answered; }));
    ASSERT_EQ (answer.size(), 2);
    EXPECT_EQ (answer[0].getFileName(), "My Kit.kivbeat");
    EXPECT_EQ (answer[1].getFileName(), "other.KIVBEAT") << "an extension present in any case is kept";
    EXPECT_EQ (asked[0].title, "Save preset");
}

TEST (KivFileChoosers, ADestroyedOrRelaunchedChooserDropsItsStaleAnswer)
{
    int answers = 0;
    KivFileChoosers::ScopedAnswerer answerer ([] (const KivFileChooserRequest&) { return juce::Array<juce::File> { juce::File ("/tmp") }; });

    auto chooser = KivFileChoosers::create();
    // A second launch on the same chooser replaces the first, whose answer (adding 10) must never
    // arrive; only the later one adds 1.
    chooser->launch (KivFileChooserRequest::directory ({}), [&] (const juce::Array<juce::File>&) { answers += 10; });
    chooser->launch (KivFileChooserRequest::directory ({}), [&] (const juce::Array<juce::File>&) { ++answers; });
    ASSERT_TRUE (waitFor ([&] { return answers > 0; }));

    // A chooser destroyed before its answer is delivered must drop it: after deliverPending runs
    // the queued messages, the 100 is still missing, so the total stays 1.
    auto gone = KivFileChoosers::create();
    gone->launch (KivFileChooserRequest::directory ({}), [&] (const juce::Array<juce::File>&) { answers += 100; });
    gone.reset();
    ActionMessageLog::deliverPending();

    EXPECT_EQ (answers, 1);
}

// Where the machine has a system file dialog (zenity here, a stand-in), a save whose extension the
// product appends still opens the editor's own dialog: zenity would ask before overwriting the
// name as typed ("Kit") and let the save replace "Kit.kivbeat" unasked. An open that asks for the
// system's dialog gets it.
TEST (KivSystemFileDialog, ASaveThatAppendsItsExtensionOpensInTheEditorWhereTheSystemHasADialog)
{
    KivDialogStandIns standIns (KivDialogStandIns::Desktop::zenityOnly);
    const auto chosen = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("chosen.kivbeatpad");

    // A desktop window with a child panel stands for the editor's window; the request's parent is
    // the panel, and the dialog must land inside the window that holds it.
    juce::Component window;
    window.setSize (900, 700);
    window.addToDesktop (0);
    window.setVisible (true);
    juce::Component panel;
    window.addAndMakeVisible (panel);
    panel.setBounds (10, 10, 100, 100);

    auto chooser = KivFileChoosers::create();
    KivFileChooserRequest save;
    save.title = "Save Pad";
    save.flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                 | juce::FileBrowserComponent::warnAboutOverwriting;
    save.requiredExtension = ".kivbeatpad";
    save.nativeDialog = true;
    save.parent = &panel;
    chooser->launch (save, [] (const juce::Array<juce::File>&) {});

    auto* dialog = KivInEditorFileDialog::findOpen();
    ASSERT_NE (dialog, nullptr) << "the save went to the system's dialog";
    EXPECT_TRUE (window.isParentOf (dialog)) << "inside the editor's window";
    EXPECT_EQ (dialog->getName(), "Save Pad");
    EXPECT_TRUE (standIns.started().empty());
    // Hidden, so that the open request that follows must find no open in-editor dialog of its own.
    dialog->setVisible (false);

    KivFileChooserRequest open;
    open.title = "Open Pad";
    open.nativeDialog = true;
    open.parent = &panel;
    juce::Array<juce::File> answer;
    chooser->launch (open, [&] (const juce::Array<juce::File>& files) { answer = files; });
    EXPECT_EQ (KivInEditorFileDialog::findOpen(), nullptr);
    ASSERT_TRUE (waitFor ([&] { return standIns.started().size() == 1; })) << "the system's dialog never started";
    const auto args = standIns.started()[0].arguments;
    EXPECT_NE (std::find (args.begin(), args.end(), "--title=Open Pad"), args.end());

    standIns.answer (0, chosen.getFullPathName().toStdString() + "\n");
    ASSERT_TRUE (waitFor ([&] { return ! answer.isEmpty(); })) << "the system's dialog never answered";
    EXPECT_EQ (answer[0], chosen);

    // Destroying the chooser and waiting lets the hidden dialog go; the result of the wait is not
    // checked.
    chooser.reset();
    waitFor ([] { return KivInEditorFileDialog::findOpen() == nullptr; });
}

TEST (KivFileChoosers, DirectoryRequestIsJucesOwnFolderPicker)
{
    // A directory request uses JUCE's own browser rather than the system dialog, with no file
    // patterns, and selects folders but not files.
    const auto request = KivFileChooserRequest::directory (juce::File ("/tmp"));
    EXPECT_EQ (request.title, "Please choose directory");
    EXPECT_EQ (request.startFolder, juce::File ("/tmp"));
    EXPECT_TRUE (request.patterns.isEmpty());
    EXPECT_FALSE (request.nativeDialog);
    EXPECT_NE (request.flags & juce::FileBrowserComponent::canSelectDirectories, 0);
    EXPECT_EQ (request.flags & juce::FileBrowserComponent::canSelectFiles, 0);
}

TEST (KivDesktopOpener, OpensOnlyExistingFoldersAndHttpsLinks)
{
    std::vector<std::pair<KivDesktopOpener::Kind, juce::String>> opened;
    // The recorder stands in for the desktop: each accepted call is recorded with its kind and
    // target instead of starting anything.
    KivDesktopOpener::ScopedRecorder recorder ([&] (KivDesktopOpener::Kind kind, const juce::String& target)
    {
        opened.emplace_back (kind, target);
    });

    // The folder's name holds a semicolon and shell words; the recorded target must be its full
    // path unchanged.
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("kits; rm -rf ~");
    folder.createDirectory();
    const auto file = folder.getChildFile ("kit.kivbeat");
    file.replaceWithText ("x");

    // Three calls are accepted and recorded in order: the existing folder, the file's parent
    // folder for reveal, and the https link. A file, a missing folder, an empty File, a file URL
    // and a plain http link return false and record nothing.
    EXPECT_TRUE (KivDesktopOpener::openFolder (folder));
    EXPECT_TRUE (KivDesktopOpener::revealFile (file));
    EXPECT_FALSE (KivDesktopOpener::openFolder (file)) << "a file is never started";
    EXPECT_FALSE (KivDesktopOpener::openFolder (folder.getChildFile ("missing")));
    EXPECT_FALSE (KivDesktopOpener::openFolder ({}));
    EXPECT_TRUE (KivDesktopOpener::openLink (juce::URL ("https://example.org/presets.zip")));
    EXPECT_FALSE (KivDesktopOpener::openLink (juce::URL ("file:///etc/passwd")));
    EXPECT_FALSE (KivDesktopOpener::openLink (juce::URL ("http://example.org")));

    ASSERT_EQ (opened.size(), 3u);
    EXPECT_EQ (opened[0].second, folder.getFullPathName());
    EXPECT_EQ (opened[1].second, folder.getFullPathName()) << "reveal opens the parent folder";
    EXPECT_EQ (opened[2].first, KivDesktopOpener::Kind::link);
    EXPECT_EQ (opened[2].second, "https://example.org/presets.zip");
}

TEST (KivExternalDrag, EveryDragOfFilesCanBeRecorded)
{
    juce::StringArray dragged;
    bool finished = false;
    // The recorder receives the file list and a flag; the flag is ignored here.
    KivExternalDrag::ScopedRecorder recorder ([&] (const juce::StringArray& files, bool) { dragged = files; });

    // An empty list is refused, while a one-file list is recorded whole and its finished callback
    // has run by the time dragFiles returns.
    EXPECT_FALSE (KivExternalDrag::dragFiles ({}, false, nullptr));
    EXPECT_TRUE (KivExternalDrag::dragFiles ({ "/tmp/pad.wav" }, false, nullptr, [&] { finished = true; }));
    EXPECT_EQ (dragged, juce::StringArray { "/tmp/pad.wav" });
    EXPECT_TRUE (finished);
}

TEST (KivBoundedRandom, StaysInsideItsRanges)
{
    // Each of the 20000 rounds checks all three draws: next15Bit within 0 to 32767,
    // nextPositiveOffset at least 1, nextBelow(7) within 0 to 6.
    KivBoundedRandom::seed (1234);
    bool sawHigh = false;

    for (int i = 0; i < 20000; ++i)
    {
        const auto v = KivBoundedRandom::next15Bit();
        ASSERT_GE (v, 0);
        ASSERT_LE (v, 32767);
        // A draw above 30000 shows the top of the 15-bit range is reached, not just that values
        // stay low.
        sawHigh = sawHigh || v > 30000;
        ASSERT_GE (KivBoundedRandom::nextPositiveOffset(), 1);
        const auto below = KivBoundedRandom::nextBelow (7);
        ASSERT_GE (below, 0);
        ASSERT_LT (below, 7);
    }

    EXPECT_TRUE (sawHigh);
    // A bound of zero or below gives 0.
    EXPECT_EQ (KivBoundedRandom::nextBelow (0), 0);
    EXPECT_EQ (KivBoundedRandom::nextBelow (-5), 0);
}
