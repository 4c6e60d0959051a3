/*
 * Draws and drives one pad row. Its sliders, buttons and output box are bound to that pad's
 * parameters. Sampler and selection messages update its opacity and redraw it, and a polled
 * note-on flag starts a fading overlay. Presses on the controls make the pad current; presses on
 * the row itself edit the multi-selection or open the pad.
 */
#include "editor/pads/KivPadListEntryComponent.h"

#include "editor/pads/KivPadMultiSelectionNotifier.h"
#include "editor/shell/KivFonts.h"
#include "editor/shell/ParamAttachments.h"
#include "interfaces/IKivSampler.h"
#include "model/KivConstants.h"
#include "model/KivPad.h"
#include "model/params/KivParamIds.h"
#include "processor/KivPadDisplayName.h"

const juce::String KivPadListEntryComponent::muteIcon {
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" width="24" height="24">)svg"
    R"svg(<path fill="#000000" fill-rule="evenodd" d="M2 2h20v20H2z M6 18V6h2.5l3.5 5l3.5-5H18v12h-2.5v-7.5l-3.5 5l-3.5-5V18z"/></svg>)svg" };

const juce::String KivPadListEntryComponent::soloIcon {
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" width="24" height="24">)svg"
    R"svg(<path fill="#000000" fill-rule="evenodd" d="M2 2h20v20H2z M17 6H7v7.2h7.5v2.3H7V18h10v-7.2H9.5V8.5H17z"/></svg>)svg" };

KivPadListEntryComponent::KivPadListEntryComponent (IKivSampler& s, int p, IKivSelectPadCallback& callback,
                                                    KivPadMultiSelectionNotifier& sel, Params& prm)
    : mute (muteIcon, juce::Colour (0xff484848), juce::Colour (0xff666666), false),
      solo (soloIcon, juce::Colour (0xff484848), juce::Colour (0xff666666), false),
      sampler (s), pad (p), selectPadCallback (callback), selection (sel), params (prm)
{
    for (auto* slider : { &volume, &pan })
    {
        slider->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        slider->setScrollWheelEnabled (false);
        addAndMakeVisible (slider);
    }

    pan.bipolar = true;

    for (auto* button : { &mute, &solo })
    {
        button->setOnColour (juce::Colour (0xffbbbbbb));
        button->setHoverColour (juce::Colour (0xff858585));
        addAndMakeVisible (button);
    }

    output = std::make_unique<KivComboBoxComponent>();

    // Item ids start at 1 because a combo box treats id 0 as no selection; items must exist before
    // the attachment below maps the parameter onto them.
    for (int i = 1; i <= 16; ++i)
        output->addItem ("Out " + juce::String (i), i);

    addAndMakeVisible (*output);

    ParamAttachments attachments (params);
    volumeAttachment = attachments.createSliderAttachment (makePadParameterId (KivConstants::PadStem::volume, pad), volume);
    panAttachment = attachments.createSliderAttachment (makePadParameterId (KivConstants::PadStem::pan, pad), pan);
    muteAttachment = attachments.createButtonAttachment (makePadParameterId (KivConstants::PadStem::padMute, pad), mute);
    soloAttachment = attachments.createButtonAttachment (makePadParameterId (KivConstants::PadStem::padSolo, pad), solo);
    outputAttachment = attachments.createComboBoxAttachment (makePadParameterId (KivConstants::PadStem::output, pad), *output);

    flash = std::make_unique<SampleNoteOnNotifier> (200, 100, *this);

    volume.addMouseListener (this, false);
    pan.addMouseListener (this, false);
    mute.addMouseListener (this, false);
    solo.addMouseListener (this, false);
    // Only the output box listens to nested children, so presses on its inner parts also reach
    // mouseDown as control presses.
    output->addMouseListener (this, true);

    // Sets the initial opacity before any sampler message arrives.
    updateOpacity();
    sampler.addActionListener (this);
    selection.addActionListener (this);
    setOpaque (true);
}

KivPadListEntryComponent::~KivPadListEntryComponent()
{
    // The attachments hold references to the controls, so they go first; the output box is reset
    // only after its attachment and listener are gone.
    outputAttachment.reset();
    soloAttachment.reset();
    muteAttachment.reset();
    panAttachment.reset();
    volumeAttachment.reset();
    output->removeMouseListener (this);
    output.reset();
    sampler.removeActionListener (this);
    selection.removeActionListener (this);
    flash.reset();
}

void KivPadListEntryComponent::resized()
{
    const auto W = getWidth(), H = getHeight();
    mute.setBounds (W - 78, 2, 26, H / 2 - 4);
    solo.setBounds (W - 78, H / 2, 26, H / 2 - 4);
    volume.setBounds (38, H / 2, 104, H / 5 + 2);
    pan.setBounds (volume.getBounds().translated (0, volume.getHeight() + 2));
    output->setBounds (pan.getRight() + 4, volume.getY(), 70, 26);
}

void KivPadListEntryComponent::updateOpacity()
{
    auto& p = sampler.getPad (pad);
    // The count is clamped to 0..8 before indexing the mappings. The loop stops at the first
    // loaded sample: with 3 used mappings and only the third loaded, the alpha becomes 1.
    const auto used = juce::jlimit (0, 8, p.numMappings.load());
    auto loaded = false;

    for (int m = 0; m < used && ! loaded; ++m)
        loaded = p.mappings[m].loadedSample.load() != nullptr;

    setAlpha (loaded ? 1.0f : 0.5f);
}

void KivPadListEntryComponent::actionListenerCallback (const juce::String& message)
{
    // Every message may change what is loaded, so opacity is rechecked each time; a full repaint
    // happens only for the three messages that change what the row draws.
    updateOpacity();

    if (message == KivConstants::Message::colourChanged || message == KivConstants::Message::loadSample
        || message == KivConstants::Message::selectionChanged)
        repaint();
}

void KivPadListEntryComponent::checkPlayed()
{
    // The flag is cleared even when the row is hidden, so a later show does not flash for an old
    // note.
    if (sampler.getPad (pad).noteOnFlagList.exchange (false) && isShowing())
        flash->trigger();
}

// A press on one of the row's controls makes the pad current (the control handles the press as
// usual); a press on the row itself changes the multi-selection (CTRL, SHIFT) or opens the pad.
void KivPadListEntryComponent::mouseDown (const juce::MouseEvent& e)
{
    if (e.eventComponent != this)
    {
        selectPadCallback.selectPad (pad);
        return;
    }

    if (e.mods.isCtrlDown())
    {
        // With nothing selected, the first CTRL press selects the pad even if it is current. After
        // that a selected pad is toggled off, and an unselected pad is added unless it is the
        // current one.
        if (selection.getSelection().isEmpty())
            selection.setSelected (pad, true);
        else if (selection.isSelected (pad))
            selection.setSelected (pad, false);
        else
            selection.setSelected (pad, pad != selection.getCurrentPad());
    }
    else if (e.mods.isShiftDown())
    {
        selection.selectRange (pad);
    }
    else
    {
        selectPadCallback.openPad (pad);
        selection.clear();   // sends "selection changed"
    }
}

juce::Colour KivPadListEntryComponent::numberColour (juce::Colour padColour)
{
    // The brightest channel decides: (200, 40, 40) gives 200 > 127 and dark digits, (100, 60, 20)
    // gives 100 and light digits.
    const auto largest = juce::jmax (padColour.getRed(), padColour.getGreen(), padColour.getBlue());
    return juce::Colour (largest > 127 ? 0xff212121 : 0xffbbbbbb);
}

void KivPadListEntryComponent::paint (juce::Graphics& g)
{
    const auto W = getWidth(), H = getHeight();
    auto& p = sampler.getPad (pad);
    const juce::Colour padColour (p.colour);

    g.fillAll (juce::Colour (0xff212121));

    // The marker column from W - 50 to W - 20 lights for the current pad as well as for selected
    // ones.
    if (selection.isSelected (pad) || selection.getCurrentPad() == pad)
    {
        g.setColour (juce::Colour (0x33bbbbbb));
        g.fillRect (W - 50, 0, 30, H);
    }

    g.setColour (padColour);
    g.fillRect (0, 0, 30, H);

    g.setFont (makeFont (20.0f, 0, KivEmbeddedFaces::blackName));
    g.setColour (numberColour (padColour));
    g.drawText (juce::String (pad + 1), juce::Rectangle<int> (0, 0, 30, H), juce::Justification::centred, false);
    g.setColour (juce::Colour (0xffbbbbbb));
    g.drawText ("E", juce::Rectangle<int> (W - 50, 0, 30, H), juce::Justification::centred, false);

    juce::String name;
    {
        // The name is read under the sampler's lock; an empty pad name falls back to the display
        // name of mapping 0.
        const juce::ScopedLock lock (sampler.getLock());
        name = p.name.isNotEmpty() ? p.name : getPadDisplayName (sampler.getMapping (pad, 0));
    }

    g.setFont (makeFont (15.0f, 0, KivConstants::Editor::typefaceName));
    // jmax keeps the text height non-negative on rows under 8 pixels high.
    g.drawText (name, juce::Rectangle<int> (36, 4, W - 120, juce::jmax (H - 8, 0)), juce::Justification::topLeft, true);

    const auto f = juce::jmax (0.0f, flash->getLevel());

    // The overlay is drawn only while the level is above zero. Its alpha is 51 * level, so a full
    // flash (level 1) covers the row at 51 of 255.
    if (0.2f * f > 0.0f)
    {
        g.setColour (juce::Colour ((juce::uint8) 0xbb, (juce::uint8) 0xbb, (juce::uint8) 0xbb,
                                   (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (51.0f * f))));
        g.fillRect (getLocalBounds());
    }
}
