#pragma once

// A plug-in's editor shown the way a host shows it: the editor JUCE's plug-in hosting makes for the
// loaded module, inside a top-level window of the host's own on the test X server, with the host's
// message loop pumped by the test. The plug-in draws into an X window of its own inside the host's
// window; the test drives that with real X input (XTestInput) and looks at it through its own
// connection to the server, as it would look at any other program's window.
#include "support/XTestInput.h"
#include "support/XvfbTestDisplay.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

class KivHostEditorWindow : private juce::ComponentListener
{
public:
    /** Opens the plug-in's editor (createEditorIfNeeded) in a new host window and shows it. */
    KivHostEditorWindow (juce::AudioPluginInstance& plugin, XvfbTestDisplay& display);

    /** Closes the window if close() has not, then runs what the close left on the host's loop. */
    ~KivHostEditorWindow() override;

    /** Closes the editor as a host does, once, without running the host's loop: the plug-in is
        told (a VST2's effEditClose as the window hides, a VST3 view's removed() as the host
        deletes its editor, while the window is still there for it to leave), then the window
        goes. Returns how many X windows were still inside the host's window once the plug-in had
        been told, read on the server: an editor that closed at once left none. (A VST3 sits in
        the host's embedding window, which goes with the host's editor, so only the VST2's count
        can show a plug-in editor left behind; the VST3's shows one the host left.) */
    int close();

    /** Closes as a host that destroys its window before it deletes the editor: the plug-in's
        window is gone from the server while its JUCE still asks about it as the editor closes. */
    void closeWindowFirst();

    juce::AudioProcessorEditor* getEditor() const { return editor.get(); }

    /** How long a wait of these tests lets its condition take before it fails. The steps they
        wait for (an editor shown, a box drawn, a kit saved through the chooser: 0.1 to 0.2 s in
        the sanitizer build on a machine running four times as many jobs as it has cores) take
        from milliseconds to a few seconds; this is far beyond them on a machine several times
        slower than CI's worst case. Only a condition that never comes reaches it, and a passing
        run never waits for it, so it costs nothing. */
    static constexpr double farDeadlineSeconds = 120.0;

    /** Runs the host's message loop (the plug-in's timers, its X events, its posted messages)
        until the condition holds or the deadline passes; true when it held. */
    static bool pumpUntil (const std::function<bool()>& condition,
                           juce::RelativeTime timeout = juce::RelativeTime::seconds (farDeadlineSeconds));

    /** Clicks at `where` in `menu` (a window of the plug-in's on the desktop) until the menu has
        gone, as a user clicks again on a menu that took no click yet: JUCE's menu takes none in
        its first 250 ms. A click is made only while the menu is still up, so that none lands on
        what lay beneath it; true once it has gone, false at the far deadline. */
    bool clickUntilGone (::Window menu, juce::Point<int> where);

    /** Escape typed over the editor (at editorPoint), again while the condition does not hold yet,
        as a user closes what is up one box at a time (a question, then the chooser beneath it).
        The next Escape comes only a while after the last, once that one had time to close its box:
        so a passing run never waits a far deadline for a box that only a second Escape closes.
        True once the condition holds, false at the far deadline. */
    bool escapeUntil (const std::function<bool()>& condition, juce::Point<int> editorPoint);

    /** Runs everything already due on the host's message loop, without waiting. */
    static void pumpPending();

    /** Runs the messages posted to the host's loop so far (work the host's window left for later
        when it opened the editor) and stops once they have run: timers that come due meanwhile,
        among them the one that gives a VST2 plug-in's loop its turn, wait for the next pump. */
    static void runPostedMessages();

    /** The X window the plug-in shows its editor in, inside the host's window; 0 until it exists. */
    ::Window pluginWindow() const;

    /** The host's top-level X window, which holds the plug-in's; 0 until it exists. */
    ::Window hostWindow() const;

    /** Waits until the plug-in's window is viewable at the editor's size and has drawn something. */
    bool waitUntilShown();

    /** The windows on the desktop (the root window's children, menus among them), as the server
        has them now. */
    std::vector<::Window> desktopWindows() const;

    /** The plug-in window's size on the server. */
    juce::Rectangle<int> pluginWindowSize() const;

    /** Resizes the way a host does when the user drags its window's frame: the host's editor
        component is given the size, the plug-in is asked for it (and may adjust it). Returns the
        size the editor ended at once the plug-in window has followed. */
    juce::Rectangle<int> resizeFromHost (int width, int height);

    /** Resizes as a host that keeps its window at the size it set, whatever the plug-in asks for
        later: each other size the editor takes is set back from the host's message loop. */
    void holdSizeFromHost (int width, int height);

    /** Gives the plug-in a size in passing, as a host's embedding does under JUCE 7: the plug-in's
        X window is at that size (at least a pixel each way: an X window has no smaller size) when
        the host's embedding notice (XEMBED_EMBEDDED_NOTIFY) reaches it, and JUCE answers the
        notice by giving the editor the X window's size of that moment. The host's own component
        is not told. Returns once the server has both; the plug-in reads them when its message
        loop next turns. */
    void passSizeAtEmbedding (int width, int height);

    /** How often the editor's size changed while the window was open. */
    int editorResizes() const { return resizes; }

    /** Moves the host's window (opened at the screen's top left) so that its top left lies at
        `topLeft` of the screen, as a second editor opens beside a first; returns once the server
        has it there. */
    bool moveTo (juce::Point<int> topLeft);

    /** Moves the pointer to a corner of the screen that no editor window reaches (the host's
        window opens at the top left and an editor is at most 2000 x 2000), so that an editor shows
        no hover, whether it is open now or opens later. */
    static void restPointerOffEditors (XvfbTestDisplay& display);

    /** A click at a point of the editor, in the editor's pixels. */
    void click (juce::Point<int> editorPoint);

    /** A key typed while the pointer rests over the editor (at editorPoint). */
    void typeKey (unsigned long keysym, std::initializer_list<unsigned long> modifiers = {},
                  juce::Point<int> editorPoint = { 10, 10 });

    /** True when the server's keyboard focus lies in the plug-in's window (or a window inside it),
        so keys typed now reach the plug-in rather than the host. */
    bool pluginHasKeyboardFocus() const;

    /** The editor as the server shows it (what a user sees), read from the plug-in's window. */
    juce::Image capture() const;

    /** Writes capture() to `<name>.png` in the folder KIV_HOST_TEST_PICTURES names, for a person
        to look at; nothing when it is not set. */
    void keepPicture (const juce::String& name) const;

    XTestInput& input() { return xInput; }

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    XvfbTestDisplay& display;
    XTestInput xInput;
    juce::AudioPluginInstance& plugin;
    std::unique_ptr<juce::Component> window;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::Rectangle<int> heldSize;
    int resizes = 0;
};
