// The editor's file dialogs and names that are not UTF-8 (a sample pack unpacked from an old
// archive). JUCE's listing of such a folder wrote past its block under every dialog: each dialog,
// opened as the user opens it in such a folder, lists the names. JUCE's browser asks about a file
// by its text, which names nothing, so such a row cannot be chosen there, and a folder so named that
// a folder chooser's user picks is refused by the dialog; a chooser that can answer with such a name
// (the desktop's own dialog answers in bytes) has it refused with its name and the reason, and
// nothing is read, written or remembered under another name.

#include "editor/browsers/KivSampleSearchComponent.h"
#include "editor/pads/KivDrumPadComponent.h"
#include "editor/pads/KivDrumPadsComponent.h"
#include "editor/pads/KivPadMessages.h"
#include "editor/shell/KivPopupMenu.h"
#include "editor/shell/KivSettingsComponent.h"
#include "editor/shell/KivTopBarControls.h"
#include "editor/shell/KivSubComponent.h"
#include "editor/shell/PresetAccessUtility.h"
#include "editor/shell/platform/KivFileChooser.h"
#include "model/KivConstants.h"
#include "model/KivFileNameBytes.h"
#include "model/KivFileNameText.h"
#include "model/KivSampler.h"
#include "model/params/Params.h"
#include "processor/KivPropertiesBase.h"
#include "processor/document/KivKitDocumentReader.h"
#include "support/KivEditorTestRig.h"
#include "support/KivUndecodableKit.h"
#include "support/KivVisiblePart.h"
#include "support/StrayByteNames.h"
#include "../KivShellTestSupport.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdio>
#include <filesystem>
#include <set>

namespace straydialog
{
    const std::string strayFolder = "D\xe9mo kit";

    // Every name in the folder, by its bytes.
    std::set<std::string> entriesByBytes (const juce::File& folder)
    {
        std::set<std::string> names;

        if (auto* directory = ::opendir (KivFileNameBytes::toBytes (folder.getFullPathName()).c_str()))
        {
            while (const auto* entry = ::readdir (directory))
                if (std::string (entry->d_name) != "." && std::string (entry->d_name) != "..")
                    names.insert (entry->d_name);

            ::closedir (directory);
        }

        return names;
    }

    std::string contentOf (const juce::File& folder, const std::string& name)
    {
        const auto path = StrayByteNames::bytesOf (folder) + name;
        std::string bytes;

        if (auto* file = std::fopen (path.c_str(), "rb"))
        {
            char buffer[4096];

            for (size_t n; (n = std::fread (buffer, 1, sizeof (buffer), file)) > 0;)
                bytes.append (buffer, n);

            std::fclose (file);
        }

        return bytes;
    }

    juce::String shownPath (const juce::File& folder, const std::string& name)
    {
        return KivFileNameText::readable (folder.getChildFile (StrayByteNames::asListed (name)).getFullPathName());
    }

    // The dialog's list, by the bytes of each name.
    std::set<std::string> listedIn (juce::FileBrowserComponent& browser)
    {
        auto& list = browser.getDisplayComponent()->directoryContentsList;
        std::set<std::string> listed;

        for (int i = 0; i < list.getNumFiles(); ++i)
            listed.insert (KivFileNameBytes::toBytes (list.getFile (i).getFileName()));

        return listed;
    }

    juce::File listedFile (juce::FileBrowserComponent& browser, const std::string& name)
    {
        auto& list = browser.getDisplayComponent()->directoryContentsList;

        for (int i = 0; i < list.getNumFiles(); ++i)
            if (KivFileNameBytes::toBytes (list.getFile (i).getFileName()) == name)
                return list.getFile (i);

        return {};
    }

    juce::TextButton& buttonOf (juce::Component& dialog, const juce::String& text)
    {
        auto* button = KivVisiblePart::inside<juce::TextButton> (dialog, [&] (juce::TextButton& b) { return b.getButtonText() == text; });
        EXPECT_NE (button, nullptr) << text;
        return *button;
    }

    // The dialog's button of that text, clicked as the user does.
    void clickAndWaitForTheDialogToClose (KivEditorTestRig& rig, juce::Component& dialog, const juce::String& text)
    {
        rig.click (buttonOf (dialog, text));
        EXPECT_TRUE (KivEditorTestRig::waitUntil ([] { return KivEditorTestRig::openFileDialog() == nullptr; })) << "the dialog stayed open";
    }

    struct Chooser
    {
        const char* title;
        std::string strayFile;        // a file of the dialog's kind whose name is not UTF-8
        std::function<void (const juce::File& folder)> open;
        juce::String refusedTitle;
        // Afterwards: what the dialog's owner keeps is as it was.
        std::function<void (const juce::File& folder)> keptAsItWas;
    };

    constexpr int pad = 5;

    // "Open Pad" and "Save Pad" of pad 5's menu, and the toolbar's save of a kit not saved yet, each
    // starting in `folder`.
    std::vector<Chooser> choosersOf (KivEditorTestRig& rig)
    {
        auto& core = *rig.core;
        auto& content = rig.content();
        core.getSampler().getPad (pad).name = "user's pad";

        return {
            { "Open Pad", "caf\xe9 snare.kivbeatpad",
              [&] (const juce::File& folder)
              {
                  core.setProperty (KivConstants::SettingsKey::currentPadPath, folder.getFullPathName());
                  content.padGrid->getPadView (pad).padMenuResult (6);
              },
              KivKitDocumentReader::padFileRefusedTitle,
              [&] (const juce::File& folder)
              {
                  EXPECT_EQ (core.getSampler().getPad (pad).name, "user's pad");
                  EXPECT_EQ (core.getProperty (KivConstants::SettingsKey::currentPadPath), folder.getFullPathName());
              } },
            { "Save Pad", "\xe0 la carte.kivbeatpad",
              [&] (const juce::File& folder)
              {
                  core.setProperty (KivConstants::SettingsKey::currentPadPath, folder.getFullPathName());
                  content.padGrid->getPadView (pad).padMenuResult (5);
              },
              "Pad not saved",
              [&] (const juce::File& folder)
              {
                  EXPECT_EQ (core.getProperty (KivConstants::SettingsKey::currentPadPath), folder.getFullPathName());
              } },
            { "Save preset.", "\xe0 la carte.kivbeat",
              [&] (const juce::File& folder)
              {
                  core.setPresetPath ({});
                  core.getProperties().setValue (PresetAccessUtility::settingsKey, folder.getFullPathName());
                  rig.click (*content.toolbar->saveButton);
              },
              PresetAccessUtility::failedTitle,
              [&] (const juce::File& folder)
              {
                  EXPECT_EQ (core.getPresetPath(), juce::String());
                  EXPECT_EQ (core.getProperties().getValue (PresetAccessUtility::settingsKey, {}), folder.getFullPathName());
              } },
        };
    }

    // What each chooser's file holds: a pad file or a kit.
    juce::String ownTextOf (const Chooser& chooser)
    {
        return juce::String (chooser.strayFile).endsWith (".kivbeat") ? KivUndecodableKit::kitDocument ({ {} })
                                                                      : KivUndecodableKit::padDocument ({});
    }

    // The folder the chooser starts in: StrayByteNames' files, a folder so named and the
    // chooser's own file; its entries by their bytes.
    std::set<std::string> fillFolder (const juce::File& folder, const Chooser& chooser)
    {
        for (const auto& name : StrayByteNames::names())
            EXPECT_TRUE (StrayByteNames::write (folder, name, juce::MemoryBlock ("x", 1)));

        EXPECT_TRUE (StrayByteNames::makeFolder (folder, strayFolder));
        const auto text = ownTextOf (chooser);
        EXPECT_TRUE (StrayByteNames::write (folder, chooser.strayFile, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8())));
        return entriesByBytes (folder);
    }

    // Nothing was written in the folder or the folder so named, the chooser's file and what its
    // owner keeps are as they were; then the folder goes, by its bytes.
    void expectLeftAsItWas (const juce::File& folder, const Chooser& chooser, const std::set<std::string>& before)
    {
        EXPECT_EQ (contentOf (folder, chooser.strayFile), std::string (ownTextOf (chooser).toRawUTF8())) << "the file was changed";
        EXPECT_EQ (entriesByBytes (folder), before) << "something was written";
        EXPECT_TRUE (entriesByBytes (folder.getChildFile (StrayByteNames::asListed (strayFolder))).empty()) << "something was written";
        chooser.keptAsItWas (folder);
        std::filesystem::remove_all (KivFileNameBytes::toBytes (folder.getFullPathName()));
    }

    std::vector<KivUserMessage> takeTold (KivEditorTestRig& rig, std::vector<KivUserMessage>& told)
    {
        EXPECT_GE (rig.closeAlerts(), 0);
        auto all = rig.core->takeUserMessages();
        all.insert (all.end(), told.begin(), told.end());
        told.clear();
        return all;
    }

    // The one alert shown since the last look: the folder so named in `folder` refused, by its
    // name and why.
    void expectFolderRefused (KivEditorTestRig& rig, const juce::File& folder)
    {
        const auto shown = rig.content().alerts->takeUnread();
        ASSERT_EQ (shown.size(), 1u);
        EXPECT_EQ (shown[0].title, "KIV-Beat: Folder not opened");
        EXPECT_TRUE (shown[0].text.contains (shownPath (folder, strayFolder))) << shown[0].text;
        EXPECT_TRUE (shown[0].text.contains ("its name is not UTF-8 text and must be renamed to UTF-8 text")) << shown[0].text;
    }

    // The chooser opened as the user opens it, once its dialog has read the folder: the dialog's
    // browser, or null when no dialog came.
    juce::FileBrowserComponent* openIn (const Chooser& chooser, const juce::File& folder)
    {
        chooser.open (folder);

        if (! KivEditorTestRig::waitUntil ([] { return KivEditorTestRig::openFileDialog() != nullptr; })
            || ! KivEditorTestRig::waitUntilFileDialogHasReadItsFolder())
            return nullptr;

        return KivVisiblePart::inside<juce::FileBrowserComponent> (*KivEditorTestRig::openFileDialog());
    }
}

// The editor, and what its dialogs' owners told the user.
class KivInEditorFileDialogStrayNames : public ::testing::Test
{
protected:
    KivEditorTestRig rig;
    std::vector<KivUserMessage> told;
    KivPadMessages::ScopedRecorder recorder { [this] (const juce::String& title, const juce::String& text) { told.push_back ({ title, text }); } };
};

TEST_F (KivInEditorFileDialogStrayNames, EachChooserListsSuchNamesAndChoosesNoneOfThem)
{
    using namespace straydialog;
    rig.openEditor().setSize (1400, 1002);
    KivShellTestSupport::closeAlerts (rig);

    for (const auto& chooser : choosersOf (rig))
    {
        SCOPED_TRACE (chooser.title);
        const auto folder = KivShellTestSupport::makeFolder ("stray pack");
        const auto before = fillFolder (folder, chooser);

        auto* browser = openIn (chooser, folder);
        ASSERT_NE (browser, nullptr) << "no dialog opened";
        auto& dialog = *KivEditorTestRig::openFileDialog();
        EXPECT_EQ (dialog.getTitle(), chooser.title);

        // Listed: the folder and the file of the dialog's kind, by their bytes.
        EXPECT_EQ (listedIn (*browser), (std::set<std::string> { strayFolder, chooser.strayFile }));

        // A click on its row (the row selected) chooses nothing: the name field keeps the proposal.
        auto* field = KivVisiblePart::inside<juce::TextEditor> (*browser);
        ASSERT_NE (field, nullptr);
        const auto proposal = field->getText();
        const auto chosen = listedFile (*browser, chooser.strayFile);
        ASSERT_NE (chosen, juce::File());
        browser->getDisplayComponent()->setSelectedFile (chosen);
        KivEditorTestRig::deliverPending();
        EXPECT_EQ (field->getText(), proposal);
        EXPECT_NE (browser->getSelectedFile (0), chosen);
        clickAndWaitForTheDialogToClose (rig, dialog, "Cancel");

        EXPECT_TRUE (takeTold (rig, told).empty());
        expectLeftAsItWas (folder, chooser, before);
    }
}

// Such a name given by a chooser that can answer with it (the desktop's own dialog answers in
// bytes): refused with its name and the reason; the pad, the kit and the folders remembered for
// the next dialog stay as they were (the settings cannot keep such a path), and nothing is written.
TEST_F (KivInEditorFileDialogStrayNames, AChosenNameThatIsNotUtf8IsRefusedWithItsNameAndNotRemembered)
{
    using namespace straydialog;
    rig.openEditor();

    for (const auto& chooser : choosersOf (rig))
    {
        SCOPED_TRACE (chooser.title);
        const auto folder = KivShellTestSupport::makeFolder ("stray answers");
        const auto before = fillFolder (folder, chooser);
        const auto answered = folder.getChildFile (StrayByteNames::asListed (chooser.strayFile));
        ASSERT_TRUE (folder.findChildFiles (juce::File::findFiles, false, "*.kivbeat*").contains (answered)) << "listed so";
        KivFileChoosers::ScopedAnswerer answer ([&] (const KivFileChooserRequest&) { return juce::Array<juce::File> { answered }; });

        chooser.open (folder);
        EXPECT_TRUE (KivEditorTestRig::waitForPostedMessages());
        const auto messages = takeTold (rig, told);

        ASSERT_EQ (messages.size(), 1u);
        EXPECT_EQ (messages[0].title, chooser.refusedTitle);
        EXPECT_TRUE (messages[0].text.contains (shownPath (folder, chooser.strayFile))) << messages[0].text;
        EXPECT_TRUE (messages[0].text.contains ("its name is not UTF-8 text and must be renamed to UTF-8 text")) << messages[0].text;
        expectLeftAsItWas (folder, chooser, before);
    }
}

// A double-click on such a row: JUCE sees no folder and no file by the name's text, and took the
// click for the action button, which saved the proposed name. A folder so named is refused in an
// alert that names it, the dialog staying open; a file so named is the choice, refused by the
// dialog's owner with its own words. Nothing is written.
TEST_F (KivInEditorFileDialogStrayNames, ADoubleClickOnSuchAFolderIsRefusedAndOnSuchAFileReachesItsOwner)
{
    using namespace straydialog;
    rig.openEditor().setSize (1400, 1002);
    KivShellTestSupport::closeAlerts (rig);

    for (const auto& chooser : choosersOf (rig))
    {
        SCOPED_TRACE (chooser.title);
        const auto folder = KivShellTestSupport::makeFolder ("stray double-clicks");
        const auto before = fillFolder (folder, chooser);

        auto* browser = openIn (chooser, folder);
        ASSERT_NE (browser, nullptr) << "no dialog opened";

        browser->getDisplayComponent()->sendDoubleClickMessage (listedFile (*browser, strayFolder));
        ASSERT_TRUE (KivEditorTestRig::waitForPostedMessages());
        EXPECT_NE (KivEditorTestRig::openFileDialog(), nullptr) << "the dialog closed";
        EXPECT_EQ (entriesByBytes (folder), before) << "something was written";

        ASSERT_NO_FATAL_FAILURE (expectFolderRefused (rig, folder));

        browser->getDisplayComponent()->sendDoubleClickMessage (listedFile (*browser, chooser.strayFile));
        ASSERT_TRUE (KivEditorTestRig::waitUntil ([] { return KivEditorTestRig::openFileDialog() == nullptr; })) << "the dialog stayed open";
        const auto messages = takeTold (rig, told);
        ASSERT_EQ (messages.size(), 1u);
        EXPECT_EQ (messages[0].title, chooser.refusedTitle);
        EXPECT_TRUE (messages[0].text.contains (shownPath (folder, chooser.strayFile))) << messages[0].text;
        expectLeftAsItWas (folder, chooser, before);
    }
}

namespace strayfolderchoice
{
    using namespace straydialog;

    // A folder chooser of the editor, opened as the user opens it, with what it would change.
    struct FolderChooser
    {
        const char* what;
        // Before it opens: what the chooser would act on (a pad's sample, a missing sample, the
        // setting), with `shown` as the folder the dialog starts in.
        std::function<void (const juce::File& shown)> prepare;
        std::function<void()> open;
        // What the chooser's answer would change: a pad's path, the setting.
        std::function<juce::String()> kept;
    };

    constexpr int copiedPad = 3, missingPad = 4;

    // "Copy Samples to Directory..." in the options menu (pad 3's sample would be copied into the
    // chosen folder and the pad pointed at the copy), the settings' sample folder (the setting
    // would take the chosen folder) and "Find samples in directory" of the missing samples panel
    // (pad 4's lost "hat.wav" would be looked for there and the pad pointed at what is found).
    std::vector<FolderChooser> folderChoosersOf (KivEditorTestRig& rig)
    {
        auto& core = *rig.core;
        auto& content = rig.content();
        auto& params = core.getParams();

        return {
            { "Copy Samples to Directory...",
              [&] (const juce::File& shown)
              {
                  // Another "kick.wav" there: a copy would be written beside it as "kick(2).wav".
                  EXPECT_TRUE (shown.getChildFile ("kick.wav").replaceWithText ("another kick"));
                  const auto kick = KivShellTestSupport::writeTone (KivShellTestSupport::makeFolder ("samples"), "kick.wav");
                  params.setSamplePath (copiedPad, 0, kick.getFullPathName(), false, false, false, false);
                  EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return core.getSampler().getMapping (copiedPad, 0).path == kick.getFullPathName(); }));
              },
              [&] { content.optionsMenu->optionsMenuCallback (KivPopupMenu::copyToFolder); },
              [&] { return params.getRequestedSamplePath (copiedPad, 0); } },
            { "the settings' sample folder",
              [&] (const juce::File&) { core.setProperty (KivConstants::SettingsKey::sampleDirectory, "/the/user's/samples"); },
              [&]
              {
                  rig.click (content.topBar->settingsButton);
                  rig.click (content.settingsPanel->browseButton);
              },
              [&] { return core.getProperty (KivConstants::SettingsKey::sampleDirectory); } },
            { "Find samples in directory",
              [&] (const juce::File& shown)
              {
                  KivShellTestSupport::writeTone (shown, "hat.wav");
                  core.setProperty (KivConstants::SettingsKey::currentSamplesPath, shown.getFullPathName());
                  core.loadFile (KivShellTestSupport::makeFolder ("lost").getChildFile ("hat.wav").getFullPathName(), missingPad, 0, false);
                  EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return core.getSampler().getMissingSamples().size() == 1; }));
                  KivShellTestSupport::closeAlerts (rig);
              },
              [&] { content.missingSamplesPanel->findSamplesInDirectory(); },
              [&] { return params.getRequestedSamplePath (missingPad, 0); } },
        };
    }

    // The row of that listed file, as the user sees it.
    juce::Component* rowOf (juce::FileBrowserComponent& browser, const juce::File& file)
    {
        auto* display = browser.getDisplayComponent();
        auto* list = dynamic_cast<juce::ListBox*> (display);

        for (int i = 0; list != nullptr && i < display->directoryContentsList.getNumFiles(); ++i)
            if (display->directoryContentsList.getFile (i) == file)
                return list->getComponentForRowNumber (i);

        return nullptr;
    }
}

// A folder chooser shows the folder that holds such a folder; one click on the folder's row, then
// "Open". JUCE looks for a folder by the name's text, finds none, leaves its name field empty and
// answered with the folder it showed: the samples were copied there and the pad pointed at the
// copy. Refused as a double-click on it is, in the alert that names it, the dialog staying open;
// nothing is written anywhere and what the chooser would change stays as it was.
TEST_F (KivInEditorFileDialogStrayNames, SuchAFolderPickedWithOneClickIsRefusedByTheActionButtonInEveryFolderChooser)
{
    using namespace strayfolderchoice;
    rig.openEditor().setSize (1400, 1002);
    KivShellTestSupport::closeAlerts (rig);

    for (const auto& chooser : folderChoosersOf (rig))
    {
        SCOPED_TRACE (chooser.what);
        // Where the dialog starts, as the user left it: the documents folder, where the first two
        // always start.
        const auto folder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (StrayByteNames::makeFolder (folder, strayFolder));
        chooser.prepare (folder);
        const auto before = entriesByBytes (folder);
        const auto keptBefore = chooser.kept();

        chooser.open();
        ASSERT_TRUE (KivEditorTestRig::waitUntil ([] { return KivEditorTestRig::openFileDialog() != nullptr; })) << "no dialog opened";
        auto& dialog = *KivEditorTestRig::openFileDialog();
        auto* browser = KivVisiblePart::inside<juce::FileBrowserComponent> (dialog);
        ASSERT_NE (browser, nullptr);
        ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return rowOf (*browser, listedFile (*browser, strayFolder)) != nullptr; })) << "the folder is not listed";

        rig.click (*rowOf (*browser, listedFile (*browser, strayFolder)));
        rig.click (buttonOf (dialog, "Open"));
        ASSERT_TRUE (KivEditorTestRig::waitForPostedMessages());

        const auto stayedOpen = KivEditorTestRig::openFileDialog() != nullptr;
        EXPECT_TRUE (stayedOpen) << "the dialog closed";
        EXPECT_NO_FATAL_FAILURE (expectFolderRefused (rig, folder));

        // The dialog takes input again once the alert goes.
        KivShellTestSupport::closeAlerts (rig);

        if (stayedOpen)
            clickAndWaitForTheDialogToClose (rig, dialog, "Cancel");
        EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return ! rig.content().missingSamplesPanel->isSearching(); }));
        ASSERT_TRUE (KivEditorTestRig::waitForPostedMessages());

        EXPECT_TRUE (takeTold (rig, told).empty());
        EXPECT_EQ (chooser.kept(), keptBefore);
        EXPECT_EQ (entriesByBytes (folder), before) << "something was written";
        EXPECT_TRUE (entriesByBytes (folder.getChildFile (StrayByteNames::asListed (strayFolder))).empty()) << "something was written";
        rig.content().settingsPanel->close();
        std::filesystem::remove_all (KivFileNameBytes::toBytes (folder.getFullPathName()));
    }
}
