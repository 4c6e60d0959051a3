/*
 * Tests the editor's settings panel through clicks on the real editor: the gear shows it, the
 * close button hides it, the octave box writes and reads the "octave" property, the sample folder
 * changes through the file chooser, and the download link opens through the desktop opener. Each
 * test builds its own fixture, which opens the editor at 1400 by 1002 and closes any alerts left
 * up when it is torn down. The chooser's answers and the opener's requests are caught by scoped
 * hooks, so no real dialog or browser opens.
 */
#include "editor/shell/platform/KivDesktopOpener.h"
#include "editor/shell/platform/KivFileChooser.h"
#include "support/KivEditorTestRig.h"
#include "KivShellTestSupport.h"

#include <gtest/gtest.h>

namespace
{
    using namespace KivShellTestSupport;

    struct SettingsPanel : public ::testing::Test
    {
        // The size fixes the panel's expected bounds checked below.
        SettingsPanel() { rig.openEditor().setSize (1400, 1002); }
        KivSettingsComponent& panel() { return *rig.content().settingsPanel; }

        ~SettingsPanel() override { closeAlerts (rig); }

        KivEditorTestRig rig;
    };
}

TEST_F (SettingsPanel, TheGearShowsItOnceOnTopAndXClosesItAtThePress)
{
    EXPECT_EQ (panel().getParentComponent(), nullptr);

    // A second click of the gear must neither hide the panel nor add it twice, so it stays shown
    // as the last, topmost child.
    rig.click (rig.content().topBar->settingsButton);
    rig.click (rig.content().topBar->settingsButton);
    EXPECT_EQ (panel().getParentComponent(), &rig.content());
    EXPECT_TRUE (panel().isVisible());
    EXPECT_EQ (rig.content().getIndexOfChildComponent (&panel()), rig.content().getNumChildComponents() - 1);
    // The 800 by 400 panel is centred: (1400 - 800) / 2 = 300 and (1002 - 400) / 2 = 301.
    EXPECT_EQ (panel().getBounds(), juce::Rectangle<int> (300, 301, 800, 400));

    // The panel must close on the press itself, and the later release must not bring it back.
    rig.input().press (panel().closeButton);
    EXPECT_EQ (panel().getParentComponent(), nullptr);
    EXPECT_FALSE (panel().isVisible());
    rig.input().release (panel().closeButton);
    EXPECT_FALSE (panel().isVisible());
}

TEST_F (SettingsPanel, OctaveItemsDefaultAndWrites)
{
    auto& box = panel().octaveBox;
    ASSERT_EQ (box.getNumItems(), 4);

    // The four items have ids 2 to 5, each id matching the octave number in its text.
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (box.getItemText (i), "Octave " + juce::String (i + 2));
        EXPECT_EQ (box.getItemId (i), i + 2);
    }

    EXPECT_EQ (box.getSelectedId(), 2);   // the setting's default

    box.setSelectedId (4, juce::sendNotificationSync);
    // The selected id is stored as the property's text.
    EXPECT_EQ (rig.core->getProperty ("octave"), "4");

    // Read when the editor is built: a damaged value selects nothing.
    rig.core->setProperty ("octave", "high");
    rig.openEditor();
    EXPECT_EQ (panel().octaveBox.getSelectedId(), 0);
    rig.core->setProperty ("octave", "5");
    rig.openEditor();
    EXPECT_EQ (panel().octaveBox.getSelectedId(), 5);
}

TEST_F (SettingsPanel, TheSampleFolderChangesOnlyThroughTheChooserAndIsWritten)
{
    EXPECT_TRUE (panel().sampleFolderEditor.isReadOnly());
    EXPECT_EQ (panel().sampleFolderEditor.getText(), rig.core->getProperty ("sampledirectory"));

    const auto chosen = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Samples root");
    chosen.createDirectory();
    KivFileChooserRequest asked;
    int answers = 0;
    KivFileChoosers::ScopedAnswerer answer ([&] (const KivFileChooserRequest& request)
    {
        asked = request;
        ++answers;
        return juce::Array<juce::File> { chosen };
    });

    rig.content().showSettings();
    rig.click (panel().browseButton);
    // The text is waited for rather than checked at once after the click.
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return panel().sampleFolderEditor.getText() == chosen.getFullPathName(); }));
    EXPECT_EQ (rig.core->getProperty ("sampledirectory"), chosen.getFullPathName());
    EXPECT_EQ (asked.title, "Please choose directory");
    EXPECT_EQ (asked.startFolder, juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));
    // Runs the pending messages, so a second chooser request from the click's release would be
    // counted.
    KivEditorTestRig::deliverPending();
    EXPECT_EQ (answers, 1);   // the release asks nothing
}

TEST_F (SettingsPanel, TheDownloadLinkGoesToItsFixedHttpsAddressThroughTheOpener)
{
    std::vector<std::pair<KivDesktopOpener::Kind, juce::String>> opened;
    KivDesktopOpener::ScopedRecorder recorder ([&] (KivDesktopOpener::Kind kind, const juce::String& target)
    {
        opened.emplace_back (kind, target);
    });

    rig.content().showSettings();
    EXPECT_EQ (panel().downloadLink.getButtonText(), "Download Factory Presets");
    rig.click (panel().downloadLink);

    ASSERT_EQ (opened.size(), 1u);
    EXPECT_EQ (opened[0].first, KivDesktopOpener::Kind::link);
    EXPECT_TRUE (opened[0].second.startsWith ("https://"));
    EXPECT_TRUE (opened[0].second.endsWith ("/downloads/presets/kiv-beat-presets.zip"));
}
