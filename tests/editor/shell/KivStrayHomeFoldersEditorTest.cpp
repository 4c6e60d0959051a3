// The editor of an instance made in a process whose home, temporary and working folders have
// names that are not UTF-8: it opens, says once in its own box which folders cannot be used and
// that their names must be renamed to UTF-8 text, and makes nothing under another spelling of them.

#include "editor/shell/KivEditorAlerts.h"
#include "model/KivFileNameText.h"
#include "support/KivEditorTestRig.h"
#include "support/StrayHomeFolders.h"

#include <gtest/gtest.h>

TEST (KivStrayHomeFoldersEditor, TheEditorSaysOnceWhichFoldersCannotBeUsedAndMakesNothingUnderAnotherSpelling)
{
    StrayHomeFolders folders;
    ASSERT_TRUE (folders.ready());

    {
        KivEditorTestRig rig;
        rig.openEditor().setSize (1400, 1002);
        ASSERT_TRUE (rig.content().alerts->isShowingAlert());

        auto& box = rig.content().alerts->box;
        EXPECT_EQ (box.getNotice().title, KivFileNameText::systemFolderRefusedTitle);
        const auto shown = box.text.getText();

        // Each folder to rename named as its letters: the home (holding the settings folder), the
        // temporary and the working folder.
        for (const auto* told : { "the name of its folder \"h\xc3\xa0ome long user folder\" is not UTF-8 text and must be renamed to UTF-8 text",
                                  "/t\xc3\xa8mp long folder name\" cannot be used: its name is not UTF-8 text and must be renamed to UTF-8 text",
                                  "/w\xc3\xb6rk long folder name\" cannot be used: its name is not UTF-8 text and must be renamed to UTF-8 text" })
            EXPECT_TRUE (shown.contains (juce::String::fromUTF8 (told))) << told << "\n" << shown;

        EXPECT_EQ (rig.closeAlerts(), 1) << "one box for all of them";

        // Told once: the same instance's editor opened again shows nothing.
        rig.closeEditor();
        rig.openEditor().setSize (1400, 1002);
        ASSERT_TRUE (KivEditorTestRig::waitForPostedMessages());
        EXPECT_FALSE (rig.content().alerts->isShowingAlert()) << rig.content().alerts->box.getNotice().title;
    }

    EXPECT_EQ (folders.entriesOfRoot(), (std::set<std::string> { StrayHomeFolders::homeName, StrayHomeFolders::temporaryName,
                                                                  StrayHomeFolders::workingName }));

    for (const auto* name : { StrayHomeFolders::homeName, StrayHomeFolders::temporaryName, StrayHomeFolders::workingName })
        EXPECT_TRUE (folders.entriesOf (name).empty()) << name;
}
