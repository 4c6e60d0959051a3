#pragma once

// In-process editor tests: the real processor (KivCore), its real editor on the desktop of the
// private X server that EditorTestMain.cpp starts, driven with JUCE mouse and key events through
// the window peer (KivTestInput), and painted with createComponentSnapshot.
#include "editor/shell/KivComponent.h"
#include "editor/shell/KivEditorFrontEnd.h"
#include "editor/shell/KivSubComponent.h"
#include "processor/KivCore.h"
#include "support/KivTestInput.h"
#include "support/WaitUntil.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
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
    KivEditorTestRig() : core (std::make_unique<KivCore> (&KivEditorFrontEnd::instance())) {}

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
        inputs = std::make_unique<KivTestInput> (*editor);
        deliverPending();
        return *editor;
    }

    void closeEditor()
    {
        inputs.reset();
        editor.reset();
    }

    KivComponent& window() { return *editor; }
    KivSubComponent& content() { return editor->getContent(); }

    /** Mouse and key input through the editor window's peer (see KivTestInput). */
    KivTestInput& input() { return *inputs; }

    void click (juce::Component& target, juce::ModifierKeys modifiers = {}) { inputs->click (target, modifiers); }
    bool pressKey (const juce::KeyPress& key) { return inputs->pressKey (key); }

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
    static bool waitUntil (const std::function<bool()>& condition, int timeoutMs = KivTestWait::defaultTimeoutMs)
    {
        return KivTestWait::until (condition, [] { deliverPending(); }, timeoutMs);
    }

    static void deliverPending()
    {
        while (juce::dispatchNextMessageOnSystemQueue (true)) {}
    }

    /** Posts a marker to the message queue and runs the loop until the marker has run. The queue
        is first in, first out, so every message posted before this call (from any thread) has been
        delivered by then: the barrier for "whatever that event started has arrived". Timers are
        not messages in that sense: a check of a timer's work needs its own condition. */
    static bool waitForPostedMessages()
    {
        auto markerRan = std::make_shared<std::atomic<bool>> (false);
        juce::MessageManager::callAsync ([markerRan] { markerRan->store (true); });
        return waitUntil ([markerRan] { return markerRan->load(); });
    }

    /** Closes with "OK" every alert up or waiting over this editor, once everything posted so far
        has run (a problem's alert notice is announced before its message can be read); returns
        how many there were (none with no editor open), or -1 when the posted messages never ran.
        Left up, an alert covers the middle of the editor for later steps. */
    int closeAlerts()
    {
        if (! waitForPostedMessages())
            return -1;

        int closed = 0;

        if (editor == nullptr)
            return closed;

        for (auto& alerts = *content().alerts; alerts.isShowingAlert(); ++closed)
            alerts.dismiss();

        return closed;
    }

    std::unique_ptr<KivCore> core;

private:
    std::unique_ptr<KivComponent> editor;
    std::unique_ptr<KivTestInput> inputs;
};
