#pragma once

#include "editor/pads/IKivPadSelectedCallback.h"
#include "editor/shell/SampleNoteOnNotifier.h"

#include <juce_gui_basics/juce_gui_basics.h>

class IKivSampler;
class KivMidiKeyboardState;
class KivPad;

/** One cell of the pad grid: the pad's colour, number, name, voice group and note name, a flash
    when it plays and a spinner while it loads. A click in the top strip selects the pad, a click
    below plays it at full velocity until the button is released; CTRL and SHIFT build the
    multi-selection. The grid owns the view and writes its current/selected/audible/progress
    flags. Message thread only. */
class KivDrumPadComponent : public juce::Component,
                            public juce::ActionListener,
                            public ISampleNoteOnNotifierCallback,
                            public juce::TooltipClient
{
public:
    KivDrumPadComponent (IKivPadSelectedMultiSelectCallback& grid, IKivSampler& sampler, KivPad& pad, int octave);
    ~KivDrumPadComponent() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    void actionListenerCallback (const juce::String&) override;
    void noteOnFlashChanged() override;
    juce::String getTooltip() override;

    /** Name text and has-sample flag from the model (under the sampler's lock). */
    void refreshName();

    int getPadIndex() const;
    juce::String getNameText() const { return nameText; }
    juce::String getVoiceGroupText() const;
    juce::String getNoteNameText() const;
    bool hasSample() const noexcept { return hasSampleFlag; }
    SampleNoteOnNotifier& getFlash() noexcept { return flash; }

    /** The height of the top strip that selects without playing. */
    static constexpr int topStrip = 31;

    // Written by the grid.
    bool current = false, selected = false, audible = true, ctrlHeld = false, lastPlayed = false;
    bool openEditorRequest = false, repaintMark = false;
    float loadProgress = 0.0f;

    static inline const juce::String tooltip { "Drag to switch pads\r\nCTRL + Drag to copy pad\r\n"
                                               "SHIFT + CTRL + Drag to export audio\r\nSHIFT or CTRL to select multiple pads" };

private:
    juce::Colour frameColour() const;
    void paintTexts (juce::Graphics&, int visible, juce::Colour ink, juce::uint8 textAlpha);
    void paintMappingSquares (juce::Graphics&, juce::Colour ink);

    IKivPadSelectedMultiSelectCallback& grid;
    IKivSampler& sampler;
    KivPad& pad;
    const int octave;
    juce::String nameText;
    bool hasSampleFlag = false;
    bool hover = false;
    bool playing = false;
    int playedNote = -1;
    float spinnerAngle = 0.0f;
    SampleNoteOnNotifier flash { 480, 100, *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivDrumPadComponent)
};
