#pragma once

#include "editor/shell/platform/KivFileChooser.h"

#include <juce_core/juce_core.h>

#include <memory>

class IKivProcessor;

/** The save and open dialogs of one pad view's pad files, and the last pad file used (the user
    setting "currentpadpath"). One dialog at a time; a dialog still open when the view goes is
    dropped with it. Message thread only. */
class SaveSinglePad
{
public:
    virtual ~SaveSinglePad() = default;

    /** Asks for a file (proposing name + ".kivbeatpad") and writes the pad there. A failure is
        shown over the editor that holds `owner`, which must outlive this object (the dialog goes
        with it). */
    void savePad (const juce::String& name, IKivProcessor& processor, int pad, juce::Component& owner);

    /** Asks for a pad file and loads it into the pad. Only a pad document is loaded; anything
        else leaves the pad as it was and says why. */
    void loadPad (IKivProcessor& processor, int pad, juce::Component& owner);

    /** Writes the pad as a pad file; when it could not be written, the reason (file untouched). */
    static juce::Result writePadFile (IKivProcessor& processor, int pad, const juce::File& file);

    /** Reads a pad file into the pad; false (pad untouched, the reason shown over the editor that
        holds `owner`) when it is no pad. */
    static bool readPadFile (IKivProcessor& processor, int pad, const juce::File& file, const juce::Component& owner);

private:
    juce::File startFolder (IKivProcessor& processor) const;

    std::unique_ptr<IKivFileChooser> chooser;
};
