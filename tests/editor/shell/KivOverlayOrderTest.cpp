// Overlays inside the editor (the missing-samples panel, file dialogs, the alert box, "Make
// chromatic") as the user sees them: the one opened last is in front, clicks land on what is in
// front, and an alert that comes while a file dialog is open can be read and closed. Each case runs
// with the editor on the desktop (the CLAP module) and inside a wrapper's component (JUCE's VST3
// and VST2 wrappers), where the editor is not the window.

#include "editor/browsers/KivPresetBrowserComponent.h"
#include "editor/browsers/KivSampleSearchComponent.h"
#include "editor/pads/KivDrumPadComponent.h"
#include "editor/pads/KivDrumPadsComponent.h"
#include "editor/shell/KivMakeChromaticDialog.h"
#include "editor/shell/KivSubComponent.h"
#include "model/KivConstants.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"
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

    using Layout = KivEditorTestRig::Layout;

    struct KivOverlayOrder : public ::testing::TestWithParam<Layout>
    {
        KivOverlayOrder()
        {
            rig.openEditor (GetParam()).setSize (1400, 1002);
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

TEST_P (KivOverlayOrder, TheSaveChooserOpensOverTheMissingSamplesPanelAndThePanelsXWorksOnceItCloses)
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

TEST_P (KivOverlayOrder, AnAlertArrivingWhileAFolderChooserIsOpenComesOverItAndItsOkClosesIt)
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

TEST_P (KivOverlayOrder, AChooserOpenedWhileAnAlertIsUpComesOverItAndTheAlertCanBeClosedAfter)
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

TEST_P (KivOverlayOrder, EachOverlayOpenedWhileTheMissingSamplesPanelIsUpComesInFrontOfIt)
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

// While the alert is over the dialog, what the user types is not the dialog's: a key meant for the
// alert never lands in the name field the alert hides, and once "OK" closed the alert the field
// has the keyboard again.
TEST_P (KivOverlayOrder, KeysTypedWhileAnAlertIsOverTheSaveChooserDoNotReachIt)
{
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return panel().isShowing(); }));
    KivShellTestSupport::closeAlerts (rig);

    rig.click (*rig.content().toolbar->saveButton);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([] { return openDialog() != nullptr; }));
    DialogParts chooser (*openDialog());
    ASSERT_TRUE (chooser.complete());
    chooser.nameField->setText ({});
    rig.click (*chooser.nameField);
    ASSERT_TRUE (chooser.nameField->hasKeyboardFocus (false));

    rig.core->reportProblem ("KIV-Beat: Preset not saved", "The folder \"/nowhere\" does not exist. The kit was not saved.");
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return alertUp(); }));
    ASSERT_TRUE (seenAt (alertBox().okButton, alertBox()));

    rig.pressKey (juce::KeyPress ('k', {}, 'k'));
    EXPECT_EQ (chooser.nameField->getText(), "");
    EXPECT_FALSE (chooser.nameField->hasKeyboardFocus (false));

    rig.click (alertBox().okButton);
    ASSERT_FALSE (alertUp());
    ASSERT_EQ (openDialog(), &chooser.dialog);
    EXPECT_TRUE (chooser.nameField->hasKeyboardFocus (false)) << "the field has the keyboard back";
    rig.pressKey (juce::KeyPress ('k', {}, 'k'));
    EXPECT_EQ (chooser.nameField->getText(), "k");
    rig.click (*chooser.cancel);
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([] { return openDialog() == nullptr; }));
}

// "E" opens the pad editor only when the editor's panels have the keyboard: typed into an open file
// dialog's list it belongs to the dialog, never to the pads behind it.
TEST_P (KivOverlayOrder, AnETypedIntoAnOpenChoosersListLeavesThePadEditorAsItWas)
{
    KivShellTestSupport::closeAlerts (rig);
    auto& pads = *rig.content().padGrid;
    ASSERT_FALSE (pads.isPadEditorShown());

    rig.click (*rig.content().toolbar->saveButton);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([] { return openDialog() != nullptr; }));
    DialogParts chooser (*openDialog());
    ASSERT_TRUE (chooser.complete());
    rig.click (*chooser.list);
    ASSERT_TRUE (chooser.dialog.hasKeyboardFocus (true));

    rig.pressKey (juce::KeyPress ('e', {}, 'e'));
    EXPECT_FALSE (pads.isPadEditorShown());

    rig.click (*chooser.cancel);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([] { return openDialog() == nullptr; }));
    rig.click (pads.getPadView (0));
    rig.pressKey (juce::KeyPress ('e', {}, 'e'));
    EXPECT_TRUE (pads.isPadEditorShown()) << "with the dialog gone, E is the pads' again";
}

// "Make chromatic" is an overlay like the others: the preset browser and the settings opened after
// it come in front of it, and it shows and works again once they close. Escape closes it as
// CANCEL does.
TEST_P (KivOverlayOrder, MakeChromaticGoesBehindThePanelsOpenedAfterItAndEscapeClosesIt)
{
    KivShellTestSupport::closeAlerts (rig);
    panel().setVisible (false);
    auto& content = rig.content();
    auto& chromatic = content.padGrid->getMakeChromaticDialog();

    struct Case
    {
        const char* what;
        std::function<void()> open;
        juce::Component& overlay;
        std::function<void()> close;
    };

    const Case cases[] {
        { "settings", [&] { rig.click (content.topBar->settingsButton); }, *content.settingsPanel,
          [&] { rig.click (content.settingsPanel->closeButton); } },
        { "preset browser", [&] { rig.click (*content.toolbar->fileButton); }, *content.toolbar->presetBrowser,
          [&] { rig.click (*content.toolbar->fileButton); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        content.padGrid->getPadView (12).padMenuResult (2);
        ASSERT_TRUE (chromatic.isShowing());
        EXPECT_TRUE (seenAt (chromatic, chromatic));
        EXPECT_EQ (chromatic.getParentComponent(), &content) << "held by the content, scaled with it";

        c.open();
        ASSERT_TRUE (c.overlay.isShowing());
        EXPECT_TRUE (seenAt (chromatic, c.overlay)) << "the dialog's middle shows the panel opened after it";

        c.close();
        ASSERT_FALSE (c.overlay.isShowing());
        ASSERT_TRUE (seenAt (chromatic.cancelButton, chromatic));

        // A click on the dialog's title gives it the keyboard again; Escape closes it.
        const auto title = rig.topLevel().getLocalPoint (&chromatic, juce::Point<float> (40.0f, 25.0f));
        rig.input().pressAt (title);
        rig.input().releaseAt (title);
        EXPECT_TRUE (rig.pressKey (juce::KeyPress (juce::KeyPress::escapeKey)));
        EXPECT_FALSE (chromatic.isShowing()) << "Escape closes it";
    }

    // Right after opening it has the keyboard: Escape alone closes it, and nothing is applied.
    const auto pitchBefore = rig.core->getParams().getParameterRealValue (makePadParameterId (KivConstants::PadStem::pitch, 13));
    content.padGrid->getPadView (12).padMenuResult (2);
    ASSERT_TRUE (chromatic.isShowing());
    EXPECT_TRUE (rig.pressKey (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (chromatic.isShowing());
    EXPECT_EQ (rig.core->getParams().getParameterRealValue (makePadParameterId (KivConstants::PadStem::pitch, 13)), pitchBefore);
}

INSTANTIATE_TEST_SUITE_P (Layouts, KivOverlayOrder, ::testing::Values (Layout::onDesktop, Layout::insideWrapper),
                          [] (const ::testing::TestParamInfo<Layout>& info)
                          {
                              return info.param == Layout::onDesktop ? "OnTheDesktop" : "InsideAWrapper";
                          });
