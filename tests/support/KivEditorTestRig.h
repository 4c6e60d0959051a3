#pragma once

// In-process editor tests: the real processor (KivCore), its real editor on the desktop of the
// private X server that EditorTestMain.cpp starts, driven with JUCE mouse and key events through
// the window peer (KivTestInput), and painted with createComponentSnapshot.
#include "editor/shell/KivComponent.h"
#include "editor/shell/KivEditorFrontEnd.h"
#include "editor/shell/KivSubComponent.h"
#include "editor/shell/platform/KivInEditorFileDialog.h"
#include "processor/KivCore.h"
#include "support/KivTestInput.h"
#include "support/KivVisiblePart.h"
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

    /** Where the editor is put on the screen: on the desktop itself, as the CLAP module does, or
        inside a component of the plug-in wrapper's own that is on the desktop, at its top left
        and followed by it in size, as JUCE's VST3 and VST2 wrappers do. */
    enum class Layout { onDesktop, insideWrapper };

    /** Opens the editor as a host does (createEditor) and puts it on the desktop. */
    KivComponent& openEditor (Layout layout = Layout::onDesktop)
    {
        closeEditor();
        editor.reset (dynamic_cast<KivComponent*> (core->createEditor()));

        if (layout == Layout::insideWrapper)
            wrapper = std::make_unique<Wrapper> (*editor);

        auto& topLevel = wrapper != nullptr ? static_cast<juce::Component&> (*wrapper) : *editor;
        topLevel.addToDesktop (0);
        topLevel.setVisible (true);
        inputs = std::make_unique<KivTestInput> (topLevel);
        deliverPending();
        return *editor;
    }

    void closeEditor()
    {
        inputs.reset();

        // As a wrapper does: the editor is deleted inside it, then the wrapper goes.
        if (wrapper != nullptr && editor != nullptr)
            wrapper->letGo (*editor);

        editor.reset();
        wrapper.reset();
    }

    KivComponent& window() { return *editor; }

    /** The component on the desktop: the wrapper, or the editor itself. */
    juce::Component& topLevel() { return wrapper != nullptr ? static_cast<juce::Component&> (*wrapper) : *editor; }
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

    /** The file dialog shown last of those open in the editors of this process, if it shows. */
    static juce::FileChooserDialogBox* openFileDialog()
    {
        auto* dialog = KivInEditorFileDialog::findOpen();
        return dialog != nullptr && dialog->isShowing() ? dialog : nullptr;
    }

    /** Waits until the open file dialog has read its folder and its list has shown what it read.
        The folder is read on JUCE's thread; when the list has it, it selects the file the dialog
        proposed and writes that name into the name field, over whatever a test typed before then
        (a busy machine reads the folder late). A test types a name only after this. */
    static bool waitUntilFileDialogHasReadItsFolder()
    {
        const auto read = waitUntil ([]
        {
            auto* dialog = openFileDialog();
            auto* browser = dialog != nullptr ? KivVisiblePart::inside<juce::FileBrowserComponent> (*dialog) : nullptr;
            auto* display = browser != nullptr ? browser->getDisplayComponent() : nullptr;
            return display != nullptr && ! display->directoryContentsList.isStillLoading();
        });

        // The list hears of the last entries one message later.
        return read && waitForPostedMessages();
    }

    /** The question of that type showing over the open file dialog (in the component that holds
        the dialog), or null. */
    template <typename Question>
    static Question* openFileDialogQuestion()
    {
        auto* dialog = openFileDialog();

        if (dialog == nullptr || dialog->getParentComponent() == nullptr)
            return nullptr;

        for (auto* child : dialog->getParentComponent()->getChildren())
            if (auto* question = dynamic_cast<Question*> (child); question != nullptr && question->isShowing())
                return question;

        return nullptr;
    }

    /** Closes every file dialog still open, as its "Cancel" does, and delivers their answers. */
    static void closeFileDialogs()
    {
        while (auto* dialog = KivInEditorFileDialog::findOpen())
            dialog->setVisible (false);

        waitForPostedMessages();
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
    // A plug-in wrapper's component: holds the editor at its top left, takes the editor's size.
    class Wrapper : public juce::Component,
                    private juce::ComponentListener
    {
    public:
        explicit Wrapper (juce::Component& editorToHold)
        {
            setSize (editorToHold.getWidth(), editorToHold.getHeight());
            addAndMakeVisible (editorToHold);
            editorToHold.setTopLeftPosition (0, 0);
            editorToHold.addComponentListener (this);
        }

        void letGo (juce::Component& held) { held.removeComponentListener (this); }

    private:
        void componentMovedOrResized (juce::Component& held, bool, bool wasResized) override
        {
            if (wasResized)
                setSize (held.getWidth(), held.getHeight());
        }
    };

    std::unique_ptr<Wrapper> wrapper;
    std::unique_ptr<KivComponent> editor;
    std::unique_ptr<KivTestInput> inputs;
};
