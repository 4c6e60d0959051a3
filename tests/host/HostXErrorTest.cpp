// X errors of the plug-in's own X connection stay in the plug-in. Xlib has one error handler per
// process, the host's (a GTK host's ends the program); here the test display's handler stands in
// for it and counts each connection's errors apart. A host that closes its window, with the
// plug-in's window inside, before it deletes the editor (KivHostEditorWindow::closeWindowFirst) has the
// plug-in's JUCE ask hundreds of times about its gone window while the editor closes: none of
// those errors may reach the host's handler.
#include "host/KivHostEditorWindow.h"
#include "host/KivHostFixture.h"

class HostXErrorTest : public KivHostFixture
{
protected:
    void SetUp() override
    {
        // Before the first plug-in instance: the module's JUCE connects to DISPLAY when it needs it.
        ASSERT_TRUE (display.isOpen()) << display.startError();
        KivHostFixture::SetUp();
    }

    // Opens the editor in a host window, waits until it is drawn, then closes it as a host that
    // destroys its window first does.
    void openAndClose (juce::AudioPluginInstance& instance)
    {
        {
            KivHostEditorWindow window (instance, display);
            ASSERT_NE (window.getEditor(), nullptr);
            ASSERT_TRUE (window.waitUntilShown());
            window.closeWindowFirst();
        }

        // The plug-in's requests about its gone window wait for their answers, so their errors come
        // while the editor closes; whatever the close left for later runs here.
        KivHostEditorWindow::runPostedMessages();
        KivHostEditorWindow::pumpPending();
    }

    XvfbTestDisplay& display = XvfbTestDisplay::shared();
};

TEST_F (HostXErrorTest, ErrorsOfTheVst3sOwnConnectionNeverReachTheHostsHandler)
{
    const auto before = XvfbTestDisplay::errorsOfOtherConnectionsSoFar();

    // The first editor registers the connection; the second finds it registered.
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE (i);
        openAndClose (*plugin);
        EXPECT_EQ (XvfbTestDisplay::errorsOfOtherConnectionsSoFar(), before);
    }
}

TEST_F (HostXErrorTest, TheVst2UnloadedWithItsLastInstanceLoadsAgainAndOpensItsEditor)
{
    // JUCE's VST2 hosting closes the module with its last instance, and the plug-in's JUCE closes
    // its X connection then. The module's error handler, in front of the host's since its first
    // editor, is still called for the host's errors afterwards: the module stays mapped. So the
    // second load finds the first one's code and statics, and its JUCE starts again from them,
    // opens a new connection and shows the editor.
    const auto before = XvfbTestDisplay::errorsOfOtherConnectionsSoFar();

    for (int load = 0; load < 2; ++load)
    {
        SCOPED_TRACE (load);
        auto instance = createVst2Instance();
        ASSERT_NE (instance, nullptr);
        openAndClose (*instance);
        instance.reset();
        KivHostEditorWindow::pumpPending();
        EXPECT_EQ (XvfbTestDisplay::errorsOfOtherConnectionsSoFar(), before);

        // An error of the host's own connection (the test's), on a window that is gone.
        const auto hostsErrorsBefore = XvfbTestDisplay::errorsSoFar();
        const auto gone = display.createParentWindow (10, 10);
        display.destroyWindow (gone);
        EXPECT_FALSE (display.isViewable (gone));
        EXPECT_EQ (XvfbTestDisplay::errorsSoFar(), hostsErrorsBefore + 1) << "the host's handler got the host's error";
    }
}
