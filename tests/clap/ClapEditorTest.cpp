#include "clap/ClapFixture.h"
#include "clap/ClapTestDisplay.h"

// The editor embedded in a host's X11 window, on a private X server.
class ClapEditorTest : public ClapModuleFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (module().isLoaded()) << module().loadError();
        ASSERT_TRUE (display.isOpen()) << display.startError();

        // The plug-in connects to the display named when its instance starts JUCE.
        instance = std::make_unique<ClapTestInstance> (module(), host);
        ASSERT_TRUE (instance->isReady());
        gui = instance->extension<clap_plugin_gui> (CLAP_EXT_GUI);
        ASSERT_NE (gui, nullptr);
    }

    void TearDown() override
    {
        instance.reset();
    }

    ClapTestDisplay display;
    ClapTestHost host;
    std::unique_ptr<ClapTestInstance> instance;
    const clap_plugin_gui* gui = nullptr;
};

TEST_F (ClapEditorTest, EditorOpensInsideTheHostsWindowAndGoesAwayCleanly)
{
    const auto& plugin = instance->get();
    ASSERT_TRUE (gui->create (&plugin, CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE (gui->create (&plugin, CLAP_WINDOW_API_X11, false)) << "one editor at a time";

    std::uint32_t width = 0, height = 0;
    ASSERT_TRUE (gui->get_size (&plugin, &width, &height));
    EXPECT_GT (width, 0u);
    EXPECT_GT (height, 0u);

    const auto parent = display.createParentWindow ((int) width, (int) height);
    clap_window window { CLAP_WINDOW_API_X11, {} };
    window.x11 = parent;
    ASSERT_TRUE (gui->set_parent (&plugin, &window));
    ASSERT_TRUE (gui->show (&plugin));
    EXPECT_TRUE (host.pumpUntil ([&] { return display.childrenOf (parent).size() == 1u; }));
    EXPECT_GT (host.fds.size(), 1u) << "the X display joins JUCE's message queue";

    clap_gui_resize_hints hints {};
    ASSERT_TRUE (gui->get_resize_hints (&plugin, &hints));
    EXPECT_EQ (hints.can_resize_horizontally, gui->can_resize (&plugin));

    if (! gui->can_resize (&plugin))
    {
        EXPECT_FALSE (gui->set_size (&plugin, width + 100, height + 100));
        EXPECT_TRUE (gui->set_size (&plugin, width, height));
    }

    EXPECT_TRUE (gui->hide (&plugin));
    gui->destroy (&plugin);
    EXPECT_TRUE (host.pumpUntil ([&] { return display.childrenOf (parent).empty(); }));
    EXPECT_FALSE (gui->get_size (&plugin, &width, &height));

    // And again, as hosts close and reopen editors.
    ASSERT_TRUE (gui->create (&plugin, CLAP_WINDOW_API_X11, false));
    ASSERT_TRUE (gui->set_parent (&plugin, &window));
    EXPECT_TRUE (host.pumpUntil ([&] { return display.childrenOf (parent).size() == 1u; }));
}

TEST_F (ClapEditorTest, DestroyingTheInstanceWithItsEditorOpenIsClean)
{
    const auto& plugin = instance->get();
    ASSERT_TRUE (gui->create (&plugin, CLAP_WINDOW_API_X11, false));
    const auto parent = display.createParentWindow (400, 300);
    clap_window window { CLAP_WINDOW_API_X11, {} };
    window.x11 = parent;
    ASSERT_TRUE (gui->set_parent (&plugin, &window));
    ASSERT_TRUE (gui->show (&plugin));
    ASSERT_TRUE (instance->start());
    ASSERT_TRUE (host.pumpUntil ([&] { return display.childrenOf (parent).size() == 1u; }));

    instance.reset();
    EXPECT_TRUE (host.timers.empty());
    EXPECT_TRUE (host.fds.empty());
    EXPECT_TRUE (display.childrenOf (parent).empty());
}
