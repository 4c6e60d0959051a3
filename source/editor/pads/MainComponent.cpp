/*
 * Builds the MAIN page's controls and binds them to the current pad's parameters. attach rebinds
 * each control, and the trigger-mode and voices combos are rebound again whenever the voice group
 * changes, since they follow the group rather than the pad. LEARN crosses threads: handleNoteOn
 * only stores the note and a flag, and the timer takes them on the message thread and selects the
 * note's item.
 */
#include "editor/pads/MainComponent.h"

#include "editor/shell/ParamAttachments.h"
#include "interfaces/IKivProcessor.h"
#include "interfaces/IKivSampler.h"
#include "model/KivConstants.h"
#include "model/params/KivParamIds.h"

namespace
{
    // The user setting "octave" as a number: its leading digits (0 without any); the processor
    // answers "2" while it was never stored.
    int readOctave (IKivProcessor& processor)
    {
        // Example: "3x" gives 3; a text with no leading digit, "-1" included, gives 0.
        const auto text = processor.getProperty (KivConstants::SettingsKey::octave);
        return text.initialSectionContainingOnly ("0123456789").getIntValue();
    }

    // One item per note 0..127 in note order, so item k stands for "midikey" k through the
    // attachment. A note whose name lies beyond the name table (a stored octave out of the
    // offered range) is shown by its number instead of being left out, which would shift every
    // later item onto the wrong note.
    void addNoteItems (juce::ComboBox& combo, int octave)
    {
        const auto& names = KivConstants::noteNames();

        for (int note = 0; note < 128; ++note)
        {
            // Example: octave 2, note 0 looks up name 24; the cap on the octave keeps this product
            // well inside int range.
            const auto index = 12 * octave + note;
            const auto name = index >= 0 && index < names.size() ? names[index] : juce::String();
            // Item ids are note + 1 because a ComboBox id of 0 means no selection; item index k is
            // therefore note k.
            combo.addItem (name.isNotEmpty() ? name : juce::String (note), note + 1);
        }
    }

    void centre (juce::Label& label)
    {
        label.setJustificationType (juce::Justification::centred);
        label.setInterceptsMouseClicks (false, false);
    }
}

MainComponent::MainComponent (Params& p, IKivSampler& s, IKivProcessor& processor)
    : params (p), sampler (s)
{
    fadeOut.setTextValueSuffix (" MS");

    for (int i = 1; i <= 16; ++i)
        output.addItem (juce::String (i), i);

    centre (outputLabel);
    // The cap keeps 12 * octave from overflowing when the stored setting holds a very long digit
    // string.
    addNoteItems (midiKey, juce::jmin (readOctave (processor), 1000));
    centre (midiKeyLabel);

    for (int i = 1; i <= 64; ++i)
        voiceGroup.addItem ("VOICE GROUP " + juce::String (i), i);

    triggerMode.textColour = juce::Colour (0xff488c9b);
    triggerMode.addItem ("ALWAYS", 1);
    triggerMode.addItem ("RR CYCLE", 2);
    triggerMode.addItem ("RR RAND", 3);

    voices.textColour = juce::Colour (0xff488c9b);
    voices.addItem ("1 VOICE", 1);

    for (int i = 2; i <= 16; ++i)
        voices.addItem (juce::String (i) + " VOICES", i);

    centre (voiceGroupLabel);
    choke.setTooltip ("Choke other pads in same voice group");

    velocity.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    velocity.arcColour = juce::Colour (0xffbb3e03);
    velocity.bipolar = true;

    for (auto* c : std::initializer_list<juce::Component*> { &output, &outputLabel, &phase, &midiKey, &midiKeyLabel, &learn,
                                                             &voiceGroup, &fadeOut, &triggerMode, &voices, &choke,
                                                             &voiceGroupLabel, &velocity })
        addAndMakeVisible (c);

    sampler.getKeyboardState().addListener (this);
    startTimer (40);
}

MainComponent::~MainComponent()
{
    // The timer and the keyboard listener go first, so no tick and no note reaches the controls
    // while they are being torn down.
    stopTimer();
    sampler.getKeyboardState().removeListener (this);

    // The handlers are cleared before the attachments, so no rebinding or "MIDI note changed"
    // comes from a combo during teardown.
    midiKey.onChange = nullptr;
    voiceGroup.onChange = nullptr;
    velocityAttachment.reset();
    chokeAttachment.reset();
    voicesAttachment.reset();
    triggerModeAttachment.reset();
    voiceGroupAttachment.reset();
    midiKeyAttachment.reset();
    phaseAttachment.reset();
    outputAttachment.reset();
    fadeOutAttachment.reset();
}

void MainComponent::resized()
{
    phase.setBounds (4, 82, 120, 26);
    output.setBounds (4, 112, 120, 26);
    outputLabel.setBounds (4, 144, 120, 23);
    learn.setBounds (134, 82, 120, 26);
    midiKey.setBounds (134, 112, 120, 26);
    midiKeyLabel.setBounds (134, 144, 120, 23);
    voiceGroup.setBounds (264, 82, 152, 26);
    voices.setBounds (264, 112, 152, 26);
    voiceGroupLabel.setBounds (264, 144, 306, 23);
    choke.setBounds (418, 82, 18, 26);
    fadeOut.setBounds (438, 82, 132, 26);
    triggerMode.setBounds (418, 112, 152, 26);
    velocity.setBounds (588, 54, 76, 114);
}

void MainComponent::attach()
{
    ParamAttachments attachments (params);
    auto padId = [this] (const juce::String& stem) { return makePadParameterId (stem, currentPad); };

    // Each old attachment is released before a new one is made on the same control, so two never
    // drive one control at once.
    velocityAttachment.reset();
    velocityAttachment = attachments.createSliderAttachment (padId (KivConstants::PadStem::velocityCurve), velocity);

    outputAttachment.reset();
    outputAttachment = attachments.createComboBoxAttachment (padId (KivConstants::PadStem::output), output);

    auto noteChanged = [this] { sampler.sendActionMessage (KivConstants::Message::midiNoteChanged); };

    midiKey.onChange = [] {};
    midiKeyAttachment.reset();
    midiKeyAttachment = attachments.createComboBoxAttachment (padId (KivConstants::PadStem::midiKey), midiKey);
    // The real handler is put back only after the attachment has set the combo to the parameter's
    // value.
    midiKey.onChange = noteChanged;

    voiceGroup.onChange = [] {};
    voiceGroupAttachment.reset();
    voiceGroupAttachment = attachments.createComboBoxAttachment (padId (KivConstants::PadStem::voiceGroup), voiceGroup);
    // A user change of voice group points the trigger-mode and voices combos at the new group's
    // parameters, then announces the note change.
    voiceGroup.onChange = [this, noteChanged] {
        attachVoiceGroupCombos();
        noteChanged();
    };

    fadeOutAttachment.reset();
    fadeOutAttachment = attachments.createSliderAttachment (padId (KivConstants::PadStem::fadeOutTime), fadeOut);

    chokeAttachment.reset();
    chokeAttachment = attachments.createButtonAttachment (padId (KivConstants::PadStem::voiceGroupChoke), choke);

    phaseAttachment.reset();
    phaseAttachment = attachments.createButtonAttachment (padId (KivConstants::PadStem::phase), phase);

    // Must follow the voice-group attachment, which has just set the combo to the pad's group that
    // this reads.
    attachVoiceGroupCombos();
    repaint();
}

void MainComponent::attachVoiceGroupCombos()
{
    ParamAttachments attachments (params);
    // Example: selected id 5 gives group 4; with nothing selected (id 0) the -1 is clamped to
    // group 0.
    const auto group = juce::jlimit (0, 63, voiceGroup.getSelectedId() - 1);

    triggerModeAttachment.reset();
    triggerModeAttachment = attachments.createComboBoxAttachment (makeVoiceGroupParameterId (KivConstants::GlobalStem::robin, group), triggerMode);
    voicesAttachment.reset();
    voicesAttachment = attachments.createComboBoxAttachment (makeVoiceGroupParameterId (KivConstants::GlobalStem::voices, group), voices);
}

void MainComponent::handleNoteOn (KivMidiKeyboardState&, int, int note, float)
{
    // The note is stored before the release store of the flag, so the timer's acquire exchange
    // sees it; of several notes between ticks only the last is kept.
    lastNote.store (note, std::memory_order_relaxed);
    notePending.store (true, std::memory_order_release);
}

// LEARN takes the last note that arrived: the MIDI KEY combo selects its item with notification,
// so the attachment writes "midikey" as one gesture and "MIDI note changed" goes out; then LEARN
// switches off quietly.
void MainComponent::timerCallback()
{
    // The flag is cleared even while LEARN is off, so a note played before LEARN was switched on
    // is not taken afterwards.
    if (! notePending.exchange (false, std::memory_order_acquire) || ! learn.getToggleState())
        return;

    const auto note = lastNote.load (std::memory_order_relaxed);
    // A note outside the item range gives id 0, which leaves the combo with no selection.
    const auto id = juce::isPositiveAndBelow (note, midiKey.getNumItems()) ? midiKey.getItemId (note) : 0;
    midiKey.setSelectedId (id, juce::sendNotificationSync);
    // Switched off without notification, so the button's own handlers do not run.
    learn.setToggleState (false, juce::dontSendNotification);
}
