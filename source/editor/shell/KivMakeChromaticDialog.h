#pragma once

#include "editor/shell/KivComboBoxComponent.h"
#include "editor/shell/KivIncDecComponent.h"
#include "editor/shell/KivMakeChromaticDialogGrid.h"
#include "editor/shell/KivTextButton.h"

class IKivSampler;
class Params;

/** Spreads one pad (the start pad) chromatically over a run of pads: each target takes the start
    pad's sound, pitched by its distance in semitones (plus the root-note tune, at most two
    octaves either way) through the pad's pitch or the loader's offline pitch shift, and a colour
    darker below the start pad and lighter above it. One undo step. Locked pads keep everything,
    a locked start pad included. Built once by the pad grid and laid over it, in the editor's
    content that holds the grid. Message thread. */
class KivMakeChromaticDialog : public juce::Component,
                               private juce::ComponentListener
{
public:
    KivMakeChromaticDialog (IKivSampler& sampler, Params& params, juce::Component& parent);
    ~KivMakeChromaticDialog() override;

    /** Resets the tune, selects every pad with `startPad` as the start pad and shows the dialog
        centred over `parent`, in front of the panels up in the editor's content, with the
        keyboard focus when the editor had the keyboard (KivEditorKeyboard::takeFor: also when a
        pad's menu, which opens it, held the keyboard meanwhile). A panel opened after it (the
        preset browser, the settings) comes in front of it, as every overlay of the content does. */
    void open (int startPad);
    void close();
    void apply();

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    /** Return applies as APPLY does, Escape closes the dialog as CANCEL does, wherever its focus
        is: the dialog itself, the tune (whose arrow keys step it) or APPLY. CANCEL takes Return
        itself and cancels. */
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;
    void mouseDown (const juce::MouseEvent&) override;
    /** Tab stays inside the dialog (KivFrontBoxKeys) and goes round the dialog itself, the tune,
        CANCEL and APPLY; each is outlined while it has the keyboard (the dialog all round). Return
        and Escape answer it after any number of Tabs. */
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

    /** Called after APPLY changed the pads (their colours are written straight into the model). */
    std::function<void()> onApplied;

    static constexpr int maxOffset = 24;

private:
    // The grid moves inside the content (the browser column shown or hidden): the dialog follows.
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    IKivSampler& sampler;
    Params& params;
    juce::Component& parent;

public:
    KivTextButton cancelButton { "CANCEL", true };
    KivTextButton applyButton { "APPLY", true };
    juce::Label stretchModeLabel { "PITCH MODE", "STRETCH MODE" };
    KivComboBoxComponent stretchModeBox;
    KivTextButton preserveFormantButton { "PRESERVE FORMANT", false };
    KivIncDecComponent tuneControl;
    juce::Label tuneLabel { "ROOT NOTE TUNE", "ROOT NOTE TUNE" };
    KivMakeChromaticDialogGrid grid;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivMakeChromaticDialog)
};
