#pragma once

// In-process editor tests: the real processor (KivCore), its real editor on the desktop of the
// private X server that EditorTestMain.cpp starts, driven through the editor's window peer with
// JUCE mouse and key events (the path a real click takes: hit test, mouse listeners, focus), and
// painted with createComponentSnapshot.
#include "editor/shell/KivComponent.h"
#include "editor/shell/KivSubComponent.h"
#include "processor/KivCore.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace juce
{
    // JUCE's own step of its message loop (this build has no modal loops to run it for us).
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

class KivEditorTestRig
{
public:
    KivEditorTestRig() : core (std::make_unique<KivCore>()) {}

    ~KivEditorTestRig()
    {
        closeEditor();
        deliverPending();
    }

    /** Opens the editor as a host does (createEditor) and puts it on the desktop. */
    KivComponent& openEditor()
    {
        closeEditor();
        editor.reset (dynamic_cast<KivComponent*> (core->createEditor()));
        editor->addToDesktop (0);
        editor->setVisible (true);
        deliverPending();
        return *editor;
    }

    void closeEditor()
    {
        editor.reset();
    }

    KivComponent& window() { return *editor; }
    KivSubComponent& content() { return editor->getContent(); }

    /** A press and release at the centre of a component inside the editor. */
    void click (juce::Component& target, juce::ModifierKeys modifiers = {})
    {
        press (target, modifiers);
        release (target, modifiers);
    }

    void press (juce::Component& target, juce::ModifierKeys modifiers = {})
    {
        mouseAt (centreOf (target), modifiers.withFlags (juce::ModifierKeys::leftButtonModifier));
    }

    void release (juce::Component& target, juce::ModifierKeys modifiers = {})
    {
        mouseAt (centreOf (target), modifiers.withoutMouseButtons());
    }

    /** Moves the mouse (no button) to a point of the editor window. */
    void moveTo (juce::Point<float> pointInWindow)
    {
        mouseAt (pointInWindow, {});
    }

    /** A key typed into the component that has the keyboard focus. True when something used it. */
    bool pressKey (const juce::KeyPress& key)
    {
        juce::ModifierKeys::currentModifiers = key.getModifiers();
        const auto used = peer().handleKeyPress (key);
        juce::ModifierKeys::currentModifiers = {};
        return used;
    }

    juce::Point<float> centreOf (juce::Component& target)
    {
        return editor->getLocalPoint (&target, target.getLocalBounds().toFloat().getCentre());
    }

    juce::Image snapshot() { return snapshot (*editor); }

    static juce::Image snapshot (juce::Component& component)
    {
        return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
    }

    static bool writePng (const juce::Image& image, const juce::File& file)
    {
        file.deleteFile();
        file.getParentDirectory().createDirectory();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        return out.openedOk() && png.writeImageToStream (image, out);
    }

    /** Runs the message loop until the condition holds, at most timeoutMs. */
    static bool waitUntil (const std::function<bool()>& condition, int timeoutMs = 20000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;

            deliverPending();
            juce::Thread::sleep (2);
        }

        return true;
    }

    static void deliverPending()
    {
        while (juce::dispatchNextMessageOnSystemQueue (true)) {}
    }

    std::unique_ptr<KivCore> core;

private:
    juce::ComponentPeer& peer()
    {
        auto* p = editor->getPeer();
        jassert (p != nullptr);
        return *p;
    }

    void mouseAt (juce::Point<float> pointInWindow, juce::ModifierKeys modifiers)
    {
        juce::ModifierKeys::currentModifiers = modifiers;
        peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, pointInWindow, modifiers,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::Time::currentTimeMillis());
    }

    std::unique_ptr<KivComponent> editor;
};
