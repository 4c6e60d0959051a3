// Escape cancels the editor's file dialogs wherever their keyboard focus is, as their "Cancel"
// does: typed into the name field too, whose text editor would otherwise keep the key for itself.
// Each dialog is opened as the user opens it, with the editor on the desktop (the CLAP module) and
// inside a wrapper's component (JUCE's VST3 and VST2 wrappers), where the editor is not the window.

#include "editor/padeditor/KivMappingDetailsComponent.h"
#include "editor/padeditor/KivPadEditorComponent.h"
#include "editor/padeditor/KivRecordOverlay.h"
#include "editor/padeditor/KivWaveformComponent.h"
#include "editor/pads/KivDrumPadComponent.h"
#include "editor/pads/KivDrumPadsComponent.h"
#include "editor/shell/KivSubComponent.h"
#include "editor/shell/PresetAccessUtility.h"
#include "editor/shell/platform/KivDialogQuestion.h"
#include "editor/shell/platform/KivFileChooser.h"
#include "editor/shell/platform/KivInEditorFileDialog.h"
#include "model/KivConstants.h"
#include "model/KivSampler.h"
#include "model/params/Params.h"
#include "processor/KivPropertiesBase.h"
#include "support/KivEditorTestRig.h"
#include "support/KivHeldWork.h"
#include "support/KivVisiblePart.h"
#include "../KivShellTestSupport.h"

#include <gtest/gtest.h>

namespace dialogescape
{
    // The dialog's name field: the text editor of its file browser.
    juce::TextEditor* nameFieldOf (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* browser = dynamic_cast<juce::FileBrowserComponent*> (child))
            {
                for (auto* part : browser->getChildren())
                    if (auto* field = dynamic_cast<juce::TextEditor*> (part))
                        return field;

                return nullptr;
            }

            if (auto* deeper = nameFieldOf (*child))
                return deeper;
        }

        return nullptr;
    }

    bool dialogInside (juce::Component& content)
    {
        for (auto* child : content.getChildren())
            if (dynamic_cast<juce::FileChooserDialogBox*> (child) != nullptr)
                return true;

        return false;
    }

    juce::StringArray entriesOf (const juce::File& folder)
    {
        juce::StringArray names;

        for (const auto& entry : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (entry.getFileName());

        names.sort (false);
        return names;
    }

    // Whether a question of a file dialog (its overwrite or New Folder question) is in the editor.
    bool questionInside (juce::Component& content)
    {
        for (auto* child : content.getChildren())
            if (dynamic_cast<KivDialogQuestion*> (child) != nullptr)
                return true;

        return false;
    }

    // What a dialog opened by the test itself answered.
    struct Answer
    {
        bool arrived = false;
        juce::Array<juce::File> files;
    };

    struct Chooser
    {
        const char* what;
        // Opens the dialog as the user does, starting in `folder`.
        std::function<void (const juce::File& folder)> open;
        // After Escape: the dialog's owner did nothing with it (beyond writing nothing).
        std::function<void()> nothingDone;
    };
}

namespace
{
    struct KivInEditorFileDialogEscape : public ::testing::TestWithParam<KivEditorTestRig::Layout>
    {
        KivInEditorFileDialogEscape()
        {
            rig.openEditor (GetParam()).setSize (1400, 1002);
            rig.core->setRateAndBufferSizeDetails (48000.0, 256);
            rig.core->prepareToPlay (48000.0, 256);
            KivShellTestSupport::closeAlerts (rig);
        }

        ~KivInEditorFileDialogEscape() override
        {
            KivEditorTestRig::closeFileDialogs();
            sources.deleteRecursively();
        }

        KivPadEditorComponent& padEditor() { return *rig.content().padGrid->padEditor; }

        // Pad 0 plays a WAV file of its own, shown in the pad editor.
        void showLoadedPad()
        {
            sources.createDirectory();
            sample = KivShellTestSupport::writeTone (sources, "hit.wav");
            rig.core->getParams().assignSampleToMapping (0, 0, sample.getFullPathName());
            auto& mapping = rig.core->getSampler().getMapping (0, 0);
            ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return mapping.loadedSample.load() != nullptr && mapping.length.load() > 0; }));
            rig.content().padGrid->showPadEditor (0);
        }

        // The record page of pad 1 with a take on it: REC clicked on, input blocks rendered, REC
        // clicked off.
        void recordATake()
        {
            rig.content().padGrid->showPadEditor (1);

            for (auto* button : padEditor().mappingDetails->pageButtons)
                if (button->getButtonText() == "REC")
                    rig.click (*button);

            auto& record = *padEditor().recordOverlay;
            rig.click (record.recButton);
            juce::AudioBuffer<float> block (juce::jmax (2, rig.core->getTotalNumInputChannels(), rig.core->getTotalNumOutputChannels()), 256);

            for (int i = 0; i < 20; ++i)
            {
                juce::MidiBuffer midi;
                block.clear();
                for (int c = 0; c < 2; ++c)
                    juce::FloatVectorOperations::fill (block.getWritePointer (c), 0.25f, block.getNumSamples());
                rig.core->processBlock (block, midi);
            }

            rig.click (record.recButton);
            ASSERT_GT (record.fakeSampler.recordMapping.length.load(), 0) << "nothing recorded";
        }

        // A dialog the test opens for itself, its answer kept.
        void launch (KivFileChooserRequest request)
        {
            request.parent = &rig.content();
            ownChooser = KivFileChoosers::create();
            ownChooser->launch (request, [this] (const juce::Array<juce::File>& files) { answer = { true, files }; });
        }

        // The open dialog's name field, clicked as the user does; null when no dialog opened or
        // the field did not take the keyboard.
        juce::TextEditor* clickTheOpenDialogsNameField()
        {
            if (! KivEditorTestRig::waitUntil ([] { return KivEditorTestRig::openFileDialog() != nullptr; })
                || ! KivEditorTestRig::waitUntilFileDialogHasReadItsFolder())
                return nullptr;

            auto* field = dialogescape::nameFieldOf (*KivEditorTestRig::openFileDialog());

            if (field == nullptr)
                return nullptr;

            rig.click (*field);
            return field->hasKeyboardFocus (false) ? field : nullptr;
        }

        void answeredNoFile()
        {
            EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return answer.arrived; })) << "the dialog never answered";
            EXPECT_TRUE (answer.files.isEmpty()) << answer.files[0].getFullPathName();
        }

        KivEditorTestRig rig;
        juce::File sources { juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("escape-sources") };
        juce::File sample;
        std::unique_ptr<IKivFileChooser> ownChooser;
        dialogescape::Answer answer;
    };
}

TEST_P (KivInEditorFileDialogEscape, EscapeInTheNameFieldCancelsEveryChooser)
{
    auto& content = rig.content();
    const dialogescape::Chooser choosers[] {
        { "Save preset.", [&] (const juce::File& folder)
          {
              rig.core->setPresetPath ({});
              rig.core->getProperties().setValue (PresetAccessUtility::settingsKey, folder.getFullPathName());
              rig.click (*content.toolbar->saveButton);
          },
          [&] { EXPECT_EQ (rig.core->getPresetPath(), juce::String()); } },
        { "Save Pad", [&] (const juce::File& folder)
          {
              rig.core->setProperty (KivConstants::SettingsKey::currentPadPath, folder.getFullPathName());
              content.padGrid->getPadView (0).padMenuResult (5);
          },
          {} },
        { "Save and use sample...", [&] (const juce::File& folder)
          {
              showLoadedPad();
              rig.core->setProperty (KivConstants::SettingsKey::currentSamplesPath, folder.getFullPathName());
              padEditor().waveform->sampleMenuResult (KivWaveformComponent::saveSample);
          },
          [&] { EXPECT_EQ (rig.core->getSamplePath (0, 0), sample.getFullPathName()) << "the pad plays another file"; } },
        { "the record page's SAVE", [&] (const juce::File& folder)
          {
              recordATake();
              rig.core->setProperty (KivConstants::SettingsKey::currentSamplesPath, folder.getFullPathName());
              rig.click (padEditor().recordOverlay->saveButton);
          },
          {} },
        // Dialogs that open a file or a folder have a name field too; the test owns them, to see
        // their answer. The name typed is there, so a confirmed dialog would answer with it.
        { "an open dialog", [&] (const juce::File& folder)
          {
              KivShellTestSupport::writeTone (folder, "Escaped");
              KivFileChooserRequest request;
              request.title = "Open a sample";
              request.startFolder = folder;
              launch (request);
          },
          [&] { answeredNoFile(); } },
        { "a folder dialog", [&] (const juce::File& folder)
          {
              folder.getChildFile ("Escaped").createDirectory();
              launch (KivFileChooserRequest::directory (folder));
          },
          [&] { answeredNoFile(); } },
    };

    for (const auto& chooser : choosers)
    {
        SCOPED_TRACE (chooser.what);
        const auto folder = KivShellTestSupport::makeFolder ("escape");
        answer = {};
        chooser.open (folder);
        const auto before = dialogescape::entriesOf (folder);
        // A name typed into the field, as the user does; the field keeps the keyboard.
        auto* field = clickTheOpenDialogsNameField();
        ASSERT_NE (field, nullptr) << "no dialog opened, or its name field did not take the keyboard";
        field->setText ({});
        KivEditorTestRig::deliverPending();

        for (auto c : juce::String ("Escaped"))
            rig.pressKey (juce::KeyPress ((int) c, {}, c));

        KivEditorTestRig::deliverPending();
        ASSERT_EQ (field->getText(), "Escaped");
        ASSERT_TRUE (field->hasKeyboardFocus (false));

        rig.pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
        // Whatever the key started has run.
        EXPECT_TRUE (KivEditorTestRig::waitForPostedMessages());
        EXPECT_EQ (KivEditorTestRig::openFileDialog(), nullptr) << "Escape left the dialog open";
        EXPECT_EQ (KivInEditorFileDialog::findOpen(), nullptr);
        EXPECT_FALSE (KivInEditorFileDialog::isOpenIn (content));
        EXPECT_FALSE (dialogescape::dialogInside (content)) << "the dialog is still in the editor";
        EXPECT_TRUE (rig.core->takeUserMessages().empty());

        EXPECT_EQ (dialogescape::entriesOf (folder), before) << "something was written";

        if (chooser.nothingDone)
            chooser.nothingDone();

        // Whatever is left open on a failure goes before the next dialog.
        KivEditorTestRig::closeFileDialogs();
        ownChooser.reset();
        folder.deleteRecursively();
    }
}

// Return typed in the name field reaches the dialog's button as a posted click, and Escape typed
// right after it closes the dialog first (the field posts both keys; the click is posted only when
// Return's turn comes, behind Escape's). The click then finds a dialog that has left the editor
// and waits to be deleted: it must answer and ask nothing. It asked the overwrite question of a
// box with no holder, and the host crashed. A click on "New Folder" posted before the dialog
// closed arrives the same way.
TEST_P (KivInEditorFileDialogEscape, AClickArrivingAfterTheDialogClosedDoesNothing)
{
    struct LateClick
    {
        const char* what;
        std::function<void (juce::FileChooserDialogBox& dialog, juce::TextEditor& field)> post;
    };

    const LateClick clicks[] {
        { "Return in the name field", [&] (juce::FileChooserDialogBox&, juce::TextEditor&)
          {
              rig.pressKey (juce::KeyPress (juce::KeyPress::returnKey));
          } },
        { "a click on \"New Folder\"", [] (juce::FileChooserDialogBox& dialog, juce::TextEditor&)
          {
              if (auto* newFolder = KivVisiblePart::inside<juce::Button> (dialog, [] (juce::Button& b) { return b.getButtonText() == "New Folder"; }))
                  newFolder->triggerClick();
          } },
    };

    for (const auto& click : clicks)
    {
        SCOPED_TRACE (click.what);
        const auto folder = KivShellTestSupport::makeFolder ("late-click");
        const auto taken = folder.getChildFile ("taken.kivbeat");
        ASSERT_TRUE (taken.replaceWithText ("the user's own kit"));

        // A save whose proposed name is taken: its button asks before replacing.
        answer = {};
        KivFileChooserRequest request;
        request.title = "Save preset.";
        request.startFolder = taken;
        request.flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                        | juce::FileBrowserComponent::warnAboutOverwriting;
        request.requiredExtension = ".kivbeat";
        launch (request);
        auto* field = clickTheOpenDialogsNameField();
        ASSERT_NE (field, nullptr) << "no dialog opened, or its name field did not take the keyboard";
        auto* dialog = KivEditorTestRig::openFileDialog();

        // Posted, then the dialog closed (as Escape's turn closes it) before anything posted runs.
        click.post (*dialog, *field);
        dialog->setVisible (false);
        EXPECT_TRUE (KivEditorTestRig::waitForPostedMessages());
        EXPECT_TRUE (KivEditorTestRig::waitForPostedMessages());

        EXPECT_EQ (KivEditorTestRig::openFileDialog(), nullptr);
        EXPECT_FALSE (dialogescape::questionInside (rig.content())) << "a question came after the dialog closed";
        answeredNoFile();
        EXPECT_EQ (taken.loadFileAsString(), "the user's own kit");
        EXPECT_EQ (dialogescape::entriesOf (folder), juce::StringArray ("taken.kivbeat"));

        KivEditorTestRig::closeFileDialogs();
        ownChooser.reset();
        folder.deleteRecursively();
    }
}

INSTANTIATE_TEST_SUITE_P (Layouts, KivInEditorFileDialogEscape,
                          ::testing::Values (KivEditorTestRig::Layout::onDesktop, KivEditorTestRig::Layout::insideWrapper),
                          [] (const ::testing::TestParamInfo<KivEditorTestRig::Layout>& info)
                          {
                              return std::string (info.param == KivEditorTestRig::Layout::onDesktop ? "OnTheDesktop" : "InsideAWrapper");
                          });

namespace dialogthread
{
    // A slice of the browser's folder-reading thread that holds it, asking the thread's question.
    struct HeldSlice final : juce::TimeSliceClient
    {
        explicit HeldSlice (KivHeldWork& w) : work (w) {}

        int useTimeSlice() override
        {
            work.hold ([] { return juce::Thread::currentThreadShouldExit(); });
            return -1;
        }

        KivHeldWork& work;
    };

    // JUCE's file browser gives its folder-reading thread 10 s to leave and then kills it, which
    // aborts the host: "Please choose directory" closed with Escape on a starved machine. The
    // dialog now stops that thread itself: a slice still running (held here until asked to end)
    // is waited for - the dialog's destructor returns only after it has returned by itself - and
    // the thread is never killed.
    TEST (KivInEditorFileDialogThread, AFolderReadStillRunningWhenTheDialogGoesIsWaitedFor)
    {
        juce::Component holder;
        holder.setSize (900, 700);
        const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory);
        auto dialog = std::make_unique<KivInEditorFileDialog> (KivFileChooserRequest::directory (folder, &holder), holder);
        dialog->launch ([] (const juce::Array<juce::File>&) {});

        auto* browser = KivVisiblePart::inside<juce::FileBrowserComponent> (holder);
        ASSERT_NE (browser, nullptr);
        ASSERT_NE (browser->getDisplayComponent(), nullptr);
        auto& thread = browser->getDisplayComponent()->directoryContentsList.getTimeSliceThread();

        KivThreadKillWatch kills;
        KivHeldWork work;
        HeldSlice slice (work);

        stopWithWorkHeld (work, [&] { thread.addTimeSliceClient (&slice); }, [&] { dialog.reset(); });

        KIV_EXPECT_HELD_WORK_WAITED_FOR (work, kills);
    }
}
