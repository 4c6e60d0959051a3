// The file a sample path names: a rooted path as JUCE parses it, "~/…" under the home and a relative
// path under the working folder, each only while that folder's name is UTF-8.

#include "model/KivFileNameBytes.h"
#include "model/KivSystemFolders.h"
#include "support/StrayHomeFolders.h"

#include <gtest/gtest.h>

namespace
{
    struct Case
    {
        const char* path;
        juce::String named;   // full path of the file, empty for none
    };

    void expectNamed (const Case& c)
    {
        const auto file = KivSystemFolders::absoluteFile (c.path);
        EXPECT_EQ (file.getFullPathName(), c.named) << "\"" << c.path << "\"";
        EXPECT_FALSE (KivFileNameBytes::hasEscapes (file.getFullPathName())) << "\"" << c.path << "\"";
    }
}

TEST (KivSystemFolders, APathNamesItsFileUnderTheFolderItIsRelativeTo)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName();
    const auto working = juce::File::getCurrentWorkingDirectory().getFullPathName();
    ASSERT_TRUE (home.startsWithChar ('/'));
    ASSERT_FALSE (KivFileNameBytes::hasEscapes (home));

    const Case cases[] {
        { "/kits/kick.wav", "/kits/kick.wav" },
        { "/kits//drums/../kick.wav/", "/kits/kick.wav" },
        { "~/kick.wav", home + "/kick.wav" },
        { "~/drums/../kick.wav", home + "/kick.wav" },
        { "~", home },
        { "kick.wav", working + "/kick.wav" },
        { "./drums/kick.wav", working + "/drums/kick.wav" },
        { "~kiv no such user/kick.wav", {} },
        { "", {} },
    };

    for (const auto& c : cases)
        expectNamed (c);
}

// Joined to an escaped name, the rest of the path would name a file under another spelling of the
// folder: a path relative to a folder whose name is not UTF-8 names none.
TEST (KivSystemFolders, APathRelativeToAFolderWhoseNameIsNotUtf8NamesNoFile)
{
    StrayHomeFolders folders;
    ASSERT_TRUE (folders.ready());

    const Case cases[] {
        { "~/kick.wav", {} },
        { "~", {} },
        { "kick.wav", {} },
        { "../kick.wav", {} },
        { "/kits/kick.wav", "/kits/kick.wav" },
    };

    for (const auto& c : cases)
        expectNamed (c);

    for (const auto* path : { "~/kick.wav", "kick.wav", "" })
        EXPECT_FALSE (KivSystemFolders::isRooted (path)) << path;

    EXPECT_TRUE (KivSystemFolders::isRooted ("/kick.wav"));
}
