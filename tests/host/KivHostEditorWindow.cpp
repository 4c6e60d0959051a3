#include "host/KivHostEditorWindow.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>

namespace juce
{
    // JUCE's own step of its message loop (this build has no modal loops to run it for us).
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    // The host's top-level window: it takes the editor's size, as a host's plug-in window does.
    class HostWindow : public juce::Component
    {
    public:
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }
    };

}

KivHostEditorWindow::KivHostEditorWindow (juce::AudioPluginInstance& pluginToShow, XvfbTestDisplay& displayToUse)
    : display (displayToUse), xInput (displayToUse.get()), plugin (pluginToShow)
{
    editor.reset (plugin.createEditorIfNeeded());

    if (editor == nullptr)
        return;

    window = std::make_unique<HostWindow>();
    window->setSize (editor->getWidth(), editor->getHeight());
    window->addAndMakeVisible (*editor);
    editor->addComponentListener (this);
    window->setTopLeftPosition (0, 0);
    window->addToDesktop (0);
    window->setVisible (true);
    window->toFront (true);
}

KivHostEditorWindow::~KivHostEditorWindow()
{
    close();
    pumpPending();
}

int KivHostEditorWindow::close()
{
    if (window == nullptr && editor == nullptr)
        return 0;

    if (editor != nullptr)
        editor->removeComponentListener (this);

    const auto hostWindow = window != nullptr && window->getPeer() != nullptr ? (::Window) window->getPeer()->getNativeHandle() : 0;
    const auto toldWhenHidden = plugin.getPluginDescription().pluginFormatName == "VST";
    int windowsLeft = 0;

    // What the host drew so far has reached the server before the plug-in hears of the close, as
    // a host's toolkit flushes its connection whenever its loop goes idle (JUCE flushes when it
    // reads events): a request of the host's still queued then, such as JUCE's VST2 window
    // clearing the plug-in's window to repaint it, would fail once the plug-in destroyed that
    // window. Asking JUCE where the pointer is makes a round trip on its connection.
    (void) juce::Desktop::getMousePosition();

    // JUCE's VST2 hosting sends effEditClose as its editor stops showing, and the plug-in must
    // be done with its window when that returns: the host destroys its own window next.
    if (window != nullptr)
        window->setVisible (false);

    if (toldWhenHidden && hostWindow != 0)
        windowsLeft = (int) display.childrenOf (hostWindow).size();

    // The host owns the editor and deletes it; a VST3 view is removed from the window here, while
    // the window still exists (the format's order: removed() comes before its parent goes).
    editor.reset();

    if (! toldWhenHidden && hostWindow != 0)
        windowsLeft = (int) display.childrenOf (hostWindow).size();

    if (window != nullptr)
        window->removeFromDesktop();

    window.reset();
    return windowsLeft;
}

void KivHostEditorWindow::closeWindowFirst()
{
    if (editor != nullptr)
        editor->removeComponentListener (this);

    if (window != nullptr)
    {
        window->setVisible (false);
        window->removeFromDesktop();
    }

    editor.reset();
    window.reset();
}

bool KivHostEditorWindow::pumpUntil (const std::function<bool()>& condition, juce::RelativeTime timeout)
{
    const auto deadline = juce::Time::getCurrentTime() + timeout;

    for (;;)
    {
        pumpPending();

        if (condition())
            return true;

        if (juce::Time::getCurrentTime() > deadline)
            return false;

        juce::Thread::sleep (2);
    }
}

bool KivHostEditorWindow::clickUntilGone (::Window menu, juce::Point<int> where)
{
    const auto gone = [&]
    {
        const auto desktop = desktopWindows();
        return std::find (desktop.begin(), desktop.end(), menu) == desktop.end() || ! display.isViewable (menu);
    };

    return pumpUntil ([&]
    {
        if (gone())
            return true;

        xInput.click (menu, where.x, where.y);

        // The pace of the clicks, not a deadline: a click taken makes the menu go at once, and one
        // that comes after it went is never made.
        return pumpUntil (gone, juce::RelativeTime::milliseconds (300));
    });
}

bool KivHostEditorWindow::escapeUntil (const std::function<bool()>& condition, juce::Point<int> editorPoint)
{
    return pumpUntil ([&]
    {
        if (condition())
            return true;

        typeKey (XK_Escape, {}, editorPoint);

        // The pace of the keys, not a deadline (as the clicks above).
        return pumpUntil (condition, juce::RelativeTime::seconds (3.0));
    });
}

void KivHostEditorWindow::pumpPending()
{
    while (juce::dispatchNextMessageOnSystemQueue (true)) {}
}

void KivHostEditorWindow::runPostedMessages()
{
    // The queue is first in, first out: once the marker has run, so has everything before it.
    auto markerRan = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([markerRan] { *markerRan = true; });

    while (! *markerRan && juce::dispatchNextMessageOnSystemQueue (true)) {}
}

::Window KivHostEditorWindow::hostWindow() const
{
    return window != nullptr && window->getPeer() != nullptr ? (::Window) window->getPeer()->getNativeHandle() : 0;
}

::Window KivHostEditorWindow::pluginWindow() const
{
    if (window == nullptr || window->getPeer() == nullptr)
        return 0;

    // The host's window holds the plug-in's (for a VST3 inside the host's embedding window); the
    // plug-in's own small helper windows (its keyboard-focus proxy) are never the largest.
    auto current = (::Window) window->getPeer()->getNativeHandle();
    ::Window found = 0;

    for (;;)
    {
        ::Window largest = 0;
        int largestArea = 1;

        for (const auto child : display.childrenOf (current))
        {
            const auto bounds = display.boundsOf (child);

            if (display.isViewable (child) && bounds.getWidth() * bounds.getHeight() > largestArea)
            {
                largest = child;
                largestArea = bounds.getWidth() * bounds.getHeight();
            }
        }

        if (largest == 0)
            return found;

        found = current = largest;
    }
}

std::vector<::Window> KivHostEditorWindow::desktopWindows() const
{
    return display.childrenOf (DefaultRootWindow (display.get()));
}

juce::Rectangle<int> KivHostEditorWindow::pluginWindowSize() const
{
    return display.boundsOf (pluginWindow()).withZeroOrigin();
}

bool KivHostEditorWindow::waitUntilShown()
{
    if (editor == nullptr)
        return false;

    return pumpUntil ([this]
    {
        const auto shown = pluginWindow();

        if (shown == 0 || pluginWindowSize() != editor->getLocalBounds())
            return false;

        // Drawn: the server holds something other than the unpainted black at the window's middle.
        return display.pixelAt (shown, editor->getLocalBounds().getCentre()) != juce::Colours::black;
    });
}

juce::Rectangle<int> KivHostEditorWindow::resizeFromHost (int width, int height)
{
    editor->setSize (width, height);
    pumpUntil ([this] { return pluginWindowSize() == editor->getLocalBounds(); });
    return editor->getLocalBounds();
}

void KivHostEditorWindow::holdSizeFromHost (int width, int height)
{
    heldSize = { width, height };
    editor->setSize (width, height);
}

void KivHostEditorWindow::passSizeAtEmbedding (int width, int height)
{
    auto* x = display.get();
    const auto shown = pluginWindow();
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;

    if (shown == 0 || XQueryTree (x, shown, &root, &parent, &children, &count) == 0)
        return;

    if (children != nullptr)
        XFree (children);

    XResizeWindow (x, shown, (unsigned int) width, (unsigned int) height);

    // The notice as the XEmbed protocol words it: the time, the message (0, embedded notify), its
    // detail, the embedder's window and the protocol's version.
    XEvent notice {};
    notice.xclient.type = ClientMessage;
    notice.xclient.window = shown;
    notice.xclient.message_type = XInternAtom (x, "_XEMBED", False);
    notice.xclient.format = 32;
    notice.xclient.data.l[0] = CurrentTime;
    notice.xclient.data.l[1] = 0;
    notice.xclient.data.l[2] = 0;
    notice.xclient.data.l[3] = (long) parent;
    notice.xclient.data.l[4] = 0;
    XSendEvent (x, shown, False, NoEventMask, &notice);
    XSync (x, False);
}

void KivHostEditorWindow::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    if (! wasResized)
        return;

    ++resizes;

    if (window != nullptr)
        window->setSize (editor->getWidth(), editor->getHeight());

    // Later, as a host's layout runs after the call that changed the size has returned.
    if (! heldSize.isEmpty() && editor->getLocalBounds() != heldSize)
        juce::MessageManager::callAsync ([editorShown = juce::Component::SafePointer<juce::Component> (editor.get()),
                                          held = heldSize]
        {
            if (editorShown != nullptr)
                editorShown->setSize (held.getWidth(), held.getHeight());
        });
}

bool KivHostEditorWindow::moveTo (juce::Point<int> topLeft)
{
    if (window == nullptr || window->getPeer() == nullptr)
        return false;

    window->setTopLeftPosition (topLeft);
    const auto hostWindow = (::Window) window->getPeer()->getNativeHandle();
    return pumpUntil ([&] { return display.boundsOf (hostWindow).getPosition() == topLeft; });
}

void KivHostEditorWindow::restPointerOffEditors (XvfbTestDisplay& display)
{
    XTestInput (display.get()).moveTo (DefaultRootWindow (display.get()), XvfbTestDisplay::screenWidth - 20,
                                       XvfbTestDisplay::screenHeight - 20);
}

void KivHostEditorWindow::click (juce::Point<int> editorPoint)
{
    xInput.click (pluginWindow(), editorPoint.x, editorPoint.y);
}

void KivHostEditorWindow::typeKey (unsigned long keysym, std::initializer_list<unsigned long> modifiers,
                                   juce::Point<int> editorPoint)
{
    xInput.moveTo (pluginWindow(), editorPoint.x, editorPoint.y);
    xInput.tapKey (keysym, modifiers);
}

bool KivHostEditorWindow::pluginHasKeyboardFocus() const
{
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus (display.get(), &focus, &revert);

    const auto shown = pluginWindow();

    if (shown == 0 || focus == None || focus == PointerRoot)
        return false;

    // The focus window or one of its ancestors is the plug-in's.
    for (auto current = focus; current != 0;)
    {
        if (current == shown)
            return true;

        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;

        if (XQueryTree (display.get(), current, &root, &parent, &children, &count) == 0)
            return false;

        if (children != nullptr)
            XFree (children);

        if (parent == root)
            return false;

        current = parent;
    }

    return false;
}

juce::Image KivHostEditorWindow::capture() const
{
    return display.capture (pluginWindow());
}

void KivHostEditorWindow::keepPicture (const juce::String& name) const
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("KIV_HOST_TEST_PICTURES", {});

    if (folder.isEmpty())
        return;

    const auto file = juce::File (folder).getChildFile (name + ".png");
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;

    if (! out.openedOk() || ! png.writeImageToStream (capture(), out))
        ADD_FAILURE() << "could not write " << file.getFullPathName();
}
