#include "editor/pads/KivDrumPadsComponent.h"

#include "editor/browsers/IKivSelectFileOrPad.h"
#include "editor/pads/KivDropFiles.h"
#include "editor/pads/KivRegionList.h"
#include "editor/pads/KivPadMessages.h"
#include "editor/shell/KivShownInWindow.h"
#include "interfaces/IKivLoadPresetBrowser.h"
#include "interfaces/IKivProcessor.h"
#include "interfaces/IKivSampler.h"
#include "model/KivConstants.h"
#include "model/samples/KivSampleFileCheck.h"
#include "model/KivKitShape.h"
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

KivDrumPadsComponent::KivDrumPadsComponent (IKivSampler& s, Params& p, IKivProcessor& pr, IKivLoadPresetBrowser& presets,
                                            IKivSelectFileOrPad& browser, KivPadMultiSelectionNotifier& padSelection)
    : sampler (s), params (p), processor (pr), presetLoader (presets), sampleBrowser (browser),
      selectionNotifier (padSelection)
{
    setOpaque (true);
    padEditor = std::make_unique<KivPadEditorComponent> (sampler, params, processor, *this, sampleBrowser, selectionNotifier);
    padEditor->setVisible (false);

    const auto octave = readOctave (processor);

    for (int i = 0; i < 64; ++i)
        padViews.add (new KivDrumPadComponent (*this, sampler, params, processor, sampler.getPad (i), octave));

    chromaticDialog = std::make_unique<KivMakeChromaticDialog> (sampler, params, *this);
    // The dialog writes the new colours and names straight into the model pads; the views and
    // the pad-list rows redraw on this message.
    chromaticDialog->onApplied = [this] { sampler.sendActionMessage (KivConstants::Message::colourChanged); };

    startTimer (40);
    sampler.addActionListener (this);
    selectionNotifier.addActionListener (this);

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
    view.padEditorShown = isPadEditorShown();
    view.padEditorPage = padEditor->getCurrentPage();
    view.selectedMapping = padEditor->getShownMapping();

    stopTimer();
    sampler.removeActionListener (this);
    selectionNotifier.removeActionListener (this);

    for (auto& id : listenedIds)
        params.removeParameterListener (id, this);

    chromaticDialog.reset();
    padEditor.reset();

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

    padEditor->toFront (false);
    padEditor->setBounds (getLocalBounds());
    chromaticDialog->resized();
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
    selectionNotifier.setCurrent (pad, selectionNotifier.getCurrentPad() == pad ? selectionNotifier.getCurrentMapping() : 0);
    selectionNotifier.sendActionMessage (KivPadMultiSelectionNotifier::selectionChanged);
    sampler.getViewState().selectedPad = pad;

    if (bottomPanel != nullptr)
        bottomPanel->padSelected (pad);

    if (isPadEditorShown())
    {
        padEditor->currentPad = pad;
        padEditor->mappingEditor->setPad (pad);
    }
    else
    {
        // While the page is open it names the mapping it shows as the browser's target; mapping 0
        // here would send the browser's next sample to a mapping the user is not looking at.
        sampleBrowser.selectPad (pad, 0);
    }

    resized();
    repaint();
}

void KivDrumPadsComponent::showPadEditor (int pad)
{
    addAndMakeVisible (*padEditor);
    padEditor->setBounds (getLocalBounds());
    padEditor->toFront (false);
    sampler.getViewState().padEditorShown = true;
    padSelected (pad);
}

void KivDrumPadsComponent::togglePadEditor (int pad)
{
    if (isPadEditorShown() && currentPad == pad)
    {
        padEditor->pressClose();
        sampler.getViewState().padEditorShown = false;
        padSelected (pad);
        return;
    }

    showPadEditor (pad);
}

void KivDrumPadsComponent::renameSelectedPads (juce::String name)
{
    for (auto pad : getSelection())
    {
        sampler.getPad (pad).name = name;
        padViews.getUnchecked (pad)->refreshName();
    }
}

void KivDrumPadsComponent::setPadInSelection (int pad, bool selected)
{
    selectionNotifier.setSelected (pad, selected);
    selectionChanged();
}

// From the current pad to the pad, both included.
void KivDrumPadsComponent::selectPadRange (int pad)
{
    selectionNotifier.selectRange (pad);
    selectionChanged();
}

void KivDrumPadsComponent::setColourOfSelectedPads (juce::uint32 argb)
{
    if (getSelection().isEmpty())
        return;

    for (int i = 0; i < 64; ++i)
    {
        if (getSelection().contains (i) || i == currentPad)
        {
            sampler.getPad (i).colour = argb;
            padViews.getUnchecked (i)->repaint();
        }
    }
}

void KivDrumPadsComponent::clearSelection()
{
    if (! getSelection().isEmpty())
        selectionNotifier.clear();

    selectionChanged();
}

void KivDrumPadsComponent::openMakeChromaticDialog (int pad)
{
    padSelected (pad);
    chromaticDialog->open (juce::jlimit (0, KivKitShape::numPads - 1, pad));
}

void KivDrumPadsComponent::clearPadAndSelection (int pad)
{
    juce::Array<int> pads (getSelection());
    pads.addIfNotAlreadyThere (pad);
    sampler.clearPads (pads);
    clearSelection();

    for (auto p : pads)
        if (juce::isPositiveAndBelow (p, padViews.size()))
            padViews.getUnchecked (p)->refreshName();
}

void KivDrumPadsComponent::selectionChanged()
{
    const auto& selection = getSelection();

    for (auto* v : padViews)
    {
        const auto index = v->getPadIndex();
        const auto selected = ! selection.isEmpty() && (selection.contains (index) || index == currentPad);

        if (v->selected != selected)
        {
            v->selected = selected;
            v->repaint();
        }
    }
}

//==============================================================================
void KivDrumPadsComponent::setHighlight (int first, int count)
{
    for (int i = 0; i < padViews.size(); ++i)
    {
        auto* v = padViews.getUnchecked (i);
        const auto lit = i >= first && i < first + count;

        if (v->dragHighlight != lit)
        {
            v->dragHighlight = lit;
            v->repaint();
        }
    }
}

int KivDrumPadsComponent::findTargetPad (int x, int y) const
{
    for (int i = 0; i < padViews.size(); ++i)
        if (auto* v = padViews.getUnchecked (i); v->isShowing() && v->getBounds().contains (x, y))
            return i;

    return 0;
}

bool KivDrumPadsComponent::isInterestedInDragSource (const SourceDetails& details)
{
    const auto description = details.description.toString();
    return description.endsWithIgnoreCase (KivConstants::FilePattern::presetExtension) || description.endsWithIgnoreCase (".sfz");
}

void KivDrumPadsComponent::itemDragEnter (const SourceDetails&)
{
    setHighlight (0, padViews.size());
    repaint();
}

void KivDrumPadsComponent::itemDragExit (const SourceDetails&)
{
    setHighlight (0, 0);
    repaint();
}

void KivDrumPadsComponent::itemDropped (const SourceDetails& details)
{
    sampler.sendActionMessage (KivConstants::Message::disablePreview);
    params.undoManager.beginNewTransaction();
    presetLoader.loadPreset (details.description.toString());
    setHighlight (0, 0);
    repaint();
}

// Only the first file's name is looked at here: a drop whose first file is no audio file is
// refused whole. Every file is judged at the drop, where the user is told which and why.
bool KivDrumPadsComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    return ! files.isEmpty() && KivDropFiles::hasAudioExtension (KivDropFiles::pathOf (files[0]));
}

void KivDrumPadsComponent::fileDragMove (const juce::StringArray& files, int x, int y)
{
    setHighlight (findTargetPad (x, y), juce::jmax (1, files.size()));
}

void KivDrumPadsComponent::fileDragExit (const juce::StringArray&)
{
    setHighlight (0, 0);
    repaint();
}

void KivDrumPadsComponent::filesDropped (const juce::StringArray& files, int x, int y)
{
    sampler.sendActionMessage (KivConstants::Message::disablePreview);
    const auto target = findTargetPad (x, y);
    params.undoManager.beginNewTransaction();

    // Files that cannot be samples (a folder, a FIFO, a device, an empty or unreadable file) are
    // skipped, and the user is told which and why in one message; the rest fill the pads from
    // the target on, in order.
    juce::StringArray accepted, refused;

    for (const auto& dropped : files)
    {
        const auto file = KivDropFiles::pathOf (dropped);
        const auto checked = KivSampleFileCheck::check (file);

        if (checked.wasOk())
            accepted.add (file);
        else
            refused.add (KivSampleFileCheck::describe (file, checked.getErrorMessage()));
    }

    for (int i = 0; i < accepted.size() && target + i < KivKitShape::numPads; ++i)
        params.assignSampleToMapping (target + i, 0, accepted[i]);

    if (! refused.isEmpty())
        processor.reportProblem (KivSampleFileCheck::refusedTitle, refused.joinIntoString ("\n") + " These files were skipped.");

    // The target becomes the current pad of the grid, and with it of the view state and the
    // panels that follow the grid, so that all of them show the same pad.
    padSelected (target);

    setHighlight (0, 0);
    repaint();
}

void KivDrumPadsComponent::textDragMove (const juce::String&, int x, int y)
{
    setHighlight (findTargetPad (x, y), 1);
}

void KivDrumPadsComponent::textDragExit (const juce::String&)
{
    setHighlight (0, 0);
    repaint();
}

void KivDrumPadsComponent::textDropped (const juce::String& text, int x, int y)
{
    sampler.sendActionMessage (KivConstants::Message::disablePreview);
    params.undoManager.beginNewTransaction();
    KivRegionList::loadRegionListText (text, params, findTargetPad (x, y), 0);
    setHighlight (0, 0);
    repaint();
}

// From the sampler and from the multi-selection notifier (the pad list changes the selection
// there directly).
void KivDrumPadsComponent::actionListenerCallback (const juce::String& message)
{
    if (message == KivPadMultiSelectionNotifier::selectionChanged)
    {
        selectionChanged();
    }
    else if (message == KivConstants::Message::numberOfPadsChanged)
    {
        padSelected (0);
        resized();
    }
    else if (message == KivConstants::Message::presetChanged)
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

    if (isPadEditorShown())
    {
        padEditor->mappingEditor->updateFlashes();
        padEditor->waveform->updatePlayCursor();
        return;
    }

    const auto ctrl = juce::ModifierKeys::currentModifiers.isCtrlDown();

    for (int i = 0; i < 64; ++i)
    {
        auto* v = padViews.getUnchecked (i);

        if (v->openEditorRequest)
        {
            v->openEditorRequest = false;
            showPadEditor (i);
        }

        if (! KivShownInWindow::check (*v))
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
