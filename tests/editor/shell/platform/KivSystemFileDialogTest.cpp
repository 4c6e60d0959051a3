// "Load Pad" through the desktop's own file dialog, zenity or kdialog (stand-ins that answer what
// the test says, support/KivDialogStandIns.h), as each kind of desktop picks it: the chosen pad
// loads, and the host's process is left as it was: its working folder and environment, its open
// files (the dialog holds none of them), its children (none left running, none a zombie).
#include "editor/pads/KivDrumPadsComponent.h"
#include "editor/pads/KivPadMessages.h"
#include "editor/pads/SaveSinglePad.h"
#include "editor/shell/KivSubComponent.h"
#include "editor/shell/platform/KivXDialogParent.h"
#include "model/KivConstants.h"
#include "model/KivPad.h"
#include "model/KivSampler.h"
#include "support/KivDialogStandIns.h"
#include "support/KivEditorTestRig.h"

#include <gtest/gtest.h>

#include <algorithm>


namespace
{
    using Desktop = KivDialogStandIns::Desktop;
    // The pad index that every test saves, renames and loads back; both getPadView and getPad take
    // it.
    constexpr int pad = 3;
    // The menu result that chooseLoadPad hands to the pad view's padMenuResult to pick "Load Pad".
    constexpr int loadPadItem = 6;

    juce::File home() { return juce::File::getSpecialLocation (juce::File::userHomeDirectory); }

    bool contains (const std::vector<std::string>& all, const std::string& one)
    {
        return std::find (all.begin(), all.end(), one) != all.end();
    }

    // An editor with a pad file "Pitch 01" saved from pad 3, which is then renamed; messages of the
    // pads are recorded instead of shown.
    struct EditorWithPadFile
    {
        // Saves the pad under the name "Pitch 01", then renames it "Before" in the sampler only. A
        // load that succeeds therefore shows as the name turning back to "Pitch 01". Storing the
        // file's path as currentPadPath gives the dialog its start folder, which the tests expect
        // in the dialog's arguments and working folder.
        explicit EditorWithPadFile (Desktop desktop) : standIns (desktop)
        {
            rig.openEditor (KivEditorTestRig::Layout::insideWrapper);
            padFile = home().getChildFile ("Pads").getChildFile ("Pitch 01.kivbeatpad");
            padFile.getParentDirectory().createDirectory();
            sampler().getPad (pad).name = "Pitch 01";
            EXPECT_TRUE (SaveSinglePad::writePadFile (*rig.core, pad, padFile).wasOk());
            sampler().getPad (pad).name = "Before";
            rig.core->setProperty (KivConstants::SettingsKey::currentPadPath, padFile.getFullPathName());
        }

        KivSampler& sampler() { return rig.core->getSampler(); }

        void chooseLoadPad() { rig.content().padGrid->getPadView (pad).padMenuResult (loadPadItem); }

        // The stand-in started by the n-th "Load Pad" (counting from 1).
        KivDialogStandIns::Started waitForDialog (size_t count = 1)
        {
            EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return standIns.started().size() >= count; }))
                << "no dialog program started";
            auto all = standIns.started();
            std::sort (all.begin(), all.end(), [] (auto& a, auto& b) { return a.pid < b.pid; });
            return all.size() >= count ? all[count - 1] : KivDialogStandIns::Started {};
        }

        KivDialogStandIns standIns;
        KivEditorTestRig rig;
        juce::File padFile;
        juce::StringArray messages;
        // Keeps only each message's title, which is enough to check whether any message arrived
        // and to list them on failure.
        KivPadMessages::ScopedRecorder recorder { [this] (const juce::String& title, const juce::String&) { messages.add (title); } };
    };

    std::string desktopName (Desktop desktop)
    {
        // Gives the suffix of each instantiated test's name. The return after the switch covers a
        // value outside the four enumerators.
        switch (desktop)
        {
            case Desktop::zenityOnly:    return "Zenity";
            case Desktop::kdialogOnly:   return "Kdialog";
            case Desktop::kdeWithBoth:   return "KdeWithBoth";
            case Desktop::otherWithBoth: return "OtherWithBoth";
        }

        return {};
    }

    struct KivSystemFileDialogOnEveryDesktop : public ::testing::TestWithParam<Desktop> {};
}

TEST_P (KivSystemFileDialogOnEveryDesktop, APickedPadLoadsAndTheHostIsLeftAsItWas)
{
    EditorWithPadFile editor (GetParam());
    // Snapshots taken before the dialog starts. They are compared again while the dialog runs and
    // after it has been answered.
    const auto folderBefore = KivDialogStandIns::workingFolder();
    const auto environmentBefore = KivDialogStandIns::environment();
    // The id of the top-level window that holds the editor. kdialog must get it after --attach,
    // and on every desktop the dialog reports it as windowId.
    const auto window = KivXDialogParent::windowHolding (editor.rig.topLevel());
    ASSERT_NE (window, 0u);

    editor.chooseLoadPad();
    const auto dialog = editor.waitForDialog();
    ASSERT_GT (dialog.pid, 0);

    const auto& args = dialog.arguments;
    const auto folder = editor.padFile.getParentDirectory().getFullPathName().toStdString();
    // expectedProgram says which of zenity and kdialog this desktop kind should start. Only the
    // file name of the started program is compared, not its folder.
    EXPECT_EQ (juce::File (dialog.program).getFileName().toStdString(), editor.standIns.expectedProgram());
    EXPECT_TRUE (contains (args, "--title=Open Pad"));

    if (editor.standIns.expectedProgram() == "zenity")
    {
        EXPECT_TRUE (contains (args, "--file-selection"));
        // The start folder is passed as an absolute path with a trailing slash inside the
        // --filename argument.
        EXPECT_TRUE (contains (args, "--filename=" + folder + "/")) << "the start folder, absolute";
        EXPECT_TRUE (contains (args, "--file-filter=*.kivbeatpad"));
    }
    else
    {
        // For kdialog the whole list is fixed in this order: the title, the attach to the host's
        // window, then the start folder and the filter as separate arguments.
        const std::vector<std::string> expected { "--title=Open Pad", "--attach", std::to_string (window),
                                                  "--getopenfilename", folder, "(*.kivbeatpad)" };
        EXPECT_EQ (args, expected);
    }

    EXPECT_EQ (dialog.windowId, std::to_string (window)) << "the host's window that holds the editor";
    EXPECT_EQ (dialog.descriptors, "0 1 2") << "the dialog holds none of the host's files";
    EXPECT_EQ (dialog.blockedSignals, "0000000000000000");
    EXPECT_EQ (dialog.folder, folder);
    EXPECT_EQ (KivDialogStandIns::workingFolder(), folderBefore) << "the host's working folder";
    EXPECT_EQ (KivDialogStandIns::environment(), environmentBefore) << "the host's environment";

    // Answers with 0 and, as the dialog's output, the pad file's path followed by a newline.
    editor.standIns.answer (0, editor.padFile.getFullPathName().toStdString() + "\n");
    // The load shows as the pad's name returning from "Before" to "Pitch 01".
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return editor.sampler().getPad (pad).name == "Pitch 01"; }));
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return KivDialogStandIns::isGone (dialog.pid); })) << "reaped";
    EXPECT_EQ (KivDialogStandIns::workingFolder(), folderBefore);
    EXPECT_EQ (KivDialogStandIns::environment(), environmentBefore);
    EXPECT_TRUE (editor.messages.isEmpty()) << editor.messages.joinIntoString (", ");
}

// The host may close the editor while the dialog is up: the dialog goes with it, reaped at once.
TEST_P (KivSystemFileDialogOnEveryDesktop, ClosingTheEditorEndsAndReapsTheDialog)
{
    EditorWithPadFile editor (GetParam());
    editor.chooseLoadPad();
    const auto dialog = editor.waitForDialog();
    ASSERT_GT (dialog.pid, 0);
    ASSERT_FALSE (KivDialogStandIns::isGone (dialog.pid));

    // There is no waitUntil here: by the time closeEditor returns, the dialog must already be
    // ended and reaped.
    editor.rig.closeEditor();
    EXPECT_TRUE (KivDialogStandIns::isGone (dialog.pid)) << "neither running nor a zombie";
}

INSTANTIATE_TEST_SUITE_P (Desktops, KivSystemFileDialogOnEveryDesktop,
                          ::testing::Values (Desktop::zenityOnly, Desktop::kdialogOnly, Desktop::kdeWithBoth, Desktop::otherWithBoth),
                          [] (const auto& info) { return desktopName (info.param); });

namespace
{
    // Runs only on the zenityOnly and kdialogOnly desktops, so each program is checked once.
    struct KivSystemFileDialogAnswers : public ::testing::TestWithParam<Desktop> {};
}

// Cancel changes nothing; a program that fails without answering (no display, say) gives way to the
// editor's own dialog; a second "Load Pad" replaces the first dialog; a name that is not UTF-8 is
// told, never dropped in silence.
TEST_P (KivSystemFileDialogAnswers, EveryAnswerIsHeard)
{
    EditorWithPadFile editor (GetParam());

    editor.chooseLoadPad();
    const auto cancelled = editor.waitForDialog (1);
    // Answering 1 with no output stands for Cancel. The pad keeps "Before" and no other file
    // dialog opens.
    editor.standIns.answer (1, "");
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return KivDialogStandIns::isGone (cancelled.pid); }));
    // Runs whatever the finished dialog posted, so the checks below see its effect rather than a
    // pending one.
    KivEditorTestRig::deliverPending();
    EXPECT_EQ (editor.sampler().getPad (pad).name, "Before") << "Cancel";
    EXPECT_EQ (KivEditorTestRig::openFileDialog(), nullptr) << "Cancel opens nothing else";

    editor.chooseLoadPad();
    const auto failing = editor.waitForDialog (2);
    // Answering 3 with no output stands for a program that failed. The editor then opens its own
    // file dialog, which is closed again before the next step.
    editor.standIns.answer (3, "");
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([] { return KivEditorTestRig::openFileDialog() != nullptr; }))
        << "a failed dialog program gives way to the editor's own";
    EXPECT_TRUE (KivDialogStandIns::isGone (failing.pid));
    KivEditorTestRig::closeFileDialogs();
    KivEditorTestRig::deliverPending();

    editor.chooseLoadPad();
    const auto replaced = editor.waitForDialog (3);
    // A second "Load Pad" while the third dialog is still up. The fourth dialog must replace the
    // third, and only the fourth is answered.
    editor.chooseLoadPad();
    const auto second = editor.waitForDialog (4);
    EXPECT_TRUE (KivDialogStandIns::isGone (replaced.pid)) << "the replaced dialog is ended and reaped";
    editor.standIns.answer (0, editor.padFile.getFullPathName().toStdString() + "\n");
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return editor.sampler().getPad (pad).name == "Pitch 01"; }));
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return KivDialogStandIns::isGone (second.pid); }));

    // Sets the name back so the next step can show that nothing was loaded.
    editor.sampler().getPad (pad).name = "Before";
    editor.chooseLoadPad();
    const auto latin1 = editor.waitForDialog (5);
    const auto folder = editor.padFile.getParentDirectory().getFullPathName().toStdString();
    // The chosen file name carries a byte that is not valid UTF-8. The answer must produce a
    // message and leave the pad as it was.
    editor.standIns.answer (0, folder + "/caf\xe9.kivbeatpad\n");
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return ! editor.messages.isEmpty(); }))
        << "a chosen name that is not UTF-8 is told";
    EXPECT_EQ (editor.sampler().getPad (pad).name, "Before");
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return KivDialogStandIns::isGone (latin1.pid); }));
}

INSTANTIATE_TEST_SUITE_P (Desktops, KivSystemFileDialogAnswers,
                          ::testing::Values (Desktop::zenityOnly, Desktop::kdialogOnly),
                          [] (const auto& info) { return desktopName (info.param); });
