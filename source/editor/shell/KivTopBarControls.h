#pragma once

#include "editor/shell/KivComboBoxComponent.h"
#include "editor/shell/KivEditorLayout.h"
#include "editor/shell/KivIconButtonComponent.h"
#include "editor/shell/KivSliderComponent.h"
#include "editor/shell/KivTextButton.h"

#include <juce_audio_processors/juce_audio_processors.h>

class Params;

/** The controls along the top edge of the content: MIDI learn with its menu button, the pad count
    and pad page, the browser column's switch, the master volume with its speaker, and the settings
    button. They are children of the content (above the toolbar) and are bound to their parameters
    here, with the MIDI menu; the content wires the browser switch, the page choice and the
    settings button, which act on its panels. Message thread only. */
class KivTopBarControls
{
public:
    explicit KivTopBarControls (Params& params);
    ~KivTopBarControls();

    /** The MIDI menu: "Clear", "Lock" (ticked while the controller map is locked) and "Edit
        selected pad" (ticked while MIDI learn targets the selected pad). */
    juce::PopupMenu createMidiMenu() const;

    /** Acts on the chosen item of the MIDI menu; 0 (dismissed) and unknown ids do nothing. */
    void midiMenuChosen (int result);

    enum MidiMenuItem { midiClearItem = 1, midiLockItem = 2, editSelectedPadItem = 3 };

    /** Adds every control to the content as a visible child, in their order. */
    void addTo (juce::Component& content);
    void layout (const KivEditorLayout& layout);

    KivTextButton midiLearn { "MIDI LEARN", false };
    KivTextButton midiMenu { "...", true };
    KivComboBoxComponent padCount;
    KivComboBoxComponent padPage;
    KivIconButtonComponent browserToggle;
    KivSliderComponent masterVolume { true };
    KivIconButtonComponent speaker;
    KivIconButtonComponent settingsButton;

    std::unique_ptr<juce::ButtonParameterAttachment> midiLearnAttachment;
    std::unique_ptr<juce::ComboBoxParameterAttachment> padCountAttachment;
    std::unique_ptr<juce::SliderParameterAttachment> masterVolumeAttachment;

    static constexpr juce::uint32 iconOnColour = 0xff858585;

private:
    void showMidiMenu();
    bool isParameterOn (const juce::String& id) const;
    void setParameter (const juce::String& id, float normalised);

    Params& params;
    static constexpr juce::uint32 iconOffColour = 0xffbbbbbb;
};
