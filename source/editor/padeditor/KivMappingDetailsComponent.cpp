/*
 * Builds the strip's controls once and then re-points them at one (pad, mapping) pair at a time.
 * The constructor styles the knobs, fills the combo boxes, creates the file name line and
 * modulation rings, and adds the page buttons. setPadAndMapping hands the pair to the file
 * selector, the rings and the view state, then re-creates every parameter attachment in
 * bindControls and reads the sample path under the sampler's lock in updateFileName. buttonClicked
 * sends presses to the desktop, the file selector, the file name line or the page callback.
 * resized chains fixed offsets from the volume knob, and paint reads the positions of ampShape and
 * ampAttack that resized set.
 */
#include "editor/padeditor/KivMappingDetailsComponent.h"

#include "editor/browsers/IKivSelectFileOrPad.h"
#include "editor/eqmod/KivVerticalTitle.h"
#include "editor/padeditor/IKivMappingSelectedCallback.h"
#include "editor/padeditor/IKivRepaintCallback.h"
#include "editor/shell/KivDrawingUtilities.h"
#include "editor/shell/ParamAttachments.h"
#include "editor/shell/platform/KivBoundedRandom.h"
#include "editor/shell/platform/KivDesktopOpener.h"
#include "interfaces/IKivSampler.h"
#include "model/KivConstants.h"
#include "model/KivMapping.h"
#include "model/KivPad.h"
#include "model/ViewState.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"

namespace
{
    // Icon markup for the show-in-browser and shuffle buttons, handed to their constructors.
    const juce::String upArrowIcon { "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><path fill=\"#000000\" "
                                     "d=\"M4 12l1.41 1.41L11 7.83V20h2V7.83l5.58 5.59L20 12l-8-8-8 8z\"/></svg>" };
    const juce::String shuffleIcon { "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><path fill=\"#000000\" "
                                     "d=\"M10.59 9.17L5.41 4 4 5.41l5.17 5.17 1.42-1.41zM14.5 4l2.04 2.04L4 18.59 5.41 20 17.96 7.46 "
                                     "20 9.5V4h-5.5zm.33 9.41l-1.41 1.41 3.13 3.13L14.5 20H20v-5.5l-2.04 2.04-3.13-3.13z\"/></svg>" };

    // Labels of the page buttons in button order; pageOfButton gives the page each index shows,
    // e.g. index 1, "EQ", shows page 8.
    const char* const pageNames[8] = { "SAMPLE", "EQ", "LFO", "ENVs", "MOD ENV", "MATRIX", "SLICE", "REC" };
}

KivMappingDetailsComponent::KivMappingDetailsComponent (IKivSampler& s, Params& p, IKivSelectFileOrPad& selector,
                                                        IKivMappingSelectedCallback& pages, IKivRepaintCallback& repaints)
    : showInBrowser (upArrowIcon, juce::Colour (0xff858585), juce::Colour (0xffbbbbbb), true),
      shuffle (shuffleIcon, juce::Colour (0xff858585), juce::Colour (0xffbbbbbb), true),
      sampler (s), params (p), fileSelector (selector), pageCallback (pages), repaintCallback (repaints)
{
    for (auto* knob : { &pan, &delay, &tune, &fine })
        knob->bipolar = true;

    ampShape.arcColour = juce::Colour (0xff005f73);
    highPass.arcColour = juce::Colour (0xff005f73);

    for (auto* knob : { &ampAttack, &ampHold, &ampDecay, &ampSustain, &ampRelease })
        knob->arcColour = juce::Colour (0xffee9b00);

    // Item IDs start at 1, so STEREO and OFF both get ID 1; updateFilterDimming relies on OFF
    // being ID 1.
    outputMode.addItemList ({ "STEREO", "LEFT", "RIGHT" }, 1);
    filterType.addItemList ({ "OFF", "LP", "HP", "BP", "COMB" }, 1);

    // These edits change how the page's views draw the sample, so they ask the repaint callback to
    // redraw them.
    outputMode.onChange = [this] { repaintCallback.repaintViews(); };
    filterType.onChange = [this] { updateFilterDimming(); };

    for (auto* knob : { &delay, &tune, &fine })
        knob->onValueChange = [this] { repaintCallback.repaintViews(); };

    for (auto* c : std::initializer_list<juce::Component*> { &volume, &pan, &channelSwap, &phaseInvert, &outputMode, &stereo,
                                                            &delay, &tune, &fine, &velocity, &ampShape, &ampAttack, &ampHold,
                                                            &ampDecay, &ampSustain, &ampRelease, &filterType, &cutoff,
                                                            &resonance, &drive, &highPass })
        addAndMakeVisible (c);

    // The filter knobs start half transparent, as for a filter that is off; bindControls sets the
    // state of the bound mapping.
    for (auto* knob : { &cutoff, &resonance, &drive })
        knob->setAlpha (128.0f / 255.0f);

    fileNameLine = std::make_unique<KivWaveFileNameComponent> (params, sampler);
    addAndMakeVisible (*fileNameLine);

    {
        namespace Stem = KivConstants::MappingStem;
        // Each ring target pairs a knob with its parameter stem, a number passed as given and a
        // colour: red over the mapping knobs, amber over the two envelope knobs.
        constexpr juce::uint32 red = 0xffae2012, amber = 0xffee9b00;
        modulationRings = std::make_unique<KivKnobModRings> (params, *this, std::initializer_list<KivKnobModRings::Target> {
            { &tune, Stem::tune, 3, red }, { &volume, Stem::volume, 1, red }, { &delay, Stem::delay, 6, red },
            { &pan, Stem::pan, 2, red }, { &cutoff, Stem::filterCutoff, 4, red }, { &resonance, Stem::filterResonance, 5, red },
            { &ampAttack, Stem::ampAttack, 10, amber }, { &ampDecay, Stem::ampDecay, 11, amber } });
    }

    for (auto* button : { &showInBrowser, &shuffle })
    {
        button->setHoverColour (juce::Colour (0xffdddddd));
        button->addListener (this);
        addAndMakeVisible (*button);
    }

    openButton.addListener (this);
    addAndMakeVisible (openButton);

    // The page buttons share radio group 1 and toggle on click, so pressing one switches the
    // previous one off and both send a notification; buttonClicked acts only for the one switched
    // on.
    for (auto* name : pageNames)
    {
        auto* button = pageButtons.add (new KivTextButton (name, false));
        button->setRadioGroupId (1);
        button->setClickingTogglesState (true);
        button->addListener (this);
        addAndMakeVisible (button);
    }

    // Shown pressed without a notification, so no page is requested while the strip is being
    // built; button 0 stands for page 0.
    pageButtons[0]->setToggleState (true, juce::dontSendNotification);
}

// The attachments are dropped before the button listeners are removed.
KivMappingDetailsComponent::~KivMappingDetailsComponent()
{
    sliderAttachments.clear();
    buttonAttachments.clear();
    comboAttachments.clear();

    for (auto* button : pageButtons)
        button->removeListener (this);

    openButton.removeListener (this);
    shuffle.removeListener (this);
    showInBrowser.removeListener (this);
}

//==============================================================================
void KivMappingDetailsComponent::setPadAndMapping (int newPad, int newMapping)
{
    // pad and mapping are stored first because bindControls' id lambda and updateFileName read
    // them.
    pad = newPad;
    mapping = newMapping;
    fileSelector.selectPad (pad, mapping);
    modulationRings->setPadAndMapping (sampler, pad, mapping);
    sampler.getViewState().selectedMapping = mapping;
    bindControls();
    updateFileName();
}

// Every old attachment goes before the new one is made, so a control is never bound twice. The
// combo boxes keep their handlers: a re-bind only shows the stored value and sends no message.
void KivMappingDetailsComponent::bindControls()
{
    namespace Stem = KivConstants::MappingStem;
    ParamAttachments attachments { params };
    const auto id = [this] (const juce::String& stem) { return makeMappingParameterId (stem, pad, mapping); };

    sliderAttachments.clear();
    buttonAttachments.clear();
    comboAttachments.clear();

    // Each helper builds the full parameter id from the stem and the current pair and keeps the
    // attachment alive in its vector until the next re-bind.
    const auto slider = [&] (const juce::String& stem, juce::Slider& s) { sliderAttachments.push_back (attachments.createSliderAttachment (id (stem), s)); };
    const auto button = [&] (const juce::String& stem, juce::Button& b) { buttonAttachments.push_back (attachments.createButtonAttachment (id (stem), b)); };
    const auto combo = [&] (const juce::String& stem, juce::ComboBox& c) { comboAttachments.push_back (attachments.createComboBoxAttachment (id (stem), c)); };

    slider (Stem::volume, volume);
    slider (Stem::pan, pan);
    slider (Stem::tune, tune);
    slider (Stem::fineTune, fine);
    slider (Stem::velocityIntensity, velocity);
    slider (Stem::delay, delay);
    button (Stem::phase, phaseInvert);
    combo (Stem::outputMode, outputMode);
    button (Stem::channelSwitch, channelSwap);
    slider (Stem::mono, stereo);
    slider (Stem::ampShape, ampShape);
    slider (Stem::ampAttack, ampAttack);
    slider (Stem::ampHold, ampHold);
    slider (Stem::ampDecay, ampDecay);
    slider (Stem::ampSustain, ampSustain);
    slider (Stem::ampRelease, ampRelease);
    combo (Stem::filterType, filterType);
    slider (Stem::filterCutoff, cutoff);
    slider (Stem::filterResonance, resonance);
    slider (Stem::filterDrive, drive);
    slider (Stem::highpassCutoff, highPass);

    // Runs after the filter type combo has been attached and shows the stored type, so the dimming
    // matches the new mapping.
    updateFilterDimming();
}

void KivMappingDetailsComponent::updateFileName()
{
    {
        // The path is copied while the lock is held; the file name line is updated after the lock
        // is released.
        const juce::ScopedLock lock (sampler.getLock());

        if (sampler.isLoading())
            return;

        shownPath = sampler.getMapping (pad, mapping).path;
    }

    fileNameLine->setSample (shownPath, mapping, pad);
}

void KivMappingDetailsComponent::updateFilterDimming()
{
    // ID 1 is OFF, so any ID below 2 dims, including 0 when nothing is selected; LP (ID 2) gives
    // full alpha 1.0.
    const auto alpha = filterType.getSelectedId() < 2 ? 128.0f / 255.0f : 1.0f;

    for (auto* knob : { &cutoff, &resonance, &drive })
        knob->setAlpha (alpha);
}

//==============================================================================
// Momentary buttons notify at the press and the release, and a radio page button also when it is
// switched off by another: each acts only while on, so once per press.
void KivMappingDetailsComponent::buttonClicked (juce::Button* button)
{
    if (! button->getToggleState())
        return;

    if (button == &openButton)
    {
        // A relative or empty path gives a default File, which fails existsAsFile, so nothing is
        // revealed.
        const juce::File file (juce::File::isAbsolutePath (shownPath) ? juce::File (shownPath) : juce::File());

        if (shownPath.isNotEmpty() && file.existsAsFile())
            KivDesktopOpener::revealFile (file);
    }
    else if (button == &showInBrowser)
    {
        // Without a sample there is nothing to find; an empty path would send the browser to the
        // root folder.
        if (juce::File::isAbsolutePath (shownPath))
            fileSelector.selectFile (juce::File (shownPath));
    }
    else if (button == &shuffle)
    {
        fileNameLine->stepToRandomSampleFile();
    }
    else if (const auto index = pageButtons.indexOf (static_cast<KivTextButton*> (button)); index >= 0)
    {
        // pageOfButton turns the button index into a page, e.g. the third button, "LFO", shows
        // page 3.
        pageCallback.showPage (pageOfButton[index]);
    }
}

bool KivMappingDetailsComponent::pressPageButton (int page)
{
    // The first button whose page matches is pressed; with sendNotification buttonClicked runs and
    // calls showPage just as a click would, and the radio group releases the previous button.
    for (int i = 0; i < pageButtons.size(); ++i)
        if (pageOfButton[i] == page)
        {
            pageButtons[i]->setToggleState (true, juce::sendNotification);
            return true;
        }

    return false;
}

//==============================================================================
void KivMappingDetailsComponent::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();
    fillPanelBackground (g, getLocalBounds());

    // The group titles are the title strips of the pad editor's pages, above the bottom row.
    const auto titleHeight = (float) (h - 28);
    drawVerticalTitle (g, "MAPPING", { 0.0f, 0.0f, (float) w, titleHeight });
    drawVerticalTitle (g, "FILTER    AMP", { (float) (ampShape.getX() - 70), 0.0f, (float) w, titleHeight });

    g.setColour (juce::Colour (0xffbbbbbb));
    // ampAttack starts 10 px left of ampShape's right edge, so the line runs across that overlap
    // at SHAPE's vertical centre, e.g. ampShape right 629 gives x from 619 to 629.
    const auto y = (float) ampShape.getY() + (float) ampShape.getHeight() * 0.5f;
    juce::Path line;
    line.startNewSubPath ((float) (ampShape.getRight() - 10), y);
    line.lineTo ((float) (ampAttack.getX() + 10), y);
    g.strokePath (line, juce::PathStrokeType (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // A band from h - 32 that is 34 px tall, so it reaches 2 px below the bottom edge.
    g.setColour (juce::Colour (0x1a565656));
    g.fillRect (0, h - 32, w, 34);
}

void KivMappingDetailsComponent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    constexpr int kw = 76, kh = 94;

    // Positions chain from the volume knob: volume at x 77 (right 153), delay at 163, tune at 239
    // (right 315), ampShape at 553, ampAttack at 619, so cutoff sits at 619 and highPass at
    // ampRelease's x of 923.
    volume.setBounds (77, 7, kw, kh);
    pan.setBounds (volume.getX(), volume.getBottom() + 18, kw, kh);
    channelSwap.setBounds (volume.getRight() + 6, 15, 84, 26);
    phaseInvert.setBounds (channelSwap.getX(), channelSwap.getY() + 28, 84, 26);
    outputMode.setBounds (channelSwap.getX(), phaseInvert.getY() + 28, 84, 26);
    delay.setBounds (pan.getRight() + 10, pan.getY(), kw, kh);
    tune.setBounds (delay.getRight(), volume.getY(), kw, kh);
    fine.setBounds (delay.getRight(), pan.getY(), kw, kh);
    stereo.setBounds (tune.getRight() + 6, volume.getY(), kw, kh);
    velocity.setBounds (tune.getRight() + 10, pan.getY(), kw, kh);
    ampShape.setBounds (tune.getRight() + 238, volume.getY(), kw, kh);
    ampAttack.setBounds (ampShape.getRight() - 10, volume.getY(), kw, kh);
    ampHold.setBounds (ampAttack.getRight(), volume.getY(), kw, kh);
    ampDecay.setBounds (ampHold.getRight(), volume.getY(), kw, kh);
    ampSustain.setBounds (ampDecay.getRight(), volume.getY(), kw, kh);
    ampRelease.setBounds (ampSustain.getRight(), volume.getY(), kw, kh);
    filterType.setBounds (ampAttack.getX() - 76, velocity.getY() + 34, 76, 26);
    cutoff.setBounds (filterType.getRight(), pan.getY(), kw, kh);
    resonance.setBounds (cutoff.getRight(), pan.getY(), kw, kh);
    drive.setBounds (resonance.getRight(), pan.getY(), kw, kh);
    highPass.setBounds (ampRelease.getX(), pan.getY(), kw, kh);

    // Runs after every knob has its bounds, because the rings are placed over the knobs.
    modulationRings->placeOverKnobs();

    fileNameLine->setBounds (2, h - 28, 300, 26);
    showInBrowser.setBounds (304, h - 26, 20, 22);
    shuffle.setBounds (326, h - 26, 20, 22);
    openButton.setBounds (350, h - 28, 50, 26);

    // Eight buttons at a 76 px pitch take 608 px, so the last one ends at w - 608 + 7 * 76 + 74 =
    // w - 2.
    for (int i = 0; i < pageButtons.size(); ++i)
        pageButtons[i]->setBounds (w - 608 + i * 76, h - 28, 74, 26);
}
