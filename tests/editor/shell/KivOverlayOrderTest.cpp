// Overlays inside the editor (the missing-samples panel, file dialogs, the alert box, the question
// before a save replaces a file, "Make chromatic") as the user sees them: the one opened last is in
// front, clicks land on what is in front, and an alert that comes while a file dialog is open can
// be read and closed. Each case runs with the editor on the desktop (the CLAP module) and inside a
// wrapper's component (JUCE's VST3 and VST2 wrappers), where the editor is not the window.

#include "KivShellTestSupport.h"
#include "editor/browsers/KivPresetBrowserComponent.h"
#include "editor/browsers/KivSampleSearchComponent.h"
#include "editor/pads/KivDrumPadComponent.h"
#include "editor/pads/KivDrumPadsComponent.h"
#include "editor/shell/KivMakeChromaticDialog.h"
#include "editor/shell/KivSubComponent.h"
#include "editor/shell/PresetAccessUtility.h"
#include "editor/shell/platform/KivNewFolderQuestion.h"
#include "editor/shell/platform/KivOverwriteQuestion.h"
#include "model/KivConstants.h"
#include "model/KivFileNameBytes.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"
#include "processor/KivPropertiesBase.h"
#include "support/KivEditorTestRig.h"
#include "support/KivFramedState.h"
#include "support/KivVisiblePart.h"
#include "support/StrayByteNames.h"

#include <gtest/gtest.h>

namespace
{
    // The file dialog the editor holds open, or null.
    juce::FileChooserDialogBox* openDialog()
    {
        return KivEditorTestRig::openFileDialog();
    }

    // The parts of a file dialog a user works with.
    struct DialogParts
    {
        explicit DialogParts (juce::FileChooserDialogBox& d) : dialog (d)
        {
            browser = KivVisiblePart::inside<juce::FileBrowserComponent> (dialog);

            if (browser != nullptr)
            {
                list = dynamic_cast<juce::Component*> (browser->getDisplayComponent());
                nameField = KivVisiblePart::inside<juce::TextEditor> (*browser);
            }

            cancel = KivVisiblePart::inside<juce::TextButton> (dialog, [] (juce::TextButton& b) { return b.getButtonText() == "Cancel"; });
        }

        bool complete() const { return list != nullptr && nameField != nullptr && cancel != nullptr; }

        juce::FileChooserDialogBox& dialog;
        juce::FileBrowserComponent* browser = nullptr;
        juce::Component* list = nullptr;
        juce::TextEditor* nameField = nullptr;
        juce::TextButton* cancel = nullptr;
    };

    // The question over the open save dialog, or null.
    template <typename Question = KivOverwriteQuestion>
    Question* openQuestion()
    {
        return KivEditorTestRig::openFileDialogQuestion<Question>();
    }

    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block;
    }

    // The names of the files a folder holds.
    juce::StringArray namesIn (const juce::File& folder)
    {
        juce::StringArray names;

        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
            names.add (file.getFileName());

        names.sort (false);
        return names;
    }

    // The saves whose dialogs append an extension the user may leave out, each opened as the user
    // opens it, its dialog starting in `folder`.
    struct SaveFlow
    {
        const char* what;
        juce::String extension;
        std::function<void (KivEditorTestRig&, const juce::File& folder)> open;
    };

    const SaveFlow saveFlows[] {
        { "Save preset.", ".kivbeat", [] (KivEditorTestRig& rig, const juce::File& folder)
          {
              // The dialog starts beside the current preset, else in the folder of the last save.
              rig.core->setPresetPath ({});
              rig.core->getProperties().setValue (PresetAccessUtility::settingsKey, folder.getFullPathName());
              rig.click (*rig.content().toolbar->saveButton);
          } },
        { "Save Pad", ".kivbeatpad", [] (KivEditorTestRig& rig, const juce::File& folder)
          {
              rig.core->setProperty (KivConstants::SettingsKey::currentPadPath, folder.getFullPathName());
              rig.content().padGrid->getPadView (0).padMenuResult (5);
          } },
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
            KivEditorTestRig::closeFileDialogs();
            KivShellTestSupport::closeAlerts (rig);
        }

        void refuseAFolderInTheChooserOverTheMissingSamplesBox();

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

        // Opens the flow's dialog and types `name` into its name field, as the user does.
        DialogParts* openAndType (const SaveFlow& flow, const juce::File& folder, const juce::String& name)
        {
            KivShellTestSupport::closeAlerts (rig);
            flow.open (rig, folder);

            if (! KivEditorTestRig::waitUntil ([] { return openDialog() != nullptr; }))
                return nullptr;

            parts = std::make_unique<DialogParts> (*openDialog());

            if (! parts->complete() || ! KivEditorTestRig::waitUntilFileDialogHasReadItsFolder())
                return nullptr;

            EXPECT_EQ (parts->browser->getRoot(), folder);
            rig.click (*parts->nameField);
            parts->nameField->setText ({});
            // The emptied text reaches the field's value one message later: typed before that, the
            // name would be emptied again.
            KivEditorTestRig::deliverPending();

            for (auto c : name)
                rig.pressKey (juce::KeyPress ((int) c, {}, c));

            // The dialog hears of the typing one message later (its "Save" is enabled then).
            KivEditorTestRig::deliverPending();
            EXPECT_EQ (parts->nameField->getText(), name);
            return parts.get();
        }

        // The dialog's "Save", clicked as the user does after typing a name. Return in the name
        // field ends in the same click, whether or not the name has its extension.
        void clickSave()
        {
            auto* save = KivVisiblePart::inside<juce::TextButton> (parts->dialog, [] (juce::TextButton& b) { return b.getButtonText() == "Save"; });
            ASSERT_NE (save, nullptr);
            rig.click (*save);
        }

        // The row of the file dialog's list that shows the entry named by these bytes, or null.
        static juce::Component* listedRow (juce::FileBrowserComponent& browser, const std::string& nameBytes)
        {
            auto* display = browser.getDisplayComponent();
            auto* list = dynamic_cast<juce::ListBox*> (display);

            for (int i = 0; list != nullptr && i < display->directoryContentsList.getNumFiles(); ++i)
                if (KivFileNameBytes::toBytes (display->directoryContentsList.getFile (i).getFileName()) == nameBytes)
                    return list->getComponentForRowNumber (i);

            return nullptr;
        }

        bool pressReturn() { return rig.pressKey (juce::KeyPress (juce::KeyPress::returnKey)); }
        bool pressEscape() { return rig.pressKey (juce::KeyPress (juce::KeyPress::escapeKey)); }

        KivEditorTestRig rig;
        std::unique_ptr<DialogParts> parts;
        // The chooser refuseAFolderInTheChooserOverTheMissingSamplesBox opened.
        std::unique_ptr<DialogParts> refusingChooser;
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
    ASSERT_TRUE (KivEditorTestRig::waitUntilFileDialogHasReadItsFolder());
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
    ASSERT_TRUE (KivEditorTestRig::waitUntilFileDialogHasReadItsFolder());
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
    ASSERT_TRUE (KivEditorTestRig::waitUntilFileDialogHasReadItsFolder());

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

// "Find samples in directory..." pressed while the restored kit's "Missing samples" box is still up:
// the chooser comes over the box. A folder the chooser refuses (its name is not UTF-8) is told at
// once, in front of the chooser and with the keys; Return closes the refusal, the chooser is in
// front with the keys again, and the "Missing samples" box is back behind it, up until its "OK".
// The missing samples box up, "Find samples in directory..." pressed, a folder whose name is not
// UTF-8 picked with one click and "Open": the refusal comes in front of the chooser, with the keys.
void KivOverlayOrder::refuseAFolderInTheChooserOverTheMissingSamplesBox()
{
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return alertUp() && panel().isShowing(); }));
    ASSERT_EQ (alertBox().getNotice().title, juce::String ("KIV-Beat: Missing samples"));
    const std::string strayName = "D\xe9mo kit";
    const auto folder = KivShellTestSupport::makeFolder ("search");
    ASSERT_TRUE (StrayByteNames::makeFolder (folder, strayName));
    rig.core->setProperty (KivConstants::SettingsKey::currentSamplesPath, folder.getFullPathName());

    rig.click (panel().searchButton);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([] { return openDialog() != nullptr; }));
    refusingChooser = std::make_unique<DialogParts> (*openDialog());
    auto& chooser = *refusingChooser;
    ASSERT_TRUE (chooser.complete());
    ASSERT_TRUE (KivEditorTestRig::waitUntilFileDialogHasReadItsFolder());
    ASSERT_TRUE (seenAt (alertBox(), chooser.dialog)) << "the test needs the box covered";

    // The folder's row picked with one click, then "Open".
    juce::Component* row = nullptr;
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return (row = listedRow (*chooser.browser, strayName)) != nullptr; }));
    rig.click (*row);
    auto* open = KivVisiblePart::inside<juce::TextButton> (chooser.dialog, [] (juce::TextButton& b) { return b.getButtonText() == "Open"; });
    ASSERT_NE (open, nullptr);
    rig.click (*open);
    ASSERT_TRUE (KivEditorTestRig::waitForPostedMessages());

    ASSERT_EQ (openDialog(), &chooser.dialog) << "the chooser stays open";
    ASSERT_TRUE (alertUp());
    EXPECT_EQ (alertBox().getNotice().title, juce::String ("KIV-Beat: Folder not opened"));
    EXPECT_TRUE (seenAt (alertBox().text, alertBox())) << "the refusal is not in front of the chooser";
    EXPECT_TRUE (seenAt (alertBox().okButton, alertBox()));
    EXPECT_TRUE (alertBox().hasKeyboardFocus (true));
}

TEST_P (KivOverlayOrder, AFolderRefusedByTheChooserOverTheMissingSamplesBoxIsToldInFrontOfTheChooser)
{
    refuseAFolderInTheChooserOverTheMissingSamplesBox();

    if (HasFatalFailure())
        return;

    auto& chooser = *refusingChooser;
    pressReturn();
    ASSERT_EQ (openDialog(), &chooser.dialog);
    EXPECT_TRUE (seenAt (*chooser.list, chooser.dialog)) << "the chooser is not in front again";
    EXPECT_TRUE (chooser.dialog.isEnabled());
    EXPECT_TRUE (chooser.dialog.hasKeyboardFocus (true)) << "the chooser has not the keys again";
    ASSERT_TRUE (alertUp()) << "the missing samples box went unread";
    EXPECT_EQ (alertBox().getNotice().title, juce::String ("KIV-Beat: Missing samples"));
    EXPECT_TRUE (seenAt (alertBox(), chooser.dialog)) << "the missing samples box came over the chooser";

    rig.click (*chooser.cancel);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([] { return openDialog() == nullptr; }));
    ASSERT_TRUE (seenAt (alertBox().okButton, alertBox()));
    rig.click (alertBox().okButton);
    EXPECT_FALSE (alertUp());
}

// The host closes the editor while the refusal stands over the chooser and the missing samples box
// waits set aside behind it: nothing of the three outlives the editor, and the next editor tells
// the refusal the user never answered.
TEST_P (KivOverlayOrder, AnEditorClosedWithTheRefusalOverTheChooserLeavesItToTheNextEditor)
{
    refuseAFolderInTheChooserOverTheMissingSamplesBox();

    if (HasFatalFailure())
        return;

    refusingChooser.reset();
    rig.closeEditor();
    KivEditorTestRig::deliverPending();
    EXPECT_EQ (openDialog(), nullptr) << "the chooser outlived its editor";

    rig.openEditor (GetParam()).setSize (1400, 1002);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return alertUp(); })) << "the refusal was lost";
    EXPECT_EQ (alertBox().getNotice().title, juce::String ("KIV-Beat: Folder not opened"));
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
    ASSERT_TRUE (KivEditorTestRig::waitUntilFileDialogHasReadItsFolder());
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
    ASSERT_TRUE (KivEditorTestRig::waitUntilFileDialogHasReadItsFolder());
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

// ---------------------------------------------------------------------------------------------
// A save over a file that exists asks first, about the file the save will really write (the name
// typed, with the extension the save appends when it is left out), in a box of the editor in
// front of the dialog; nothing is replaced unless the user says so.

TEST_P (KivOverlayOrder, ASaveAsksAboutTheFileItWillWriteAndOnlyOverwriteReplacesIt)
{
    auto& desktop = juce::Desktop::getInstance();
    const auto windows = desktop.getNumComponents();

    // "<x>" stands for the save's extension.
    struct Case { const char* typed; const char* present; bool asks; };
    const Case cases[] {
        { "MyJazz", "MyJazz<x>", true },           // the extension left out
        { "MyJazz<x>", "MyJazz<x>", true },        // typed whole
        { "Notes", "Notes", false },               // "Notes" is there, but "Notes<x>" is written
    };

    for (const auto& flow : saveFlows)
        for (const auto& c : cases)
        {
            const auto typed = juce::String (c.typed).replace ("<x>", flow.extension);
            SCOPED_TRACE ((juce::String (flow.what) + ", typed " + typed).toStdString());
            const auto folder = KivShellTestSupport::makeFolder ("overwrite");
            const auto written = folder.getChildFile (juce::String (c.typed).replace ("<x>", {}) + flow.extension);
            const auto present = folder.getChildFile (juce::String (c.present).replace ("<x>", flow.extension));
            ASSERT_TRUE (present.replaceWithText ("the user's file, kept unless they say so"));
            const auto before = bytesOf (present);

            auto* dialog = openAndType (flow, folder, typed);
            ASSERT_NE (dialog, nullptr);

            // A name with the extension is confirmed with Return too.
            if (typed.endsWith (flow.extension))
                pressReturn();
            else
                clickSave();

            if (! c.asks)
            {
                ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return written.existsAsFile(); }));
                EXPECT_EQ (openQuestion(), nullptr);
                EXPECT_EQ (bytesOf (present), before);
                EXPECT_TRUE (KivEditorTestRig::waitUntil ([] { return openDialog() == nullptr; }));
                continue;
            }

            // Asked inside the editor, in front of the dialog, about the file the save writes.
            ASSERT_TRUE (KivEditorTestRig::waitUntil ([] { return openQuestion() != nullptr; })) << "not asked";
            auto* question = openQuestion();
            EXPECT_EQ (desktop.getNumComponents(), windows) << "no window of its own";
            EXPECT_EQ (question->getParentComponent(), dialog->dialog.getParentComponent());
            EXPECT_EQ (question->getNotice().title, "File already exists");
            EXPECT_EQ (question->text.getText(), "There's already a file called: " + written.getFullPathName()
                                                     + "\n\nAre you sure you want to overwrite it?");
            EXPECT_EQ (question->okButton.getButtonText(), "Overwrite");
            EXPECT_EQ (question->cancelButton.getButtonText(), "Cancel");
            EXPECT_TRUE (question->hasKeyboardFocus (true));
            EXPECT_TRUE (seenAt (question->okButton, *question));
            EXPECT_TRUE (seenAt (question->cancelButton, *question));
            EXPECT_TRUE (seenAt (question->text, *question));
            EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0) << "a host's wrapper would keep the editor";

            // The dialog beneath holds still: its "Save" asks nothing more and writes nothing.
            clickSave();
            EXPECT_TRUE (KivEditorTestRig::waitForPostedMessages());
            EXPECT_EQ (openQuestion(), question);
            EXPECT_EQ (bytesOf (present), before);

            // Escape: the file stays, and the dialog stays open with the name field ready.
            pressEscape();
            ASSERT_TRUE (KivEditorTestRig::waitUntil ([] { return openQuestion() == nullptr; }));
            EXPECT_TRUE (KivEditorTestRig::waitForPostedMessages());
            ASSERT_EQ (openDialog(), &dialog->dialog);
            EXPECT_TRUE (dialog->nameField->hasKeyboardFocus (false)) << "typing goes on in the name field";
            EXPECT_EQ (bytesOf (present), before);

            // Asked again, answered with "Cancel": the same.
            clickSave();
            ASSERT_TRUE (KivEditorTestRig::waitUntil ([] { return openQuestion() != nullptr; }));
            rig.click (openQuestion()->cancelButton);
            ASSERT_TRUE (KivEditorTestRig::waitUntil ([] { return openQuestion() == nullptr; }));
            EXPECT_TRUE (KivEditorTestRig::waitForPostedMessages());
            ASSERT_EQ (openDialog(), &dialog->dialog);
            EXPECT_EQ (bytesOf (present), before);
            EXPECT_EQ (namesIn (folder), juce::StringArray (present.getFileName())) << "nothing else written";

            // "Overwrite": replaced by what the save writes.
            clickSave();
            ASSERT_TRUE (KivEditorTestRig::waitUntil ([] { return openQuestion() != nullptr; }));
            rig.click (openQuestion()->okButton);
            ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return bytesOf (present) != before; }));
            EXPECT_TRUE (KivEditorTestRig::waitUntil ([] { return openDialog() == nullptr && openQuestion() == nullptr; }));
            EXPECT_TRUE (present.loadFileAsString().contains (flow.extension == ".kivbeat" ? "<kivbeat" : "<pad"))
                << present.loadFileAsString().substring (0, 100);
            EXPECT_EQ (namesIn (folder), juce::StringArray (present.getFileName()));
            EXPECT_TRUE (rig.core->takeUserMessages().empty());
        }
}

// Return answers "Overwrite", as in JUCE's own box.
TEST_P (KivOverlayOrder, ReturnInTheQuestionOverwrites)
{
    const auto folder = KivShellTestSupport::makeFolder ("return");
    const auto file = folder.getChildFile ("Kit.kivbeat");
    ASSERT_TRUE (file.replaceWithText ("old"));

    ASSERT_NE (openAndType (saveFlows[0], folder, "Kit"), nullptr);
    clickSave();
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([] { return openQuestion() != nullptr; }));
    pressReturn();
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return file.loadFileAsString() != "old"; }));
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([] { return openDialog() == nullptr && openQuestion() == nullptr; }));
}

// The editor closed while a question of the dialog is up: the question goes with the dialog,
// nothing was ever modal (a host's wrapper would keep the editor alive after its window went) and
// nothing is written.
TEST_P (KivOverlayOrder, AnEditorClosedWhileAQuestionIsUpTakesItAlongAndWritesNothing)
{
    struct Case { const char* what; std::function<bool()> ask; };
    const Case cases[] {
        { "the overwrite question", [&] { clickSave(); return KivEditorTestRig::waitUntil ([] { return openQuestion() != nullptr; }); } },
        { "New Folder's question", [&]
          {
              auto* newFolder = KivVisiblePart::inside<juce::TextButton> (parts->dialog, [] (juce::TextButton& b) { return b.getButtonText() == "New Folder"; });

              if (newFolder == nullptr)
                  return false;

              rig.click (*newFolder);
              rig.pressKey (juce::KeyPress ('d', {}, 'd'));
              return openQuestion<KivNewFolderQuestion>() != nullptr;
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto folder = KivShellTestSupport::makeFolder ("closed");
        const auto file = folder.getChildFile ("Kit.kivbeat");
        ASSERT_TRUE (file.replaceWithText ("old"));
        const auto windows = juce::Desktop::getInstance().getNumComponents();

        ASSERT_NE (openAndType (saveFlows[0], folder, "Kit"), nullptr);
        ASSERT_TRUE (c.ask());
        EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
        parts.reset();

        rig.closeEditor();
        EXPECT_EQ (KivInEditorFileDialog::findOpen(), nullptr) << "the dialog outlived the editor";
        EXPECT_TRUE (KivEditorTestRig::waitForPostedMessages());
        EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windows - 1) << "only the editor's window went";
        EXPECT_EQ (file.loadFileAsString(), "old");
        EXPECT_EQ (namesIn (folder), juce::StringArray ("Kit.kivbeat"));

        rig.openEditor (GetParam()).setSize (1400, 1002);
        KivShellTestSupport::closeAlerts (rig);
    }
}

// "New Folder" asks for the name inside the editor, in front of the dialog (JUCE asks in a window
// of its own), and creates the folder typed, in the folder the dialog shows, under a name a folder
// can have; Escape creates nothing. The dialog stays open, its name field ready.
TEST_P (KivOverlayOrder, NewFolderAsksInTheEditorAndCreatesTheFolderTyped)
{
    const auto windows = juce::Desktop::getInstance().getNumComponents();

    struct Case { const char* typed; bool escape; const char* created; };
    const Case cases[] {
        { "Drums", false, "Drums" },
        { "Keys", true, nullptr },
        { "..", false, nullptr },               // the folder's parent: nothing to create
        { "up/down", false, "updown" },         // never a path: the separator is left out
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        const auto folder = KivShellTestSupport::makeFolder ("newfolder");
        auto* dialog = openAndType (saveFlows[0], folder, "Kit");
        ASSERT_NE (dialog, nullptr);
        auto* newFolder = KivVisiblePart::inside<juce::TextButton> (dialog->dialog, [] (juce::TextButton& b) { return b.getButtonText() == "New Folder"; });
        ASSERT_NE (newFolder, nullptr);
        ASSERT_TRUE (seenAt (*newFolder, dialog->dialog));
        rig.click (*newFolder);

        auto* question = openQuestion<KivNewFolderQuestion>();
        ASSERT_NE (question, nullptr) << "not asked in the editor";
        EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windows) << "no window of its own";
        EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
        EXPECT_EQ (question->getNotice().title, "New Folder");
        EXPECT_EQ (question->text.getText(), "Please enter the name for the folder");
        EXPECT_EQ (question->okButton.getButtonText(), "Create Folder");
        EXPECT_TRUE (seenAt (question->name, *question));
        EXPECT_TRUE (question->name.hasKeyboardFocus (false));

        for (auto ch : juce::String (c.typed))
            rig.pressKey (juce::KeyPress ((int) ch, {}, ch));

        c.escape ? pressEscape() : pressReturn();
        ASSERT_TRUE (KivEditorTestRig::waitUntil ([] { return openQuestion<KivNewFolderQuestion>() == nullptr; }));
        EXPECT_TRUE (KivEditorTestRig::waitForPostedMessages());

        juce::StringArray folders;

        for (const auto& f : folder.findChildFiles (juce::File::findDirectories, false, "*"))
            folders.add (f.getFileName());

        EXPECT_EQ (folders, c.created == nullptr ? juce::StringArray() : juce::StringArray (c.created));
        EXPECT_FALSE (folder.getParentDirectory().getChildFile ("Keys").exists());
        EXPECT_FALSE (alertUp());
        ASSERT_EQ (openDialog(), &dialog->dialog) << "the dialog stays open";
        EXPECT_TRUE (dialog->nameField->hasKeyboardFocus (false));
        dialog->dialog.setVisible (false);
        ASSERT_TRUE (KivEditorTestRig::waitUntil ([] { return openDialog() == nullptr; }));
        parts.reset();
    }
}

// An alert that arrives while the question is up comes over it and takes the keyboard; once it is
// closed with Return, the question has the keyboard again and Escape still keeps the file.
TEST_P (KivOverlayOrder, AnAlertOverTheQuestionIsClosedByItsKeyAndTheQuestionAnswersAfter)
{
    const auto folder = KivShellTestSupport::makeFolder ("alert");
    const auto file = folder.getChildFile ("Kit.kivbeat");
    ASSERT_TRUE (file.replaceWithText ("old"));

    ASSERT_NE (openAndType (saveFlows[0], folder, "Kit"), nullptr);
    clickSave();
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([] { return openQuestion() != nullptr; }));
    auto* question = openQuestion();

    rig.core->reportProblem ("KIV-Beat: Preset not saved", "The folder \"/nowhere\" does not exist. The kit was not saved.");
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return alertUp(); }));
    EXPECT_TRUE (seenAt (alertBox().okButton, alertBox()));
    EXPECT_TRUE (alertBox().hasKeyboardFocus (true));

    pressReturn();
    EXPECT_FALSE (alertUp());
    ASSERT_EQ (openQuestion(), question) << "Return closed the alert only";
    EXPECT_TRUE (question->hasKeyboardFocus (true));

    pressEscape();
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([] { return openQuestion() == nullptr; }));
    EXPECT_TRUE (KivEditorTestRig::waitForPostedMessages());
    EXPECT_NE (openDialog(), nullptr);
    EXPECT_EQ (file.loadFileAsString(), "old");
}

// The file a save writes is the one confirmed, decided when it is confirmed. An alert posted just
// before ("Save", or "Overwrite" in the question) comes in front before the answer reaches the
// save: the dialog is then disabled, and a disabled browser would answer with the file last picked
// in its list instead of the name typed.
TEST_P (KivOverlayOrder, AnAlertComingInFrontAfterASaveIsConfirmedChangesNotTheFileWritten)
{
    struct Case { const char* what; const char* typed; bool exists; };
    const Case cases[] {
        { "Save, a new name", "NewKit", false },
        { "Overwrite, in the question", "Kit", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        KivShellTestSupport::closeAlerts (rig);
        const auto folder = KivShellTestSupport::makeFolder ("confirmed");
        const auto picked = folder.getChildFile ("Picked.kivbeat");
        const auto typed = folder.getChildFile (juce::String (c.typed) + ".kivbeat");
        ASSERT_TRUE (picked.replaceWithText ("picked in the list, kept"));

        if (c.exists)
            ASSERT_TRUE (typed.replaceWithText ("old"));

        const auto before = bytesOf (picked);

        // The dialog opens, a file is picked in its list, then another name is typed over it.
        saveFlows[0].open (rig, folder);
        ASSERT_TRUE (KivEditorTestRig::waitUntil ([] { return openDialog() != nullptr; }));
        parts = std::make_unique<DialogParts> (*openDialog());
        ASSERT_TRUE (parts->complete());
        ASSERT_TRUE (KivEditorTestRig::waitUntilFileDialogHasReadItsFolder());
        ASSERT_TRUE (KivEditorTestRig::waitUntil ([&]
        {
            parts->browser->getDisplayComponent()->setSelectedFile (picked);
            return parts->browser->getHighlightedFile() == picked;
        }));
        rig.click (*parts->nameField);
        parts->nameField->setText ({});
        KivEditorTestRig::deliverPending();

        for (auto ch : juce::String (c.typed))
            rig.pressKey (juce::KeyPress ((int) ch, {}, ch));

        KivEditorTestRig::deliverPending();

        if (c.exists)
        {
            clickSave();
            ASSERT_TRUE (KivEditorTestRig::waitUntil ([] { return openQuestion() != nullptr; }));
        }

        rig.core->reportProblem ("KIV-Beat: Preset not saved", "The folder \"/nowhere\" does not exist. The kit was not saved.");

        if (c.exists)
            rig.click (openQuestion()->okButton);
        else
            clickSave();

        ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return alertUp(); }));
        ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return typed.loadFileAsString().contains ("<kivbeat"); }))
            << "the name typed was not written";
        EXPECT_TRUE (KivEditorTestRig::waitUntil ([] { return openDialog() == nullptr; }));
        EXPECT_EQ (bytesOf (picked), before) << "the file picked before was replaced";
        EXPECT_EQ (namesIn (folder), juce::StringArray (juce::String (c.typed) + ".kivbeat", "Picked.kivbeat"));
        parts.reset();
    }
}

// The question stays in front of its dialog: a click on the dialog beneath, on its list or its
// "Save", leaves the question in front with the keyboard, and Escape still answers it.
TEST_P (KivOverlayOrder, AClickOnTheDialogLeavesItsQuestionInFrontWithTheKeys)
{
    const auto folder = KivShellTestSupport::makeFolder ("front");
    const auto file = folder.getChildFile ("Kit.kivbeat");
    ASSERT_TRUE (file.replaceWithText ("old"));

    auto* dialog = openAndType (saveFlows[0], folder, "Kit");
    ASSERT_NE (dialog, nullptr);
    clickSave();
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([] { return openQuestion() != nullptr; }));
    auto* question = openQuestion();

    const auto corner = rig.topLevel().getLocalPoint (&dialog->dialog, juce::Point<float> (30.0f, 12.0f));

    for (auto* target : { dialog->list, static_cast<juce::Component*> (dialog->cancel) })
    {
        if (question->getScreenBounds().contains (target->getScreenBounds().getCentre()))
            rig.input().pressAt (corner), rig.input().releaseAt (corner);
        else
            rig.click (*target);

        EXPECT_TRUE (seenAt (question->okButton, *question)) << "the dialog came in front of its question";
        EXPECT_TRUE (question->hasKeyboardFocus (true));
    }

    pressEscape();
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([] { return openQuestion() == nullptr; }));
    EXPECT_TRUE (KivEditorTestRig::waitForPostedMessages());
    EXPECT_EQ (openDialog(), &dialog->dialog) << "Escape answered the question, not the dialog";
    EXPECT_EQ (file.loadFileAsString(), "old");
}

// An open dialog blocks the editor beneath it by itself, with no modal component (a host's wrapper
// closing the editor would keep it alive for one): a click on a pad beside the dialog does
// nothing, and works again once the dialog is closed.
TEST_P (KivOverlayOrder, AnOpenDialogBlocksThePanelsBesideItWithNoModalComponent)
{
    KivShellTestSupport::closeAlerts (rig);
    panel().setVisible (false);
    auto& pads = *rig.content().padGrid;
    rig.click (pads.getPadView (0));
    ASSERT_EQ (pads.getCurrentPad(), 0);

    rig.click (*rig.content().toolbar->saveButton);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([] { return openDialog() != nullptr; }));
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);

    // A pad on screen that the dialog leaves uncovered.
    auto* found = static_cast<KivDrumPadComponent*> (nullptr);

    for (int p = 1; p < 64 && found == nullptr; ++p)
        if (auto& view = pads.getPadView (p); view.isShowing() && ! openDialog()->getScreenBounds().contains (view.getScreenBounds().getCentre()))
            found = &view;

    ASSERT_NE (found, nullptr) << "the test needs a pad beside the dialog";
    auto& beside = *found;
    const auto besideIndex = beside.getPadIndex();
    EXPECT_FALSE (seenAt (beside, beside)) << "the pad beside the dialog takes clicks";
    rig.click (beside);
    EXPECT_EQ (pads.getCurrentPad(), 0);
    EXPECT_TRUE (openDialog() != nullptr);

    rig.click (*DialogParts (*openDialog()).cancel);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([] { return openDialog() == nullptr; }));
    EXPECT_TRUE (seenAt (beside, beside));
    rig.click (beside);
    EXPECT_EQ (pads.getCurrentPad(), besideIndex);
}

INSTANTIATE_TEST_SUITE_P (Layouts, KivOverlayOrder, ::testing::Values (Layout::onDesktop, Layout::insideWrapper),
                          [] (const ::testing::TestParamInfo<Layout>& info)
                          {
                              return info.param == Layout::onDesktop ? "OnTheDesktop" : "InsideAWrapper";
                          });
