// Overlays inside the editor (the missing-samples panel, file dialogs, the alert box) as the user
// sees them: the one opened last is in front, clicks land on what is in front, and an alert that
// comes while a file dialog is open can be read and closed.

#include "editor/browsers/KivPresetBrowserComponent.h"
#include "editor/browsers/KivSampleSearchComponent.h"
#include "editor/pads/KivDrumPadComponent.h"
#include "editor/pads/KivDrumPadsComponent.h"
#include "editor/shell/KivMakeChromaticDialog.h"
#include "editor/shell/KivSubComponent.h"
#include "support/KivEditorTestRig.h"
#include "support/KivFramedState.h"
#include "KivShellTestSupport.h"

#include <gtest/gtest.h>

namespace
{
    // The file dialog the editor holds open, or null.
    juce::FileChooserDialogBox* openDialog()
    {
        auto* dialog = dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent());
        return dialog != nullptr && dialog->isShowing() ? dialog : nullptr;
    }

    template <typename Part>
    Part* findInside (juce::Component& parent, const std::function<bool (Part&)>& matches = [] (Part&) { return true; })
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* part = dynamic_cast<Part*> (child); part != nullptr && child->isVisible() && matches (*part))
                return part;

            if (auto* deeper = findInside<Part> (*child, matches))
                return deeper;
        }

        return nullptr;
    }

    // The parts of a file dialog a user works with.
    struct DialogParts
    {
        explicit DialogParts (juce::FileChooserDialogBox& d) : dialog (d)
        {
            browser = findInside<juce::FileBrowserComponent> (dialog);

            if (browser != nullptr)
            {
                list = dynamic_cast<juce::Component*> (browser->getDisplayComponent());
                nameField = findInside<juce::TextEditor> (*browser);
            }

            cancel = findInside<juce::TextButton> (dialog, [] (juce::TextButton& b) { return b.getButtonText() == "Cancel"; });
        }

        bool complete() const { return list != nullptr && nameField != nullptr && cancel != nullptr; }

        juce::FileChooserDialogBox& dialog;
        juce::FileBrowserComponent* browser = nullptr;
        juce::Component* list = nullptr;
        juce::TextEditor* nameField = nullptr;
        juce::TextButton* cancel = nullptr;
    };

    struct KivOverlayOrder : public ::testing::Test
    {
        KivOverlayOrder()
        {
            rig.openEditor().setSize (1400, 1002);
            const auto state = KivFramedState::kitMissingASample();
            rig.core->setStateInformation (state.getData(), (int) state.getSize());
        }

        ~KivOverlayOrder() override
        {
            juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
            KivEditorTestRig::waitForPostedMessages();
            KivShellTestSupport::closeAlerts (rig);
        }

        KivSampleSearchComponent& panel() { return *rig.content().missingSamplesPanel; }
        KivAlertBox& alertBox() { return rig.content().alerts->box; }
        bool alertUp() { return rig.content().alerts->isShowingAlert(); }

        // What the user sees at the middle of `part`: `part` itself or something of `overlay`,
        // not something lying over it.
        ::testing::AssertionResult seenAt (juce::Component& part, juce::Component& overlay)
        {
            auto& window = rig.window();
            const auto point = window.getLocalPoint (&part, part.getLocalBounds().getCentre());
            auto* top = window.getComponentAt (point);

            if (top == &overlay || overlay.isParentOf (top))
                return ::testing::AssertionSuccess();

            return ::testing::AssertionFailure() << "at " << point.toString() << " the window shows "
                                                 << (top == nullptr ? juce::String ("nothing") : juce::String (typeid (*top).name()) + " \"" + top->getName() + "\"")
                                                 << " instead";
        }

        KivEditorTestRig rig;
    };
}

TEST_F (KivOverlayOrder, TheSaveChooserOpensOverTheMissingSamplesPanelAndThePanelsXWorksOnceItCloses)
{
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return panel().isShowing(); }));
    KivShellTestSupport::closeAlerts (rig);

    rig.click (*rig.content().toolbar->saveButton);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([] { return openDialog() != nullptr; }));
    DialogParts chooser (*openDialog());
    ASSERT_TRUE (chooser.complete());
    EXPECT_EQ (chooser.dialog.getName(), "Save preset.");

    // Its folder list and name field are in front of the panel, and a click reaches the field.
    EXPECT_TRUE (seenAt (*chooser.list, chooser.dialog));
    EXPECT_TRUE (seenAt (*chooser.nameField, chooser.dialog));
    EXPECT_TRUE (seenAt (*chooser.cancel, chooser.dialog));
    chooser.nameField->setText ({});
    rig.click (*chooser.nameField);
    EXPECT_TRUE (chooser.nameField->hasKeyboardFocus (false));
    rig.pressKey (juce::KeyPress ('k', {}, 'k'));
    EXPECT_EQ (chooser.nameField->getText(), "k");

    rig.click (*chooser.cancel);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([] { return openDialog() == nullptr; }));

    ASSERT_TRUE (seenAt (panel().closeButton, panel()));
    rig.click (panel().closeButton);
    EXPECT_FALSE (panel().isShowing());
}

TEST_F (KivOverlayOrder, AnAlertArrivingWhileAFolderChooserIsOpenComesOverItAndItsOkClosesIt)
{
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return panel().isShowing(); }));
    KivShellTestSupport::closeAlerts (rig);

    rig.click (panel().searchButton);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([] { return openDialog() != nullptr; }));
    DialogParts chooser (*openDialog());
    ASSERT_TRUE (chooser.complete());
    EXPECT_EQ (chooser.dialog.getName(), "Find samples in directory");
    EXPECT_TRUE (seenAt (*chooser.list, chooser.dialog));

    rig.core->reportProblem ("KIV-Beat: Preset not saved", "The folder \"/nowhere\" does not exist. The kit was not saved.");
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return alertUp(); }));
    EXPECT_TRUE (seenAt (alertBox().text, alertBox()));
    ASSERT_TRUE (seenAt (alertBox().okButton, alertBox()));

    rig.click (alertBox().okButton);
    EXPECT_FALSE (alertUp());
    EXPECT_FALSE (alertBox().isShowing());

    // The chooser is still open and in front again, and still works.
    ASSERT_EQ (openDialog(), &chooser.dialog);
    EXPECT_TRUE (seenAt (*chooser.list, chooser.dialog));
    rig.click (*chooser.cancel);
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([] { return openDialog() == nullptr; }));
}

TEST_F (KivOverlayOrder, AChooserOpenedWhileAnAlertIsUpComesOverItAndTheAlertCanBeClosedAfter)
{
    // The restored kit's alert and the panel, both up.
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return alertUp() && panel().isShowing(); }));
    ASSERT_TRUE (seenAt (alertBox().okButton, alertBox())) << "the alert is over the panel";
    ASSERT_TRUE (seenAt (panel().searchButton, panel()));

    rig.click (panel().searchButton);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([] { return openDialog() != nullptr; }));
    DialogParts chooser (*openDialog());
    ASSERT_TRUE (chooser.complete());

    ASSERT_TRUE (chooser.dialog.getBounds().contains (alertBox().getBounds())) << "the test needs the alert covered";
    EXPECT_TRUE (seenAt (alertBox(), chooser.dialog));
    EXPECT_TRUE (seenAt (*chooser.list, chooser.dialog));
    EXPECT_TRUE (seenAt (*chooser.nameField, chooser.dialog));
    EXPECT_TRUE (seenAt (*chooser.cancel, chooser.dialog));

    rig.click (*chooser.cancel);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([] { return openDialog() == nullptr; }));
    ASSERT_TRUE (seenAt (alertBox().okButton, alertBox()));
    rig.click (alertBox().okButton);
    EXPECT_FALSE (alertUp());
}

TEST_F (KivOverlayOrder, EachOverlayOpenedWhileTheMissingSamplesPanelIsUpComesInFrontOfIt)
{
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return panel().isShowing(); }));
    KivShellTestSupport::closeAlerts (rig);
    auto& content = rig.content();
    auto& chromatic = content.padGrid->getMakeChromaticDialog();

    struct Case
    {
        const char* what;
        std::function<void()> open;
        juce::Component& overlay;
        std::function<void()> close;
    };

    // Each opened as the user opens it: a pad's menu, the buttons of the top row.
    const Case cases[] {
        { "Make Chromatic", [&] { content.padGrid->getPadView (12).padMenuResult (2); }, chromatic,
          [&] { rig.click (chromatic.cancelButton); } },
        { "settings", [&] { rig.click (content.topBar->settingsButton); }, *content.settingsPanel,
          [&] { rig.click (content.settingsPanel->closeButton); } },
        { "preset browser", [&] { rig.click (*content.toolbar->fileButton); }, *content.toolbar->presetBrowser,
          [&] { rig.click (*content.toolbar->fileButton); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (seenAt (panel(), panel()));

        c.open();
        ASSERT_TRUE (c.overlay.isShowing());
        ASSERT_TRUE (c.overlay.getScreenBounds().contains (panel().getScreenBounds().getCentre()));
        EXPECT_TRUE (seenAt (panel(), c.overlay)) << "the panel's middle shows the overlay opened after it";

        c.close();
        EXPECT_FALSE (c.overlay.isShowing());
        EXPECT_TRUE (panel().isShowing());
    }
}
