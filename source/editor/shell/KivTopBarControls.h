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
    here; the content wires the browser switch. The MIDI menu, the page choice and the settings
    button get their handlers from the panels they act on. Message thread only. */
class KivTopBarControls
{
public:
    explicit KivTopBarControls (Params& params);
    ~KivTopBarControls();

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

    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> midiLearnAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> padCountAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> masterVolumeAttachment;

    static constexpr juce::uint32 iconOnColour = 0xff858585;
    static constexpr juce::uint32 iconOffColour = 0xffbbbbbb;
};
