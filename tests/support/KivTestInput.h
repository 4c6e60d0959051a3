#pragma once

// Mouse and key input for a component on the desktop (the private X server of the editor tests),
// sent through its window peer: the path real input takes (hit test, mouse listeners, enter and
// exit, keyboard focus), with the modifier keys set as the events carry them.
#include <juce_gui_basics/juce_gui_basics.h>

class KivTestInput
{
public:
    explicit KivTestInput (juce::Component& topLevel) : window (topLevel) {}

    /** A press and release at the centre of a component inside the window. */
    void click (juce::Component& target, juce::ModifierKeys modifiers = {})
    {
        press (target, modifiers);
        release (target, modifiers);
    }

    /** Two clicks at the centre of a component, close enough in time to be a double-click. */
    void doubleClick (juce::Component& target)
    {
        click (target);
        mouseAt (centreOf (target), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
        release (target);
    }

    void press (juce::Component& target, juce::ModifierKeys modifiers = {})
    {
        pressAt (centreOf (target), modifiers);
    }

    void pressAt (juce::Point<float> pointInWindow, juce::ModifierKeys modifiers = {})
    {
        time += 500; // never a double-click with the press before
        mouseAt (pointInWindow, modifiers.withFlags (juce::ModifierKeys::leftButtonModifier));
    }

    void release (juce::Component& target, juce::ModifierKeys modifiers = {})
    {
        mouseAt (centreOf (target), modifiers.withoutMouseButtons());
    }

    /** Moves the mouse with the button held (after press) or not, to a point of the window. */
    void dragTo (juce::Point<float> pointInWindow, juce::ModifierKeys modifiers = {})
    {
        mouseAt (pointInWindow, modifiers.withFlags (juce::ModifierKeys::leftButtonModifier));
    }

    void releaseAt (juce::Point<float> pointInWindow)
    {
        mouseAt (pointInWindow, {});
    }

    void moveTo (juce::Point<float> pointInWindow)
    {
        mouseAt (pointInWindow, {});
    }

    /** A key typed into the component that has the keyboard focus. True when something used it. */
    /** Files dragged in from another program, as the window system hands them to the window:
        moved over the point; true when a component there takes them. */
    bool dragFilesOver (const juce::StringArray& files, juce::Point<float> pointInWindow)
    {
        return peer().handleDragMove (fileDrag (files, pointInWindow));
    }

    /** The files dropped at the point; true when a component there takes them. JUCE delivers the
        drop one message later. */
    bool dropFilesAt (const juce::StringArray& files, juce::Point<float> pointInWindow)
    {
        return peer().handleDragDrop (fileDrag (files, pointInWindow));
    }

    /** The files dragged away again without a drop (the drag ends). */
    void dragFilesAway (const juce::StringArray& files)
    {
        peer().handleDragExit (fileDrag (files, {}));
    }

    bool pressKey (const juce::KeyPress& key)
    {
        juce::ModifierKeys::currentModifiers = key.getModifiers();
        const auto used = peer().handleKeyPress (key);
        juce::ModifierKeys::currentModifiers = {};
        return used;
    }

    juce::Point<float> centreOf (juce::Component& target) const
    {
        return window.getLocalPoint (&target, target.getLocalBounds().toFloat().getCentre());
    }

private:
    static juce::ComponentPeer::DragInfo fileDrag (const juce::StringArray& files, juce::Point<float> pointInWindow)
    {
        juce::ComponentPeer::DragInfo info;
        info.files = files;
        info.position = pointInWindow.roundToInt();
        return info;
    }

    juce::ComponentPeer& peer()
    {
        auto* p = window.getPeer();
        jassert (p != nullptr); // the window must be on the desktop
        return *p;
    }

    void mouseAt (juce::Point<float> pointInWindow, juce::ModifierKeys modifiers)
    {
        juce::ModifierKeys::currentModifiers = modifiers;
        peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, pointInWindow, modifiers,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::Time::currentTimeMillis() + (time += 20));
    }

    juce::Component& window;
    // Event times: each event 20 ms after the last (a click is not a long press), each press 500 ms
    // after the last event (two clicks are not a double-click).
    juce::int64 time = 0;
};
