// Where the editor's file and folder dialogs open: JUCE's own dialog (no system dialog on these
// machines) inside the editor, never as a window of its own that a host's window could hide while
// it holds the editor's input.

#include "editor/pads/KivDrumPadComponent.h"
#include "editor/pads/KivDrumPadsComponent.h"
#include "editor/shell/KivSubComponent.h"
#include "support/KivEditorTestRig.h"

#include <gtest/gtest.h>

namespace
{
    juce::FileChooserDialogBox* dialogInside (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
            if (auto* dialog = dynamic_cast<juce::FileChooserDialogBox*> (child))
                return dialog;

        return nullptr;
    }

    void cancelDialogs()
    {
        KivEditorTestRig::closeFileDialogs();
    }
}

namespace
{
    // The editor on the desktop (the CLAP module) or inside a wrapper's component (JUCE's VST3 and
    // VST2 wrappers), at the size the editor first opens and in a window too small for the
    // dialog's 600 x 500 unscaled.
    struct ChooserWindow
    {
        KivEditorTestRig::Layout layout;
        int width, height;
    };

    struct KivFileChooserParent : public ::testing::TestWithParam<ChooserWindow> {};
}

// In the editor's content wherever the editor is put, so scaled with it: all of it, its buttons
// included, lies inside the window.
TEST_P (KivFileChooserParent, EveryDialogOpensInsideTheEditorsContent)
{
    KivEditorTestRig rig;
    rig.openEditor (GetParam().layout).setSize (GetParam().width, GetParam().height);
    ASSERT_EQ (rig.window().getWidth(), GetParam().width);
    auto& content = rig.content();
    auto& desktop = juce::Desktop::getInstance();

    struct Case
    {
        const char* what;
        std::function<void()> open;
    };

    const Case cases[] {
        { "Save preset", [&] { rig.click (*content.toolbar->saveButton); } },
        { "Save Pad", [&] { content.padGrid->getPadView (2).padMenuResult (5); } },
        { "Open Pad", [&] { content.padGrid->getPadView (2).padMenuResult (6); } },
        { "Copy Samples to Directory", [&] { content.optionsMenu->optionsMenuCallback (7); } },
        { "the settings' sample folder", [&] { rig.click (content.topBar->settingsButton);
                                               rig.click (content.settingsPanel->browseButton); } },
        { "Find samples in directory", [&] { content.missingSamplesPanel->findSamplesInDirectory(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto windows = desktop.getNumComponents();
        c.open();

        ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return KivEditorTestRig::openFileDialog() != nullptr
                                                               || desktop.getNumComponents() > windows; }));
        auto* dialog = dialogInside (content);
        ASSERT_NE (dialog, nullptr) << "the dialog is not in the content";
        EXPECT_EQ (desktop.getNumComponents(), windows);
        EXPECT_TRUE (dialog->isShowing());
        EXPECT_TRUE (content.getLocalBounds().contains (dialog->getBounds())) << dialog->getBounds().toString();
        // No modal component: a host's wrapper that closes the editor meanwhile deletes it at once.
        EXPECT_FALSE (dialog->isCurrentlyModal());
        EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
        EXPECT_TRUE (KivInEditorFileDialog::isOpenIn (content));

        // Its buttons where the user sees them: inside the window.
        const auto inWindow = rig.window().getLocalArea (dialog, dialog->getLocalBounds());
        EXPECT_TRUE (rig.window().getLocalBounds().contains (inWindow)) << inWindow.toString();

        cancelDialogs();
        EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return dialogInside (content) == nullptr; }));
        content.settingsPanel->close();
    }
}

INSTANTIATE_TEST_SUITE_P (Windows, KivFileChooserParent,
                          ::testing::Values (ChooserWindow { KivEditorTestRig::Layout::onDesktop, 1400, 1002 },
                                             ChooserWindow { KivEditorTestRig::Layout::insideWrapper, 1400, 1002 },
                                             ChooserWindow { KivEditorTestRig::Layout::insideWrapper, 560, 401 }),
                          [] (const ::testing::TestParamInfo<ChooserWindow>& info)
                          {
                              return juce::String (info.param.layout == KivEditorTestRig::Layout::onDesktop ? "OnTheDesktop" : "InsideAWrapper")
                                         .toStdString()
                                     + std::to_string (info.param.width) + "x" + std::to_string (info.param.height);
                          });
