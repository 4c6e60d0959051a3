#include "editor/padeditor/KivPadEditorComponent.h"

#include "editor/pads/KivDropFiles.h"
#include "editor/pads/KivPadMultiSelectionNotifier.h"
#include "interfaces/IKivProcessor.h"
#include "interfaces/IKivSampler.h"
#include "model/KivConstants.h"
#include "model/params/Params.h"

KivPadEditorComponent::KivPadEditorComponent (IKivSampler& s, Params& params, IKivProcessor& processor, juce::Component& p,
                                              IKivSelectFileOrPad& fileSelector, KivPadMultiSelectionNotifier& selection)
    : sampler (s), padSelection (selection), parent (p)
{
    setOpaque (true);

    overview = std::make_unique<KivWaveformOverviewComponent> (sampler, *this);
    addAndMakeVisible (*overview);
    waveform = std::make_unique<KivWaveformComponent> (sampler, params, *overview);
    // One judge for every drop on the page: the processor's check, which tells the user why.
    const KivDropFiles::Judge acceptSample = [&processor] (const juce::String& path) { return processor.acceptSampleFile (path); };
    waveform->acceptSample = acceptSample;
    addAndMakeVisible (*waveform);

    mappingDetails = std::make_unique<KivMappingDetailsComponent> (sampler, params, fileSelector, *this, *this);
    addAndMakeVisible (*mappingDetails);
    sampleSettings = std::make_unique<KivSampleSettings> (params, sampler, *this);
    addAndMakeVisible (*sampleSettings);

    mappingEditor = std::make_unique<KivMappingEditorComponent> (sampler, params, *this);
    mappingEditor->acceptSample = acceptSample;
    addAndMakeVisible (*mappingEditor);

    // The overlay pages exist from the start but become children only when their page shows.
    sliceOverlay = std::make_unique<KivSliceOverlay> (sampler, processor, params, *overview);
    modEnvOverlay = std::make_unique<KivModEnvOverlay> (sampler, params, *overview);
    envOverlay = std::make_unique<KivEnvOverlay> (sampler, params, *overview);
    lfoOverlay = std::make_unique<KivLfoOverlay> (sampler, params, *overview);
    adsrOverlay = std::make_unique<KivAdsrOverlay> (sampler, params, *overview);
    // The amp envelope lies over the whole waveform on the sample page and only draws: clicks,
    // drags and the wheel belong to the waveform and the markers under it.
    adsrOverlay->setInterceptsMouseClicks (false, false);
    fadeOverlay = std::make_unique<KivFadeInOutOverlay> (sampler, params, *overview);
    matrixOverlay = std::make_unique<KivMatrixOverlay> (sampler, params);
    eqOverlay = std::make_unique<KivEqOverlay> (sampler, params);
    recordOverlay = std::make_unique<KivRecordOverlay> (sampler, processor, params);
    markersOverlay = std::make_unique<KivStartEndMarkersOverlay> (sampler, params, *overview);
    markersOverlay->wheelTarget = waveform.get();

    closeButton = std::make_unique<KivTextVerticalButton> ("CLOSE");
    closeButton->onClick = [this] { closePage(); };
    addAndMakeVisible (*closeButton);

    mappingEditor->setPad (0);
    sampler.addActionListener (this);
    currentPad = 0;
    mappingEditor->setPad (0);
    showPage (samplePage);
    mappingDetails->addMouseListener (this, false);
}

KivPadEditorComponent::~KivPadEditorComponent()
{
    mappingDetails->removeMouseListener (this);
    sampler.removeActionListener (this);

    eqOverlay.reset();
    markersOverlay.reset();
    recordOverlay.reset();
    matrixOverlay.reset();
    fadeOverlay.reset();
    adsrOverlay.reset();
    lfoOverlay.reset();
    envOverlay.reset();
    modEnvOverlay.reset();
    sliceOverlay.reset();
    sampleSettings.reset();
    mappingDetails.reset();
    overview.reset();
    waveform.reset();
    mappingEditor.reset();
    closeButton.reset();
}

//==============================================================================
// Shows (current pad, mapping) in every child. Each step is one child's re-pointing; a child
// re-creates its own attachments and parameter listeners, dropping the old ones first.
void KivPadEditorComponent::mappingSelected (int mapping)
{
    const auto pad = currentPad;
    shownMapping = mapping;

    pointWaveform (pad, mapping);
    pointMappingDetails (pad, mapping);
    pointSampleSettings (pad, mapping);
    pointSlicePage (pad, mapping);
    pointModEnvPage (pad, mapping);
    pointLfoPage (pad, mapping);
    pointEnvelopePage (pad, mapping);
    pointAmpEnvelopeOverlay (pad, mapping);
    pointFadeOverlay (pad, mapping);
    pointMatrixPage (pad, mapping);
    pointEqPage (pad, mapping);
    pointRecordPage (pad, mapping);
    pointMarkers (pad, mapping);
    pointPadSelection (pad, mapping);
}

// Marker listeners moved to the pair, the overview set to it, repaint.
void KivPadEditorComponent::pointWaveform (int pad, int mapping) { waveform->showMapping (pad, mapping); }

void KivPadEditorComponent::pointMappingDetails (int pad, int mapping) { mappingDetails->setPadAndMapping (pad, mapping); }

// Pair stored, sample length recomputed, attachments re-created, stretch controls, beat count.
void KivPadEditorComponent::pointSampleSettings (int pad, int mapping) { sampleSettings->setPadAndMapping (pad, mapping); }

// Pair stored, add mode off, detection jobs stopped (waiting at most 200 ms), threshold 0.
void KivPadEditorComponent::pointSlicePage (int pad, int mapping) { sliceOverlay->setPadAndMapping (pad, mapping); }

// Pair stored, point views rebuilt.
void KivPadEditorComponent::pointModEnvPage (int pad, int mapping) { modEnvOverlay->setPadAndMapping (pad, mapping); }

// Pair stored in the page and its LFO view, rate ring re-pointed, six controls re-bound.
void KivPadEditorComponent::pointLfoPage (int pad, int mapping) { lfoOverlay->setPadAndMapping (pad, mapping); }

// Both envelope displays re-pointed, twelve knobs re-bound.
void KivPadEditorComponent::pointEnvelopePage (int pad, int mapping) { envOverlay->setPadAndMapping (pad, mapping); }

// Listeners removed, pair stored, listeners added, repaint.
void KivPadEditorComponent::pointAmpEnvelopeOverlay (int pad, int mapping) { adsrOverlay->setPadAndMapping (pad, mapping); }

// "fadein" and "fadeout" listeners moved to the pair, repaint.
void KivPadEditorComponent::pointFadeOverlay (int pad, int mapping) { fadeOverlay->showMapping (pad, mapping); }

// Six rows bound to their slot's four parameters.
void KivPadEditorComponent::pointMatrixPage (int pad, int mapping) { matrixOverlay->setPadAndMapping (pad, mapping); }

// The graph rebuilt on the pair's bands.
void KivPadEditorComponent::pointEqPage (int pad, int mapping) { eqOverlay->setPadAndMapping (pad, mapping); }

// Mapping stored; the recorder re-initialised only when the pad changed.
void KivPadEditorComponent::pointRecordPage (int pad, int mapping) { recordOverlay->setPadAndMapping (pad, mapping); }

// Listeners moved to the pair, repaint, value texts refreshed.
void KivPadEditorComponent::pointMarkers (int pad, int mapping) { markersOverlay->showMapping (pad, mapping); }

void KivPadEditorComponent::pointPadSelection (int pad, int mapping)
{
    padSelection.setCurrent (pad, mapping);
    padSelection.sendActionMessage (KivPadMultiSelectionNotifier::selectionChanged);
}

//==============================================================================
juce::Array<juce::Component*> KivPadEditorComponent::allOverlays() const
{
    return { sliceOverlay.get(), modEnvOverlay.get(), envOverlay.get(), lfoOverlay.get(), adsrOverlay.get(),
             fadeOverlay.get(), matrixOverlay.get(), recordOverlay.get(), markersOverlay.get(), eqOverlay.get() };
}

juce::Array<juce::Component*> KivPadEditorComponent::getOverlaysOfPage (int page) const
{
    switch (page)
    {
        case slicePage:    return { sliceOverlay.get() };
        case modEnvPage:   return { modEnvOverlay.get() };
        case lfoPage:      return { lfoOverlay.get() };
        case envelopePage: return { envOverlay.get() };
        case matrixPage:   return { matrixOverlay.get() };
        case emptyPage:    return {};
        case recordPage:   return { recordOverlay.get() };
        case eqPage:       return { eqOverlay.get() };
        default:           return { adsrOverlay.get(), markersOverlay.get(), fadeOverlay.get() };
    }
}

void KivPadEditorComponent::showPage (int page)
{
    for (auto* overlay : allOverlays())
        if (overlay->getParentComponent() == this)
            removeChildComponent (overlay);

    currentPage = page;

    for (auto* overlay : getOverlaysOfPage (page))
        addAndMakeVisible (overlay);

    // Pages 0 to 4 set the waveform's marker and slice display here (page 6 and up leave it).
    if (page < matrixPage || page > eqPage)
    {
        const auto shown = (page < samplePage || page > eqPage) ? (int) samplePage : page;
        waveform->setDisplayFlags (shown == samplePage, shown == slicePage);
        waveform->repaint();
    }

    closeButton->toFront (false);
}

void KivPadEditorComponent::repaintViews()
{
    waveform->rebuildPathOnNextPaint();
    waveform->repaint();
    overview->repaint();
    sliceOverlay->repaint();
    modEnvOverlay->repaint();
    markersOverlay->repaint();
    mappingEditor->repaint();
    eqOverlay->repaint();
}

//==============================================================================
// Any "Load Sample!" refreshes the pair on show, whichever mapping finished loading: the message
// carries no pair, and a refresh of an unchanged pair costs little.
void KivPadEditorComponent::actionListenerCallback (const juce::String& message)
{
    if (! isShowing() || message != KivConstants::Message::loadSample)
        return;

    waveform->repaint();
    mappingEditor->refreshMappingButtons();
    mappingDetails->updateFileName();
    markersOverlay->updateTextEditors();
    refreshSampleSettings();
}

// Sample length recomputed, attachments re-created, stretch controls, beat count.
void KivPadEditorComponent::refreshSampleSettings() { sampleSettings->refresh(); }

//==============================================================================
void KivPadEditorComponent::pressClose()
{
    closeButton->setToggleState (true, juce::sendNotification);
    closeButton->setToggleState (false, juce::sendNotification);
}

// Runs at the press and at the release of the momentary CLOSE; the second run finds nothing.
void KivPadEditorComponent::closePage()
{
    if (getParentComponent() == &parent)
        parent.removeChildComponent (this);

    setVisible (false);
}

void KivPadEditorComponent::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        pressClose();
}

void KivPadEditorComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1d1d1d));
}

void KivPadEditorComponent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto b = h / 15;

    closeButton->setBounds (w - 31, 1, 30, 105);
    waveform->setBounds (1, h / 2 - b - 74, w - 2, 294);
    overview->setBounds (1, waveform->getBottom(), w - 2, b);
    overview->waveformHeight = (float) waveform->getHeight();
    mappingEditor->setBounds (1, overview->getBottom(), (int) ((float) w * 0.62f) - 1, 165);
    sampleSettings->setBounds (mappingEditor->getRight(), mappingEditor->getY(),
                               w - mappingEditor->getRight() - 1, mappingEditor->getHeight());
    mappingDetails->setBounds (1, 1, w - 2, waveform->getY() - 1);

    for (auto* overlay : std::initializer_list<juce::Component*> { modEnvOverlay.get(), adsrOverlay.get(), fadeOverlay.get(), markersOverlay.get() })
        overlay->setBounds (waveform->getBounds());

    const juce::Rectangle<int> tall (waveform->getX(), waveform->getY(), waveform->getWidth(),
                                     overview->getHeight() + waveform->getHeight() + mappingEditor->getHeight());
    for (auto* overlay : std::initializer_list<juce::Component*> { lfoOverlay.get(), sliceOverlay.get(), envOverlay.get() })
        overlay->setBounds (tall);

    const juce::Rectangle<int> upper (waveform->getX(), waveform->getY(), waveform->getWidth(),
                                      overview->getHeight() + waveform->getHeight());
    for (auto* overlay : std::initializer_list<juce::Component*> { matrixOverlay.get(), eqOverlay.get(), recordOverlay.get() })
        overlay->setBounds (upper);
}
