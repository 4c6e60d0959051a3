/*
 * Builds the top-row controls, binds MIDI learn, pad count and master volume to their parameters,
 * fills the pad-count and page choices, and places each control from a KivEditorLayout. addTo must
 * run for the controls to appear, and layout sets their bounds. The destructor drops the
 * attachments explicitly before any control is destroyed.
 */
#include "editor/shell/KivTopBarControls.h"

#include "editor/shell/KivIcons.h"
#include "model/KivConstants.h"
#include "editor/shell/ParamAttachments.h"

KivTopBarControls::KivTopBarControls (Params& params)
    : browserToggle (KivIcons::magnifier, juce::Colour (iconOnColour), juce::Colour (iconOffColour), false),
      speaker (KivIcons::loudspeaker, juce::Colour (iconOnColour), juce::Colour (iconOffColour), true),
      settingsButton (KivIcons::gear, juce::Colour (iconOnColour), juce::Colour (iconOffColour), true)
{
    // The helper only creates; the attachments it returns are kept in members and live on after
    // it.
    ParamAttachments attachments (params);

    midiLearnAttachment = attachments.createButtonAttachment (KivConstants::GlobalStem::midiLearn, midiLearn);

    // Ids 1 to 3 follow the item order, and the attachment maps the parameter's choices onto the
    // items in that order.
    padCount.addItem ("16 PADS", 1);
    padCount.addItem ("32 PADS", 2);
    padCount.addItem ("64 PADS", 3);
    padCountAttachment = attachments.createComboBoxAttachment (KivConstants::GlobalStem::numberOfPadsMode, padCount);

    // Page ids equal the page numbers 1 to 4; no parameter is bound, and page 1 is chosen without
    // notifying listeners.
    for (int page = 1; page <= 4; ++page)
        padPage.addItem (juce::String (page), page);

    padPage.setSelectedId (1, juce::dontSendNotification);

    browserToggle.setBackgroundColour (juce::Colour (0xff363636));

    masterVolumeAttachment = attachments.createSliderAttachment (KivConstants::GlobalStem::volume, masterVolume);

    // Decoration only: it never takes a click, so it always shows its off drawing.
    speaker.setInterceptsMouseClicks (false, false);
}

KivTopBarControls::~KivTopBarControls()
{
    masterVolumeAttachment.reset();
    padCountAttachment.reset();
    midiLearnAttachment.reset();
}

void KivTopBarControls::addTo (juce::Component& content)
{
    for (auto* control : std::initializer_list<juce::Component*> { &midiLearn, &midiMenu, &padCount, &padPage,
                                                                   &browserToggle, &masterVolume, &speaker })
        content.addAndMakeVisible (control);
}

void KivTopBarControls::layout (const KivEditorLayout& l)
{
    masterVolume.setBounds (l.masterVolume);
    speaker.setBounds (l.speakerIcon);
    midiLearn.setBounds (l.midiLearn);
    midiMenu.setBounds (l.midiMenu);
    settingsButton.setBounds (l.settingsButton);
    padCount.setBounds (l.padCount);
    padPage.setBounds (l.padPage);
    browserToggle.setBounds (l.browserToggle);
}
