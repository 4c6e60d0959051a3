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
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        KivEditorTestRig::waitForPostedMessages();
    }
}

TEST (KivFileChooserParent, EveryDialogOpensInsideTheEditor)
{
    KivEditorTestRig rig;
    rig.openEditor().setSize (1400, 1002);
    auto& content = rig.content();
    auto& desktop = juce::Desktop::getInstance();

    struct Case
    {
        const char* what;
        std::function<void()> open;
        juce::Component* parent;
    };

    const Case cases[] {
        { "Save preset", [&] { rig.click (*content.toolbar->saveButton); }, &content },
        { "Save Pad", [&] { content.padGrid->getPadView (2).padMenuResult (5); }, &content },
        { "Open Pad", [&] { content.padGrid->getPadView (2).padMenuResult (6); }, &content },
        { "Copy Samples to Directory", [&] { content.optionsMenu->optionsMenuCallback (7); }, &content },
        { "the settings' sample folder", [&] { rig.click (content.topBar->settingsButton);
                                               rig.click (content.settingsPanel->browseButton); }, &content },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto windows = desktop.getNumComponents();
        c.open();

        ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return dialogInside (*c.parent) != nullptr
                                                               || desktop.getNumComponents() > windows; }));
        auto* dialog = dialogInside (*c.parent);
        ASSERT_NE (dialog, nullptr) << "the dialog is a window of its own";
        EXPECT_EQ (desktop.getNumComponents(), windows);
        EXPECT_TRUE (dialog->isShowing());
        EXPECT_TRUE (c.parent->getLocalBounds().contains (dialog->getBounds())) << dialog->getBounds().toString();
        EXPECT_TRUE (dialog->isCurrentlyModal());

        cancelDialogs();
        EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return dialogInside (*c.parent) == nullptr; }));
        content.settingsPanel->close();
    }
}
