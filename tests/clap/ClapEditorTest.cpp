#include "clap/ClapFixture.h"
#include "support/ProcessResources.h"
#include "support/XvfbTestDisplay.h"

// The editor embedded in a host's X11 window, on the process's private X server.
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

    // The editor's window inside the host's, once there is one.
    ::Window editorWindow (::Window parent) const
    {
        const auto children = display.childrenOf (parent);
        return children.size() == 1 ? children.front() : 0;
    }

    // Until the editor's window is on screen and has drawn its middle.
    bool waitUntilShown (::Window parent)
    {
        return host.pumpUntil ([&]
        {
            // The middle of what the host's window shows of it (a host window may be smaller).
            const auto shown = editorWindow (parent);
            const auto visible = display.boundsOf (shown).getIntersection (display.boundsOf (parent).withZeroOrigin());
            return shown != 0 && display.isViewable (shown) && ! visible.isEmpty()
                   && display.pixelAt (shown, visible.getCentre()) != juce::Colours::black;
        });
    }

    // Creates the editor, embeds it in a new host window of its size and shows it.
    ::Window openEditor()
    {
        const auto& plugin = instance->get();

        if (! gui->create (&plugin, CLAP_WINDOW_API_X11, false))
            return 0;

        std::uint32_t width = 0, height = 0;
        gui->get_size (&plugin, &width, &height);
        const auto parent = display.createParentWindow ((int) width, (int) height);
        clap_window window { CLAP_WINDOW_API_X11, {} };
        window.x11 = parent;

        if (! gui->set_parent (&plugin, &window) || ! gui->show (&plugin))
            return 0;

        return parent;
    }

    void closeEditor (::Window parent)
    {
        const auto& plugin = instance->get();
        gui->hide (&plugin);
        gui->destroy (&plugin);
        EXPECT_TRUE (host.pumpUntil ([&] { return display.childrenOf (parent).empty(); }));
        display.destroyWindow (parent);
    }

    XvfbTestDisplay& display = XvfbTestDisplay::shared();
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
    ASSERT_TRUE (waitUntilShown (parent));

    EXPECT_EQ (display.boundsOf (editorWindow (parent)), juce::Rectangle<int> (0, 0, (int) width, (int) height));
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
    ASSERT_TRUE (gui->show (&plugin));
    EXPECT_TRUE (waitUntilShown (parent));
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
    ASSERT_TRUE (waitUntilShown (parent));

    instance.reset();
    EXPECT_TRUE (host.timers.empty());
    EXPECT_TRUE (host.fds.empty());
    EXPECT_TRUE (display.childrenOf (parent).empty());
}

// Each cycle waits until the editor is on screen and drawn; after the first, nothing may pile up:
// no X window, thread or descriptor of the process, no timer or descriptor the plug-in asked the
// host to watch for it.
TEST_F (ClapEditorTest, EditorOpensAndClosesTwentyTimesLeavingNothingBehind)
{
    ASSERT_TRUE (instance->start());

    const auto first = openEditor();
    ASSERT_NE (first, 0u);
    ASSERT_TRUE (waitUntilShown (first));
    closeEditor (first);

    const auto windowsBefore = display.countAllWindows();
    const auto resourcesBefore = ProcessResources::now();
    const auto timersBefore = host.timers;
    const auto fdsBefore = host.fds;

    for (int i = 0; i < 20; ++i)
    {
        const auto parent = openEditor();
        ASSERT_NE (parent, 0u) << "cycle " << i;
        ASSERT_TRUE (waitUntilShown (parent)) << "cycle " << i;
        closeEditor (parent);
    }

    // A timer of a closed editor would fire in here, on a deleted component (the sanitizer run
    // reports that); the editors' timers run at most every 250 ms.
    host.pumpFor (std::chrono::milliseconds (600));

    EXPECT_EQ (host.timers, timersBefore);
    EXPECT_EQ (host.fds, fdsBefore);
    EXPECT_LE (display.countAllWindows(), windowsBefore);
    const auto resourcesAfter = ProcessResources::now();
    EXPECT_LE (resourcesAfter.threads, resourcesBefore.threads);
    EXPECT_LE (resourcesAfter.fileDescriptors, resourcesBefore.fileDescriptors);
}

// A CLAP host asks the plug-in to adjust a size the user dragged to, then sets it: the editor keeps
// its aspect ratio (1400 x 1002 with the browser column) and its limits of 100 .. 2000 pixels, and
// its window on the server follows; the last size is the one the next editor opens at.
TEST_F (ClapEditorTest, HostResizesKeepTheAspectRatioAndLimitsAndTheSizeSurvivesReopening)
{
    const auto parent = openEditor();
    ASSERT_NE (parent, 0u);
    ASSERT_TRUE (waitUntilShown (parent));

    const auto& plugin = instance->get();
    ASSERT_TRUE (gui->can_resize (&plugin));

    clap_gui_resize_hints hints {};
    ASSERT_TRUE (gui->get_resize_hints (&plugin, &hints));
    EXPECT_TRUE (hints.preserve_aspect_ratio);
    EXPECT_NEAR ((double) hints.aspect_ratio_width / hints.aspect_ratio_height, 1400.0 / 1002.0, 0.001);

    struct Case { std::uint32_t width, height; };

    for (const auto wanted : { Case { 1600, 1000 }, Case { 1300, 1200 }, Case { 3000, 3000 }, Case { 40, 30 },
                               Case { 1400, 1002 } })
    {
        SCOPED_TRACE (juce::String ((int) wanted.width) + " x " + juce::String ((int) wanted.height));
        auto width = wanted.width, height = wanted.height;
        ASSERT_TRUE (gui->adjust_size (&plugin, &width, &height));

        EXPECT_NEAR ((double) width, height * 1400.0 / 1002.0, 1.5);
        EXPECT_GE (std::min (width, height), 100u);
        EXPECT_LE (std::max (width, height), 2000u);

        EXPECT_TRUE (gui->set_size (&plugin, width, height)) << "an adjusted size is taken as it is";
        std::uint32_t nowWidth = 0, nowHeight = 0;
        ASSERT_TRUE (gui->get_size (&plugin, &nowWidth, &nowHeight));
        EXPECT_EQ (nowWidth, width);
        EXPECT_EQ (nowHeight, height);
        EXPECT_TRUE (host.pumpUntil ([&] { return display.boundsOf (editorWindow (parent)).getWidth() == (int) width
                                                  && display.boundsOf (editorWindow (parent)).getHeight() == (int) height; }));
    }

    closeEditor (parent);

    ASSERT_TRUE (gui->create (&plugin, CLAP_WINDOW_API_X11, false));
    std::uint32_t width = 0, height = 0;
    ASSERT_TRUE (gui->get_size (&plugin, &width, &height));
    EXPECT_EQ (width, 1400u);
    EXPECT_EQ (height, 1002u);
    gui->destroy (&plugin);
}

// A host adjusts every size the user drags to and sets what it got back: for each of these sizes,
// around the aspect ratio on both sides, set_size takes the adjusted size exactly, the editor then
// has that size, and adjusting it again changes nothing (1440 x 996 came back 1440 x 1031, which
// set_size then refused, leaving the editor 1441 wide).
TEST_F (ClapEditorTest, AnAdjustedSizeIsSetExactlyAndAdjustingItAgainChangesNothing)
{
    const auto parent = openEditor();
    ASSERT_NE (parent, 0u);
    ASSERT_TRUE (waitUntilShown (parent));
    const auto& plugin = instance->get();

    int checked = 0;
    juce::StringArray refused, wrongSize, moved;   // the asked sizes that went wrong, each way

    for (std::uint32_t askedWidth = 700; askedWidth <= 1900; askedWidth += 5)
    {
        const auto atRatio = (std::uint32_t) std::lround (askedWidth * 1002.0 / 1400.0);

        for (const auto askedHeight : { atRatio - 37, atRatio, atRatio + 1, atRatio + 29, 996u })
        {
            const auto asked = juce::String ((int) askedWidth) + "x" + juce::String ((int) askedHeight);
            auto width = askedWidth, height = askedHeight;
            ASSERT_TRUE (gui->adjust_size (&plugin, &width, &height)) << asked;
            ++checked;

            if (! gui->set_size (&plugin, width, height))
                refused.add (asked);

            std::uint32_t nowWidth = 0, nowHeight = 0;
            ASSERT_TRUE (gui->get_size (&plugin, &nowWidth, &nowHeight)) << asked;
            if (nowWidth != width || nowHeight != height)
                wrongSize.add (asked);

            auto againWidth = width, againHeight = height;
            ASSERT_TRUE (gui->adjust_size (&plugin, &againWidth, &againHeight)) << asked;
            if (againWidth != width || againHeight != height)
                moved.add (asked);
        }
    }

    EXPECT_TRUE (refused.isEmpty()) << refused.size() << " of " << checked << " refused: " << refused.joinIntoString (" ");
    EXPECT_TRUE (wrongSize.isEmpty()) << wrongSize.size() << " of " << checked << " left another size: " << wrongSize.joinIntoString (" ");
    EXPECT_TRUE (moved.isEmpty()) << moved.size() << " of " << checked << " moved when adjusted again: " << moved.joinIntoString (" ");
    closeEditor (parent);
}

// A host that destroys its window, with the editor's inside, before it destroys the editor has the
// plug-in's JUCE ask about its gone window while the editor closes. Those X errors stay in the
// plug-in: the process's handler (the test display's counting one, standing in for a host's, which
// may end the program) never sees them. The second instance comes after the first one's JUCE has
// closed its connection, and its new connection is kept apart from the host's just the same.
TEST_F (ClapEditorTest, ErrorsOfThePlugInsConnectionAfterTheHostDestroyedItsWindowNeverReachTheHostsHandler)
{
    const auto before = XvfbTestDisplay::errorsOfOtherConnectionsSoFar();

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round);

        if (round > 0)
        {
            instance.reset();
            instance = std::make_unique<ClapTestInstance> (module(), host);
            ASSERT_TRUE (instance->isReady());
            gui = instance->extension<clap_plugin_gui> (CLAP_EXT_GUI);
            ASSERT_NE (gui, nullptr);
        }

        const auto parent = openEditor();
        ASSERT_NE (parent, 0u);
        ASSERT_TRUE (waitUntilShown (parent));

        display.destroyWindow (parent);
        const auto& plugin = instance->get();
        gui->hide (&plugin);
        gui->destroy (&plugin);
        host.pumpRounds (3);

        EXPECT_EQ (XvfbTestDisplay::errorsOfOtherConnectionsSoFar(), before);
    }
}
