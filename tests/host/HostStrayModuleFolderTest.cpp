#include "host/KivHostEditorWindow.h"
#include "host/KivHostFixture.h"
#include "host/KivHostedKit.h"
#include "host/KivModulesInStrayFolder.h"
#include "host/KivShownAlert.h"
#include "support/KivByteTree.h"
#include "support/XvfbTestDisplay.h"

#include <cstdlib>
#include <string>

// The modules installed in a folder whose name is not UTF-8, loaded from there as a host that scans
// that folder loads them. The module's JUCE built its own path from dladdr with the overrunning
// construction and the host died at the first instance. An instance must load, play, keep its
// state and do without that folder: nothing made under another spelling of its name, and the
// editor telling once that the folder cannot be used.
class HostStrayModuleFolderTest : public KivHostFixture
{
protected:
    // One copy of the modules for the whole suite: a module is loaded once a process, from the
    // first path it was opened by; a second copy would be a second module in the process.
    static void SetUpTestSuite() { modules = new KivModulesInStrayFolder(); }

    static void TearDownTestSuite()
    {
        delete modules;
        modules = nullptr;
    }

    void SetUp() override
    {
        // Before the first plug-in instance: the module's JUCE connects to DISPLAY when it needs it.
        // No instance from the build's own path: the fixture's is not made.
        ASSERT_TRUE (display.isOpen()) << display.startError();
        ASSERT_TRUE (modules->error().empty()) << modules->error();
    }

    std::unique_ptr<juce::AudioPluginInstance> instanceFromFolder (bool vst2)
    {
        juce::VST3PluginFormat vst3;
        juce::VSTPluginFormat vst;
        auto instance = vst2 ? instantiate (vst, modules->vst2ForHosting())
                             : instantiate (vst3, modules->vst3ForHosting());
        EXPECT_TRUE (modules->loadedFromFolder (vst2)) << "the host got a module from elsewhere";
        return instance;
    }

    /** Nothing outside the folder so named has a name that spells it another way (its escaped
        text as UTF-8, or its byte read as Latin-1) anywhere below the folder given, listed by
        bytes. */
    static void expectNoOtherSpelling (const std::string& folder)
    {
        const std::string tail = "bc long folder name";

        for (const auto& path : KivByteTree::pathsUnder (folder))
        {
            const auto name = path.substr (path.find_last_of ('/') + 1);
            EXPECT_FALSE (name != KivModulesInStrayFolder::folderName && name.size() >= tail.size()
                          && name.compare (name.size() - tail.size(), tail.size(), tail) == 0)
                << "made under another spelling: " << ::testing::PrintToString (folder + "/" + path);
        }
    }

    XvfbTestDisplay& display = XvfbTestDisplay::shared();
    static KivModulesInStrayFolder* modules;
};

KivModulesInStrayFolder* HostStrayModuleFolderTest::modules = nullptr;

TEST_F (HostStrayModuleFolderTest, EachModuleLoadsPlaysAndKeepsItsStateAndWritesNothingUnderAnotherSpelling)
{
    const std::string home = std::getenv ("HOME");
    const auto sample = juce::File (home).getChildFile ("click.wav");
    ASSERT_TRUE (KivHostedKit::writeClick (sample, defaultSampleRate));
    const auto folderBefore = KivByteTree::pathsUnder (modules->parent());

    for (const bool vst2 : { false, true })
    {
        SCOPED_TRACE (vst2 ? "VST2" : "VST3");
        auto instance = instanceFromFolder (vst2);
        ASSERT_NE (instance, nullptr);
        prepare (*instance);

        KivHostedKit::expectPlaysAndRoundTrips (*instance, [&] { return instanceFromFolder (vst2); }, vst2, sample, defaultBlockSize);

        if (HasFatalFailure())
            return;

        instance->releaseResources();
    }

    // Every instance gone (the settings are written as the last one goes): the folder holds what
    // was copied into it and nothing else, and nothing anywhere spells its name another way.
    EXPECT_EQ (KivByteTree::pathsUnder (modules->parent()), folderBefore);
    expectNoOtherSpelling (modules->parent());
    expectNoOtherSpelling (home);
}

// The folder beside the module (its presets) cannot be used: the editor says so once, in one alert,
// and not again when it reopens.
TEST_F (HostStrayModuleFolderTest, TheEditorTellsOnceThatTheModulesFolderCannotBeUsed)
{
    using namespace KivShownAlert;

    for (const bool vst2 : { false, true })
    {
        SCOPED_TRACE (vst2 ? "VST2" : "VST3");
        auto instance = instanceFromFolder (vst2);
        ASSERT_NE (instance, nullptr);

        {
            KivHostEditorWindow window (*instance, display);
            ASSERT_TRUE (window.waitUntilShown());
            const auto shown = waitForAlert (window);
            ASSERT_TRUE (shown.has_value()) << "the folder was not told";
            window.keepPicture (vst2 ? "module-folder-alert-vst2" : "module-folder-alert-vst3");
            EXPECT_GT (shown->titlePixels, 100) << "the title shows beside the icon";
            window.click (okButtonOf (*shown, window.getEditor()->getLocalBounds()));
            ASSERT_TRUE (KivHostEditorWindow::pumpUntil ([&] { return ! findAlert (window.capture()).has_value(); }))
                << "OK closes it, and no second alert follows";
        }

        KivHostEditorWindow reopened (*instance, display);
        ASSERT_TRUE (reopened.waitUntilShown());
        KivHostEditorWindow::pumpPending();
        EXPECT_FALSE (findAlert (reopened.capture()).has_value()) << "told again";
    }
}
