#include "editor/pads/KivDrumPadsComponent.h"

#include "interfaces/IKivProcessor.h"
#include "interfaces/IKivSampler.h"
#include "model/KivConstants.h"
#include "model/KivPad.h"
#include "model/ViewState.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"

namespace
{
    // The user setting "octave" as a number: its leading digits (0 without any); the processor
    // answers "2" while it was never stored.
    int readOctave (IKivProcessor& processor)
    {
        const auto text = processor.getProperty (KivConstants::SettingsKey::octave);
        return text.initialSectionContainingOnly ("0123456789").getIntValue();
    }
}

KivDrumPadsComponent::KivDrumPadsComponent (IKivSampler& s, Params& p, IKivProcessor& processor)
    : sampler (s), params (p)
{
    setOpaque (true);
    padEditor.makeOverlay();
    addChildComponent (padEditor);

    const auto octave = readOctave (processor);

    for (int i = 0; i < 64; ++i)
        padViews.add (new KivDrumPadComponent (*this, sampler, sampler.getPad (i), octave));

    startTimer (40);
    sampler.addActionListener (this);

    for (int i = 0; i < 64; ++i)
    {
        listenedIds.add (makePadParameterId (KivConstants::PadStem::padMute, i));
        listenedIds.add (makePadParameterId (KivConstants::PadStem::padSolo, i));
    }

    for (auto& id : listenedIds)
        params.addParameterListener (id, this);

    updateAudible();
}

KivDrumPadsComponent::~KivDrumPadsComponent()
{
    auto& view = sampler.getViewState();
    view.selectedPad = currentPad;
    view.padEditorShown = padEditor.isVisible();

    stopTimer();
    sampler.removeActionListener (this);

    for (auto& id : listenedIds)
        params.removeParameterListener (id, this);

    for (int i = padViews.size(); --i >= 0;)
        padViews.remove (i);
}

// The whole width: the grid is opaque, and a column left unpainted shows whatever was behind it.
void KivDrumPadsComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff121212));
}

// Only the views of the shown page are children, so hidden pads cost nothing to paint. A view
// that stays on the page keeps its place among the children: the view being clicked selects its
// pad from mouseDown and must still receive its mouseUp.
void KivDrumPadsComponent::resized()
{
    const auto visible = sampler.getNumberOfVisiblePads();
    const auto columns = visible == 64 ? 8 : 4;
    const auto rows = visible == 64 || visible == 32 ? 8 : 4;
    const auto perPage = columns * rows;
    const auto first = (currentPad / perPage) * perPage;
    const auto cellW = getWidth() / columns;
    const auto cellH = getHeight() / rows;

    for (int i = 0; i < padViews.size(); ++i)
        if (auto* v = padViews.getUnchecked (i); (i < first || i >= first + perPage) && v->getParentComponent() == this)
            removeChildComponent (v);

    for (int n = 0; n < perPage; ++n)
    {
        auto* v = padViews.getUnchecked (first + n);
        const auto row = n / columns;
        const auto column = n % columns;
        v->setBounds (column * cellW, (rows - 1 - row) * cellH, cellW, cellH);

        if (v->getParentComponent() != this)
            addAndMakeVisible (v, 0);
    }

    padEditor.toFront (false);
    padEditor.setBounds (getLocalBounds());
}

void KivDrumPadsComponent::padSelected (int pad)
{
    pad = juce::jlimit (0, 63, pad);

    for (auto* v : padViews)
    {
        v->current = v->getPadIndex() == pad;
        v->repaint();
    }

    currentPad = pad;
    sampler.getViewState().selectedPad = pad;
    resized();
    repaint();
}

void KivDrumPadsComponent::showPadEditor (int pad)
{
    padEditor.setVisible (true);
    sampler.getViewState().padEditorShown = true;
    padEditor.toFront (false);
    padSelected (pad);
}

void KivDrumPadsComponent::togglePadEditor (int pad)
{
    if (padEditor.isVisible() && currentPad == pad)
    {
        padEditor.setVisible (false);
        sampler.getViewState().padEditorShown = false;
        padSelected (pad);
        return;
    }

    showPadEditor (pad);
}

void KivDrumPadsComponent::renameSelectedPads (juce::String name)
{
    for (auto pad : selection)
    {
        sampler.getPad (pad).name = name;
        padViews.getUnchecked (pad)->refreshName();
    }
}

void KivDrumPadsComponent::setPadInSelection (int pad, bool selected)
{
    if (selected)
        selection.addIfNotAlreadyThere (pad);
    else
        selection.removeAllInstancesOf (pad);

    selectionChanged();
}

// From the current pad to the pad, both included.
void KivDrumPadsComponent::selectPadRange (int pad)
{
    for (int i = juce::jmin (currentPad, pad); i <= juce::jmax (currentPad, pad); ++i)
        selection.addIfNotAlreadyThere (i);

    selectionChanged();
}

void KivDrumPadsComponent::setColourOfSelectedPads (juce::uint32 argb)
{
    if (selection.isEmpty())
        return;

    for (int i = 0; i < 64; ++i)
    {
        if (selection.contains (i) || i == currentPad)
        {
            sampler.getPad (i).colour = argb;
            padViews.getUnchecked (i)->repaint();
        }
    }
}

void KivDrumPadsComponent::clearSelection()
{
    selection.clearQuick();
    selectionChanged();
}

void KivDrumPadsComponent::selectionChanged()
{
    for (auto* v : padViews)
    {
        const auto index = v->getPadIndex();
        v->selected = ! selection.isEmpty() && (selection.contains (index) || index == currentPad);
        v->repaint();
    }
}

void KivDrumPadsComponent::actionListenerCallback (const juce::String& message)
{
    if (message == KivConstants::Message::numberOfPadsChanged)
    {
        padSelected (0);
        resized();
    }
    else if (message == "PresetChanged")
    {
        clearSelection();
        padSelected (0);
    }
}

void KivDrumPadsComponent::parameterChanged (const juce::String&, float)
{
    // The parameter store may call from the host's thread; the flags are read by paint, so the
    // update itself runs on the message thread.
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
        updateAudible();
    else
        audibleChanged.store (true); // the next tick recomputes
}

void KivDrumPadsComponent::updateAudible()
{
    auto value = [this] (const juce::String& stem, int pad) {
        return params.getParameterValue (makePadParameterId (stem, pad));
    };

    bool anySolo = false;

    for (int i = 0; i < 64 && ! anySolo; ++i)
        anySolo = value (KivConstants::PadStem::padSolo, i) >= 0.5f;

    for (int i = 0; i < 64; ++i)
    {
        const auto audible = (! anySolo || value (KivConstants::PadStem::padSolo, i) >= 0.5f)
                             && value (KivConstants::PadStem::padMute, i) < 0.5f;
        auto* v = padViews.getUnchecked (i);

        if (v->audible != audible)
        {
            v->audible = audible;
            v->repaint();
        }
    }
}

void KivDrumPadsComponent::timerCallback()
{
    if (audibleChanged.exchange (false))
        updateAudible();

    if (padEditor.isVisible())
        return;

    const auto ctrl = juce::ModifierKeys::currentModifiers.isCtrlDown();

    for (int i = 0; i < 64; ++i)
    {
        auto* v = padViews.getUnchecked (i);

        if (v->openEditorRequest)
        {
            v->openEditorRequest = false;
            showPadEditor (i);
        }

        if (! v->isShowing())
            continue;

        if (v->ctrlHeld != ctrl)
        {
            v->ctrlHeld = ctrl;
            v->repaintMark = true;
        }

        auto& pad = sampler.getPad (i);
        const auto played = pad.noteOnFlag.exchange (false);

        if (played != v->lastPlayed)
        {
            v->lastPlayed = played;

            if (played && v->hasSample())
                v->getFlash().trigger();
        }

        pad.mutedNoteOnFlag.exchange (false);

        const auto progress = sampler.getPadLoadingProgress (i);

        if (progress != v->loadProgress || v->loadProgress > 0.0f)
        {
            v->loadProgress = progress;
            v->repaintMark = false;
            v->repaint();
        }
        else if (v->repaintMark)
        {
            v->repaintMark = false;
            v->repaint();
        }
    }
}
