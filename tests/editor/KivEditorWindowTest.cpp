/*
 * Checks that an editor opened with a fresh home directory starts at 1120 by 801 and shows the
 * browser.
 */
#include "editor/shell/KivEditorLayout.h"
#include "processor/KivPropertiesBase.h"
#include "support/KivEditorTestRig.h"

#include <gtest/gtest.h>

TEST (KivEditorWindow, OpensAtTheFirstOpenSizeWithAFreshHome)
{
    KivEditorTestRig rig;
    auto& window = rig.openEditor();
    EXPECT_EQ (window.getWidth(), 1120);
    EXPECT_EQ (window.getHeight(), 801);
    EXPECT_TRUE (rig.content().isBrowserShown());
}
