// The keys of the box in front (an alert over the "Save preset." chooser, an alert alone, the
// question before a save replaces a file, New Folder's question, "Make chromatic"), typed as the
// user types them through the editor window's peer: any number of Tabs and shift-Tabs keep the
// keyboard inside the box, then Return or Escape answers it, and nothing behind it changes. Each
// case runs with the editor on the desktop (the CLAP module) and inside a wrapper's component
// (JUCE's VST3 and VST2 wrappers).

#include "KivShellTestSupport.h"
#include "editor/pads/KivDrumPadComponent.h"
#include "editor/pads/KivDrumPadsComponent.h"
#include "editor/shell/KivFrontBoxKeys.h"
#include "editor/shell/KivMakeChromaticDialog.h"
#include "editor/shell/PresetAccessUtility.h"
#include "editor/shell/platform/KivNewFolderQuestion.h"
#include "editor/shell/platform/KivOverwriteQuestion.h"
#include "model/KivConstants.h"
#include "model/KivKitShape.h"
#include "model/params/Params.h"
#include "processor/KivPropertiesBase.h"
#include "support/KivEditorTestRig.h"
#include "support/KivVisiblePart.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace FrontBoxKeysTest
{
    using Layout = KivEditorTestRig::Layout;

    juce::TextButton* buttonOf (juce::Component& dialog, const juce::String& caption)
    {
        return KivVisiblePart::inside<juce::TextButton> (dialog, [caption] (juce::TextButton& b) { return b.getButtonText() == caption; });
    }

    // The names of the files and folders a folder holds, with the bytes of each file.
    juce::StringArray contentsOf (const juce::File& folder)
    {
        juce::StringArray entries;

        for (const auto& entry : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            entries.add (entry.getFileName() + (entry.isDirectory() ? juce::String ("/") : ": " + entry.loadFileAsString()));

        entries.sort (false);
        return entries;
    }

    // The kit as the host and the user see it: every parameter's value and each pad's sample.
    juce::String kitOf (KivCore& core)
    {
        juce::StringArray values;

        for (auto* parameter : core.getParameters())
            values.add (juce::String (parameter->getValue()));

        for (int pad = 0; pad < KivKitShape::numPads; ++pad)
            values.add (core.getSamplePath (pad, 0));

        return values.joinIntoString (",");
    }

    enum class Box { alertOverTheChooser, alertAlone, overwriteQuestion, newFolderQuestion, makeChromatic };

    const char* nameOf (Box box)
    {
        switch (box)
        {
            case Box::alertOverTheChooser: return "an alert over the save chooser";
            case Box::alertAlone:          return "an alert";
            case Box::overwriteQuestion:   return "the overwrite question";
            case Box::newFolderQuestion:   return "New Folder's question";
            case Box::makeChromatic:       return "Make chromatic";
        }

        return "";
    }

    // How a case presses Tab before it answers: `count` times, with shift or not.
    struct Tabs
    {
        int count;
        bool shift;
    };

    const Tabs tabRuns[] { { 0, false }, { 1, false }, { 2, false }, { 3, false }, { 5, false }, { 1, true }, { 2, true }, { 4, true } };

    struct BoxInFrontKeys : public ::testing::TestWithParam<Layout>
    {
        BoxInFrontKeys()
        {
            rig.openEditor (GetParam()).setSize (1400, 1002);
            KivShellTestSupport::closeAlerts (rig);
        }

        ~BoxInFrontKeys() override
        {
            closeAll();
        }

        void closeAll()
        {
            auto& chromatic = rig.content().padGrid->getMakeChromaticDialog();

            if (chromatic.isShowing())
                chromatic.close();

            KivEditorTestRig::closeFileDialogs();
            KivShellTestSupport::closeAlerts (rig);
        }

        KivEditorAlerts& alerts() { return *rig.content().alerts; }

        void reportProblem()
        {
            rig.core->reportProblem ("KIV-Beat: Preset not saved", "The folder \"/nowhere\" does not exist. The kit was not saved.");
            EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return alerts().isShowingAlert(); }));
        }

        // The "Save preset." chooser opened by the toolbar in `folder`, `name` typed into its name
        // field as the user types it.
        juce::FileChooserDialogBox* openChooser (const juce::File& folder, const juce::String& name)
        {
            rig.core->setPresetPath ({});
            rig.core->getProperties().setValue (PresetAccessUtility::settingsKey, folder.getFullPathName());
            rig.click (*rig.content().toolbar->saveButton);

            if (! KivEditorTestRig::waitUntil ([] { return KivEditorTestRig::openFileDialog() != nullptr; }))
                return nullptr;

            auto* dialog = KivEditorTestRig::openFileDialog();
            auto* field = KivVisiblePart::inside<juce::TextEditor> (*dialog);
            auto* browser = KivVisiblePart::inside<juce::FileBrowserComponent> (*dialog);
            auto* list = browser != nullptr ? dynamic_cast<juce::ListBox*> (browser->getDisplayComponent()) : nullptr;

            // The folder's files are read on a thread; once they are in, the list selects the
            // dialog's first file, which fills the name field: the name is typed after that.
            if (field == nullptr || list == nullptr
                || ! KivEditorTestRig::waitUntil ([list] { return list->getModel() != nullptr && list->getModel()->getNumRows() > 0; })
                || ! KivEditorTestRig::waitUntilFileDialogHasReadItsFolder())
                return nullptr;

            rig.click (*field);
            field->setText ({});
            KivEditorTestRig::deliverPending();

            for (auto c : name)
                rig.pressKey (juce::KeyPress ((int) c, {}, c));

            KivEditorTestRig::deliverPending();
            EXPECT_EQ (field->getText(), name);
            return dialog;
        }

        // Opens the box as the user does and returns it, in front and with the keyboard.
        juce::Component* open (Box box, const juce::File& folder)
        {
            switch (box)
            {
                case Box::alertOverTheChooser:
                    if (openChooser (folder, "Kit") == nullptr)
                        return nullptr;

                    reportProblem();
                    return &alerts().box;

                case Box::alertAlone:
                    rig.click (rig.content().padGrid->getPadView (3));
                    reportProblem();
                    return &alerts().box;

                case Box::overwriteQuestion:
                {
                    auto* dialog = openChooser (folder, "Kit");

                    if (dialog == nullptr || buttonOf (*dialog, "Save") == nullptr)
                        return nullptr;

                    rig.click (*buttonOf (*dialog, "Save"));
                    KivEditorTestRig::waitUntil ([&] { return KivEditorTestRig::openFileDialogQuestion<KivOverwriteQuestion>() != nullptr; });
                    return KivEditorTestRig::openFileDialogQuestion<KivOverwriteQuestion>();
                }

                case Box::newFolderQuestion:
                {
                    auto* dialog = openChooser (folder, "Kit");

                    if (dialog == nullptr || buttonOf (*dialog, "New Folder") == nullptr)
                        return nullptr;

                    rig.click (*buttonOf (*dialog, "New Folder"));

                    for (auto c : juce::String ("Drums"))
                        rig.pressKey (juce::KeyPress ((int) c, {}, c));

                    return KivEditorTestRig::openFileDialogQuestion<KivNewFolderQuestion>();
                }

                case Box::makeChromatic:
                {
                    // Pad 13 off the pitch an APPLY from pad 12 gives it: every APPLY changes
                    // the kit, also when an earlier case applied the same.
                    rig.core->getParams().setPadParameter (KivConstants::PadStem::pitch, 13, 0.0f);
                    auto& pad = rig.content().padGrid->getPadView (12);
                    rig.click (pad);
                    pad.padMenuResult (2);
                    auto& chromatic = rig.content().padGrid->getMakeChromaticDialog();
                    return chromatic.isShowing() ? &chromatic : nullptr;
                }
            }

            return nullptr;
        }

        KivEditorTestRig rig;
    };
}

using namespace FrontBoxKeysTest;

TEST_P (BoxInFrontKeys, TabsStayInsideTheBoxInFrontAndReturnOrEscapeAnswersIt)
{
    struct Answer
    {
        Box box;
        int key;
        // What the folder holds after the answer, given its "Kit.kivbeat" and what a save writes.
        bool kitOverwritten;
        const char* folderCreated;
    };

    // Make chromatic's Return applies it, and so changes the kit, unless CANCEL has the keyboard
    // (which Tab reaches: the ring is the dialog, the tune, CANCEL, APPLY). The "e" typed before
    // the answer lands in New Folder's name field, which keeps the keyboard.
    const Answer answers[] {
        { Box::alertOverTheChooser, juce::KeyPress::returnKey, false, nullptr },
        { Box::alertOverTheChooser, juce::KeyPress::escapeKey, false, nullptr },
        { Box::alertAlone, juce::KeyPress::returnKey, false, nullptr },
        { Box::alertAlone, juce::KeyPress::escapeKey, false, nullptr },
        { Box::overwriteQuestion, juce::KeyPress::returnKey, true, nullptr },
        { Box::overwriteQuestion, juce::KeyPress::escapeKey, false, nullptr },
        { Box::newFolderQuestion, juce::KeyPress::returnKey, false, "Drumse" },
        { Box::newFolderQuestion, juce::KeyPress::escapeKey, false, nullptr },
        { Box::makeChromatic, juce::KeyPress::escapeKey, false, nullptr },
        { Box::makeChromatic, juce::KeyPress::returnKey, false, nullptr },
    };

    auto& pads = *rig.content().padGrid;
    auto& chromatic = pads.getMakeChromaticDialog();

    for (const auto& answer : answers)
    {
        for (const auto& tabs : tabRuns)
        {
            SCOPED_TRACE (juce::String (nameOf (answer.box)) + ", " + juce::String (tabs.count) + (tabs.shift ? " shift-Tabs, " : " Tabs, ")
                          + (answer.key == juce::KeyPress::returnKey ? "Return" : "Escape"));
            const auto folder = KivShellTestSupport::makeFolder ("front");
            ASSERT_TRUE (folder.getChildFile ("Kit.kivbeat").replaceWithText ("the user's kit"));
            // A question goes once answered.
            juce::Component::SafePointer<juce::Component> box (open (answer.box, folder));
            ASSERT_NE (box, nullptr) << "not opened";
            ASSERT_TRUE (box->hasKeyboardFocus (true)) << "the box came up without the keyboard";
            auto* dialog = KivEditorTestRig::openFileDialog();
            const auto folderBefore = contentsOf (folder);
            const auto padEditorShown = pads.isPadEditorShown();
            const auto kitBefore = kitOf (*rig.core);

            for (int i = 0; i < tabs.count; ++i)
            {
                rig.pressKey (juce::KeyPress (juce::KeyPress::tabKey, tabs.shift ? juce::ModifierKeys::shiftModifier : juce::ModifierKeys(), 0));
                auto* focused = juce::Component::getCurrentlyFocusedComponent();

                if (box == nullptr || ! box->hasKeyboardFocus (true))
                {
                    ADD_FAILURE() << "Tab " << (i + 1) << " took the keyboard to "
                                  << (focused == nullptr ? juce::String ("nothing") : juce::String (typeid (*focused).name()) + " \"" + focused->getName() + "\"");
                    break;
                }
            }

            // A key the box does not answer is not the panels' either: "E" leaves the pad editor.
            rig.pressKey (juce::KeyPress ('e', {}, 'e'));
            EXPECT_EQ (pads.isPadEditorShown(), padEditorShown) << "\"E\" reached the pads behind the box";

            const auto applies = answer.box == Box::makeChromatic && answer.key == juce::KeyPress::returnKey
                              && ! chromatic.cancelButton.hasKeyboardFocus (false);
            rig.pressKey (juce::KeyPress (answer.key));
            KivEditorTestRig::waitForPostedMessages();

            EXPECT_FALSE (box != nullptr && box->isShowing()) << "the box in front was not answered";

            // Nothing behind it answered or changed: a dialog beneath stays open (unless the box's
            // answer confirmed its save), the folder holds
            // what the box's own answer leaves, the kit's parameters and the pads are as they were.
            if (dialog != nullptr && ! answer.kitOverwritten)
                EXPECT_EQ (KivEditorTestRig::openFileDialog(), dialog) << "the chooser beneath was answered";

            auto expected = folderBefore;

            if (answer.kitOverwritten)
                expected.removeString ("Kit.kivbeat: the user's kit");

            if (answer.folderCreated != nullptr)
                expected.add (juce::String (answer.folderCreated) + "/");

            expected.sort (false);
            auto now = contentsOf (folder);

            if (answer.kitOverwritten)
            {
                EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return contentsOf (folder).size() == 1 && ! contentsOf (folder).contains ("Kit.kivbeat: the user's kit"); }))
                    << "the confirmed save was not written";
                now.clear();
            }

            EXPECT_EQ (now.joinIntoString ("|"), answer.kitOverwritten ? juce::String() : expected.joinIntoString ("|"));
            EXPECT_EQ (pads.isPadEditorShown(), padEditorShown);

            if (applies)
                EXPECT_NE (kitOf (*rig.core), kitBefore) << "Return did not apply Make chromatic";
            else if (! answer.kitOverwritten)
                EXPECT_EQ (kitOf (*rig.core), kitBefore) << "the kit changed";

            closeAll();
            EXPECT_FALSE (chromatic.isShowing());
        }
    }
}

// An alert that comes while a name is being typed into the "Save preset." chooser, answered by a
// key or by "OK": the name field gets the keyboard back as the user left it, its text, caret and
// selection, so typing goes on where it stopped. Taken back with its whole text selected, the
// next letter would replace the name and Return would save the kit under that letter alone.
TEST_P (BoxInFrontKeys, AnAlertOverTheChooserGivesTheNameFieldBackAsItWas)
{
    enum class Answer { returnKey, escapeKey, okClicked };
    const auto left = juce::KeyPress (juce::KeyPress::leftKey);
    const auto shiftLeft = juce::KeyPress (juce::KeyPress::leftKey, juce::ModifierKeys::shiftModifier, 0);
    const auto x = juce::KeyPress ('x', {}, 'x');

    struct Case
    {
        const char* what;
        std::vector<juce::KeyPress> before;
        Tabs tabs;
        Answer answer;
        std::vector<juce::KeyPress> after;
        const char* saved;
    };

    const Case cases[] {
        { "caret at the end", {}, { 0, false }, Answer::returnKey, { x }, "Abcx.kivbeat" },
        { "caret one left", { left }, { 2, false }, Answer::escapeKey, { x }, "Abxc.kivbeat" },
        { "the last letter selected", { shiftLeft }, { 1, true }, Answer::okClicked, { x }, "Abx.kivbeat" },
        // Selected leftwards, the caret at the selection's start: one more shift-left takes in
        // the first letter too (from a caret put at the end it would give "b" back).
        { "two letters selected leftwards", { shiftLeft, shiftLeft }, { 3, false }, Answer::returnKey, { shiftLeft, x }, "x.kivbeat" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto folder = KivShellTestSupport::makeFolder ("typing");
        ASSERT_TRUE (folder.getChildFile ("Kit.kivbeat").replaceWithText ("the user's kit"));
        ASSERT_NE (openChooser (folder, "Abc"), nullptr);

        for (const auto& key : c.before)
            rig.pressKey (key);

        reportProblem();

        for (int i = 0; i < c.tabs.count; ++i)
            rig.pressKey (juce::KeyPress (juce::KeyPress::tabKey, c.tabs.shift ? juce::ModifierKeys::shiftModifier : juce::ModifierKeys(), 0));

        if (c.answer == Answer::okClicked)
            rig.click (alerts().box.okButton);
        else
            rig.pressKey (juce::KeyPress (c.answer == Answer::returnKey ? juce::KeyPress::returnKey : juce::KeyPress::escapeKey));

        ASSERT_FALSE (alerts().isShowingAlert()) << "the alert was not answered";

        for (const auto& key : c.after)
            rig.pressKey (key);

        rig.pressKey (juce::KeyPress (juce::KeyPress::returnKey));
        EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return folder.getChildFile (c.saved).existsAsFile(); }))
            << "the folder holds " << folder.findChildFiles (juce::File::findFiles, false, "*").size() << " files";
        EXPECT_EQ (folder.getChildFile ("Kit.kivbeat").loadFileAsString(), "the user's kit");
        closeAll();
    }
}

// A box one of whose parts is a keyboard-focus container of its own (a group of buttons, an
// editable label with its editor open): Tab and shift-Tab from inside that part go on round the
// whole box, in its order, never round the part alone.
TEST_P (BoxInFrontKeys, TabsFromInsideAPartThatIsAFocusContainerGoRoundTheWholeBox)
{
    struct TestBox : public juce::Component
    {
        TestBox()
        {
            setWantsKeyboardFocus (true);
            KivFrontBoxKeys::hold (*this);
            group.setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
            group.addAndMakeVisible (first);
            group.addAndMakeVisible (second);
            label.setEditable (true);

            for (auto* part : std::initializer_list<juce::Component*> { &above, &group, &label, &below })
                addAndMakeVisible (part);

            setBounds (100, 100, 300, 300);
            above.setBounds (10, 10, 100, 30);
            group.setBounds (10, 50, 280, 50);
            first.setBounds (10, 10, 100, 30);
            second.setBounds (120, 10, 100, 30);
            label.setBounds (10, 110, 100, 30);
            below.setBounds (10, 150, 100, 30);
        }

        std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override { return KivFrontBoxKeys::ringOf (*this); }

        juce::TextButton above { "above" }, first { "first" }, second { "second" }, below { "below" };
        juce::Component group;
        juce::Label label { "label", "12" };
    };

    TestBox box;
    rig.content().addAndMakeVisible (box);

    struct Case
    {
        const char* from;
        Tabs tabs;
        const char* to;
    };

    // The ring: the box, "above", "first", "second", "below" (the label is edited by a click).
    const Case cases[] {
        { "first", { 1, false }, "second" },
        { "first", { 2, false }, "below" },
        { "first", { 3, false }, "box" },
        { "first", { 4, false }, "above" },
        { "second", { 1, true }, "first" },
        { "second", { 2, true }, "above" },
        { "first", { 2, true }, "box" },
        { "label", { 1, false }, "below" },
        { "label", { 1, true }, "second" },
    };

    const std::map<juce::String, juce::Component*> parts {
        { "box", &box }, { "above", &box.above }, { "first", &box.first }, { "second", &box.second }, { "below", &box.below }
    };

    const auto nameOfFocus = [&]
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();

        for (const auto& [name, part] : parts)
            if (part == focused)
                return name;

        return focused == nullptr ? juce::String ("nothing") : juce::String (typeid (*focused).name()) + " \"" + focused->getName() + "\"";
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("from ") + c.from + ", " + juce::String (c.tabs.count) + (c.tabs.shift ? " shift-Tabs" : " Tabs"));

        if (juce::String (c.from) == "label")
        {
            // Its editor left open by the case before (JUCE closes it a message later).
            box.label.hideEditor (false);
            box.label.showEditor();
            ASSERT_NE (box.label.getCurrentTextEditor(), nullptr);
            ASSERT_TRUE (box.label.getCurrentTextEditor()->hasKeyboardFocus (false));
        }
        else
        {
            parts.at (c.from)->grabKeyboardFocus();
            ASSERT_TRUE (parts.at (c.from)->hasKeyboardFocus (false));
        }

        for (int i = 0; i < c.tabs.count; ++i)
            rig.pressKey (juce::KeyPress (juce::KeyPress::tabKey, c.tabs.shift ? juce::ModifierKeys::shiftModifier : juce::ModifierKeys(), 0));

        EXPECT_EQ (nameOfFocus(), juce::String (c.to));
    }
}

// The chooser itself is a box in front: however often Tab and shift-Tab are typed, the keyboard
// stays among its own controls and an "E" typed there leaves the pads behind it alone. (The module
// tests type its Return and Escape from the X server.)
TEST_P (BoxInFrontKeys, TabsStayInsideTheSaveChooser)
{
    const auto folder = KivShellTestSupport::makeFolder ("chooser");
    ASSERT_TRUE (folder.getChildFile ("Kit.kivbeat").replaceWithText ("the user's kit"));

    // As it opens, the chooser itself has the keyboard, none of its controls.
    rig.core->setPresetPath ({});
    rig.core->getProperties().setValue (PresetAccessUtility::settingsKey, folder.getFullPathName());
    rig.click (*rig.content().toolbar->saveButton);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([] { return KivEditorTestRig::openFileDialog() != nullptr; }));
    auto* dialog = KivEditorTestRig::openFileDialog();
    ASSERT_TRUE (dialog->hasKeyboardFocus (true));
    auto& pads = *rig.content().padGrid;
    const auto padEditorShown = pads.isPadEditorShown();

    for (const auto& tabs : tabRuns)
    {
        SCOPED_TRACE (juce::String (tabs.count) + (tabs.shift ? " shift-Tabs" : " Tabs"));

        for (int i = 0; i < tabs.count; ++i)
        {
            rig.pressKey (juce::KeyPress (juce::KeyPress::tabKey, tabs.shift ? juce::ModifierKeys::shiftModifier : juce::ModifierKeys(), 0));
            auto* focused = juce::Component::getCurrentlyFocusedComponent();
            ASSERT_TRUE (dialog->hasKeyboardFocus (true))
                << "Tab " << (i + 1) << " took the keyboard to "
                << (focused == nullptr ? juce::String ("nothing") : juce::String (typeid (*focused).name()) + " \"" + focused->getName() + "\"");
        }

        if (! dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()))
        {
            rig.pressKey (juce::KeyPress ('e', {}, 'e'));
            EXPECT_EQ (pads.isPadEditorShown(), padEditorShown) << "\"E\" reached the pads behind the chooser";
        }

        ASSERT_EQ (KivEditorTestRig::openFileDialog(), dialog);
    }

    EXPECT_EQ (contentsOf (folder), juce::StringArray ("Kit.kivbeat: the user's kit"));
}

INSTANTIATE_TEST_SUITE_P (Layouts, BoxInFrontKeys, ::testing::Values (Layout::onDesktop, Layout::insideWrapper),
                          [] (const ::testing::TestParamInfo<Layout>& info)
                          {
                              return info.param == Layout::onDesktop ? "OnTheDesktop" : "InsideAWrapper";
                          });
