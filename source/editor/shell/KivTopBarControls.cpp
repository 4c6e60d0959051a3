#include "editor/shell/KivTopBarControls.h"

#include "editor/shell/KivIcons.h"
#include "model/KivConstants.h"
#include "editor/shell/ParamAttachments.h"
#include "model/params/Params.h"

KivTopBarControls::KivTopBarControls (Params& p)
    : browserToggle (KivIcons::magnifier, juce::Colour (iconOnColour), juce::Colour (iconOffColour), false),
      speaker (KivIcons::loudspeaker, juce::Colour (iconOnColour), juce::Colour (iconOffColour), true),
      settingsButton (KivIcons::gear, juce::Colour (iconOnColour), juce::Colour (iconOffColour), true),
      params (p)
{
    ParamAttachments attachments (params);

    midiLearnAttachment = attachments.createButtonAttachment (KivConstants::GlobalStem::midiLearn, midiLearn);

    // The momentary button notifies at the press and the release; only the press opens the menu,
    // so releasing it while the menu shows opens no second one.
    midiMenu.onClick = [this] {
        if (midiMenu.getToggleState())
            showMidiMenu();
    };

    padCount.addItem ("16 PADS", 1);
    padCount.addItem ("32 PADS", 2);
    padCount.addItem ("64 PADS", 3);
    padCountAttachment = attachments.createComboBoxAttachment (KivConstants::GlobalStem::numberOfPadsMode, padCount);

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

bool KivTopBarControls::isParameterOn (const juce::String& id) const
{
    auto* parameter = params.getParameter (id);
    return parameter != nullptr && parameter->getValue() >= 0.5f;
}

// One complete gesture per change, so a host recording automation sees each value.
void KivTopBarControls::setParameter (const juce::String& id, float normalised)
{
    if (auto* parameter = params.getParameter (id))
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (normalised);
        parameter->endChangeGesture();
    }
}

juce::PopupMenu KivTopBarControls::createMidiMenu() const
{
    juce::PopupMenu menu;
    menu.addItem (midiClearItem, "Clear");
    menu.addItem (midiLockItem, "Lock", true, isParameterOn (KivConstants::GlobalStem::midiClock));
    menu.addItem (editSelectedPadItem, "Edit selected pad", true, isParameterOn (KivConstants::GlobalStem::panelMode));
    return menu;
}

void KivTopBarControls::midiMenuChosen (int result)
{
    using namespace KivConstants::GlobalStem;

    switch (result)
    {
        case midiClearItem:
            setParameter (midiClear, 1.0f);
            setParameter (midiClear, 0.0f);
            break;
        case midiLockItem:
            setParameter (midiClock, isParameterOn (midiClock) ? 0.0f : 1.0f);
            break;
        case editSelectedPadItem:
            setParameter (panelMode, isParameterOn (panelMode) ? 0.0f : 1.0f);
            break;
        default:
            break;
    }
}

// The editor may close while the menu shows: JUCE then calls back with 0 after the controls are
// gone, so the callback checks the button still exists before it touches anything.
void KivTopBarControls::showMidiMenu()
{
    juce::Component::SafePointer<juce::Component> button (&midiMenu);
    createMidiMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&midiMenu),
                                    [this, button] (int result) {
                                        if (button != nullptr && result != 0)
                                            midiMenuChosen (result);
                                    });
}
