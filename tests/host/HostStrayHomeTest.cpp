#include "host/KivHostFixture.h"
#include "host/KivHostedKit.h"
#include "host/KivShownAlert.h"
#include "support/KivByteTree.h"

#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

// HOME named with a byte that is not UTF-8 and no XDG_CONFIG_HOME or XDG_MUSIC_DIR, as on a
// desktop whose user folder came from an old system: the module's JUCE built "~/.config" with the
// overrunning construction and the host died at the first instance. Each module must load, play and
// keep its state with HOME so named, and do without that folder: nothing written in it, nothing made
// under another spelling of its name.
class HostStrayHomeTest : public KivHostFixture
{
protected:
    static constexpr const char* homeName = "h\xE0ome long user folder";

    void SetUp() override
    {
        // The test's own fresh HOME (UTF-8) holds the one so named; HOME is set before the
        // instance is made, and no instance is made from the fixture before that.
        parent = std::getenv ("HOME");
        strayHome = parent + "/" + homeName;
        ASSERT_EQ (::mkdir (strayHome.c_str(), 0755), 0);

        for (const auto* name : { "HOME", "XDG_CONFIG_HOME", "XDG_MUSIC_DIR" })
            if (const auto* value = std::getenv (name))
                saved.emplace_back (name, value);

        ::setenv ("HOME", strayHome.c_str(), 1);
        ::unsetenv ("XDG_CONFIG_HOME");
        ::unsetenv ("XDG_MUSIC_DIR");
    }

    void TearDown() override
    {
        // The instances go first: the last one writes the settings as it goes.
        KivHostFixture::TearDown();

        for (const auto& [name, value] : saved)
            ::setenv (name.c_str(), value.c_str(), 1);

        KivByteTree::remove (strayHome);
    }

    std::string parent, strayHome;
    std::vector<std::pair<std::string, std::string>> saved;
};

TEST_F (HostStrayHomeTest, EachModuleLoadsPlaysAndKeepsItsStateAndWritesNothingUnderThatName)
{
    // The sample lies outside HOME, in a folder whose name is UTF-8.
    const auto sample = juce::File (parent).getChildFile ("click.wav");
    ASSERT_TRUE (KivHostedKit::writeClick (sample, defaultSampleRate));
    const auto before = KivByteTree::pathsUnder (parent);

    for (const bool vst2 : { false, true })
    {
        SCOPED_TRACE (vst2 ? "VST2" : "VST3");
        auto instance = vst2 ? createVst2Instance() : createInstance();
        ASSERT_NE (instance, nullptr);
        prepare (*instance);

        KivHostedKit::expectPlaysAndRoundTrips (*instance, [&] { return vst2 ? createVst2Instance() : createInstance(); }, vst2, sample, defaultBlockSize);

        if (HasFatalFailure())
            return;

        instance->releaseResources();
        instance.reset();

        // Every instance gone (the settings are written as the last one goes): nothing in HOME,
        // nothing beside it under another spelling, listed by bytes.
        EXPECT_EQ (KivByteTree::pathsUnder (parent), before);
    }
}
