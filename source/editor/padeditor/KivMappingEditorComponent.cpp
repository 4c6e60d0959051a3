/*
 * Keeps the index of the shown pad and reads its mapping count from the sampler on every call
 * rather than caching it. setPad clamps the pad, moves the multi-selection and selects the pad's
 * current mapping; selectMapping marks one tab, stores it as the pad's current mapping, re-binds
 * every tab, informs the selection callback and refreshes the buttons. Button presses and tab
 * drops begin an undo transaction, change the pad through the sampler, then select the resulting
 * mapping. As a drag target it accepts only mapping tabs; sample files go through each tab's
 * acceptSample, which forwards to the page's judge.
 */
#include "editor/padeditor/KivMappingEditorComponent.h"

#include "editor/padeditor/IKivMappingSelectedCallback.h"
#include "interfaces/IKivSampler.h"
#include "model/KivConstants.h"
#include "model/KivMapping.h"
#include "model/KivPad.h"
#include "model/params/Params.h"

KivMappingEditorComponent::KivMappingEditorComponent (IKivSampler& s, Params& p, IKivMappingSelectedCallback& callback)
    : sampler (s), params (p), selectionCallback (callback),
      multiSelection (std::make_unique<KivMappingMultiSelectionNotifier> (p))
{
    // Opaque because paint fills the whole area.
    setOpaque (true);

    // One tab per possible mapping; added hidden, and bindTab shows the used ones.
    for (int i = 0; i < 8; ++i)
    {
        auto* tab = tabs.add (new KivMappingEditorMappingComponent (*this, sampler, *multiSelection, params));
        // The lambda reads acceptSample when a file arrives, so a judge set after construction is
        // the one used.
        tab->acceptSample = [this] (const juce::String& path) { return KivDropFiles::judge (acceptSample, path); };
        addChildComponent (tab);
    }

    addButton.acceptSample = [this] (const juce::String& path) { return KivDropFiles::judge (acceptSample, path); };

    for (auto* button : { static_cast<juce::Button*> (&addButton), static_cast<juce::Button*> (&duplicateButton),
                          static_cast<juce::Button*> (&deleteButton) })
    {
        button->addListener (this);
        addAndMakeVisible (*button);
    }
}

// The multi-selection first (it leaves the current pad's parameters), then the buttons, then the
// tabs from the last to the first.
KivMappingEditorComponent::~KivMappingEditorComponent()
{
    multiSelection.reset();

    for (auto* button : { static_cast<juce::Button*> (&addButton), static_cast<juce::Button*> (&duplicateButton),
                          static_cast<juce::Button*> (&deleteButton) })
        button->removeListener (this);

    for (int i = tabs.size(); --i >= 0;)
        tabs.remove (i);
}

KivPad* KivMappingEditorComponent::getPad()
{
    return &sampler.getPad (currentPad);
}

//==============================================================================
void KivMappingEditorComponent::setPad (int pad)
{
    // The pad index is clamped to 0..63, e.g. 70 becomes 63.
    currentPad = juce::jlimit (0, 63, pad);
    addButton.dragHover = false;
    addButton.repaint();

    multiSelection->setPad (currentPad);

    for (int i = 0; i < tabs.size(); ++i)
        bindTab (*tabs.getUnchecked (i), currentPad, i);

    auto& p = sampler.getPad (currentPad);
    // The pad's stored mapping is clamped to 0..n - 1, e.g. n = 3 with currentMapping 5 selects 2;
    // with n = 0, jmin gives -1 and jmax raises it to 0.
    selectMapping (juce::jmax (0, juce::jmin (p.numMappings.load() - 1, p.currentMapping)));
}

void KivMappingEditorComponent::bindTab (KivMappingEditorMappingComponent& tab, int pad, int mapping)
{
    tab.bind (pad, mapping);
    // A tab counts as used when its index is below the pad's count: with 3 mappings tabs 0 to 2
    // show and tabs 3 to 7 are hidden and disabled.
    const auto used = mapping < sampler.getPad (pad).numMappings.load();
    tab.setVisible (used);
    tab.soloButton.setVisible (used);
    tab.playButton.setVisible (used);
    tab.setEnabled (used);
    tab.repaint();
}

void KivMappingEditorComponent::selectMapping (int mapping)
{
    auto& p = sampler.getPad (currentPad);

    for (int i = 0; i < tabs.size(); ++i)
    {
        auto& tab = *tabs.getUnchecked (i);
        tab.selected = i == mapping;

        if (tab.selected)
        {
            multiSelection->selectCurrent (mapping);

            // Only an index inside 0..n - 1 is stored as the pad's current mapping; the
            // multi-selection and the callback get the index as passed.
            if (mapping >= 0 && mapping < p.numMappings.load())
                p.currentMapping = mapping;
        }

        // Unselected tabs are drawn at 229/255, about 0.9 opacity.
        tab.setAlpha (tab.selected ? 1.0f : 229.0f / 255.0f);
        bindTab (tab, currentPad, i);
    }

    selectionCallback.mappingSelected (mapping);
    refreshMappingButtons();
}

void KivMappingEditorComponent::refreshMappingButtons()
{
    auto& p = sampler.getPad (currentPad);
    const auto n = p.numMappings.load();
    // At 8 mappings ADD and DUPL are only dimmed to half; their enabled state is not changed.
    const auto full = n >= 8;
    addButton.setAlpha (full ? 128.0f / 255.0f : 1.0f);
    duplicateButton.setAlpha (full ? 128.0f / 255.0f : 1.0f);

    // Deleting is allowed with more than one mapping, or with a single mapping that holds sample
    // data (length above 0), e.g. one empty mapping leaves DEL disabled.
    bool canDelete = n > 1;

    if (! canDelete)
    {
        const juce::ScopedLock lock (sampler.getLock());
        canDelete = sampler.getMapping (currentPad, juce::jmax (0, juce::jmin (n - 1, p.currentMapping))).length.load() > 0;
    }

    deleteButton.setEnabled (canDelete);
    deleteButton.setAlpha (canDelete ? 1.0f : 128.0f / 255.0f);

    for (int i = 0; i < tabs.size(); ++i)
    {
        auto& tab = *tabs.getUnchecked (i);
        const auto used = i < n;
        tab.setVisible (used);
        tab.setEnabled (used);
        tab.soloButton.setVisible (used);
        tab.playButton.setVisible (used);
        tab.repaint();
    }
}

void KivMappingEditorComponent::updateFlashes()
{
    const auto n = sampler.getPad (currentPad).numMappings.load();

    // exchange (false) reads and clears the flag in one step, so each note-on flashes its tab once
    // however many ticks pass.
    for (int i = 0; i < n && i < tabs.size(); ++i)
        if (sampler.getMapping (currentPad, i).noteOnFlagTabs.exchange (false))
            tabs.getUnchecked (i)->flash.trigger();
}

//==============================================================================
// Each button acts once per press, on the press (they are momentary).
void KivMappingEditorComponent::buttonClicked (juce::Button* button)
{
    if (! button->getToggleState())
        return;

    auto& p = sampler.getPad (currentPad);
    const auto n = p.numMappings.load();
    // The pad's current mapping, clamped as in setPad, is the one DUPL copies and DEL removes.
    const auto current = juce::jmax (0, juce::jmin (n - 1, p.currentMapping));

    if (button == &addButton)
    {
        addMapping();
    }
    else if (button == &duplicateButton)
    {
        params.undoManager.beginNewTransaction();
        sampler.duplicateMapping (currentPad, current);
        // The count is read again after duplicating, so the last tab, the new copy, is selected.
        selectMapping (sampler.getPad (currentPad).numMappings.load() - 1);
    }
    else if (button == &deleteButton)
    {
        params.undoManager.beginNewTransaction();
        sampler.removeMapping (currentPad, current);
        // After a delete the first mapping is selected.
        selectMapping (0);
    }
}

void KivMappingEditorComponent::addMapping()
{
    params.undoManager.beginNewTransaction();
    sampler.addMapping (currentPad);
    selectMapping (sampler.getPad (currentPad).numMappings.load() - 1);
}

bool KivMappingEditorComponent::isMappingTabDrag (const SourceDetails& details)
{
    const auto* source = details.sourceComponent.get();
    return source != nullptr && source->getName() == KivMappingEditorMappingComponent::tabComponentName;
}

void KivMappingEditorComponent::loadSampleIntoMapping (const juce::String& path, int mapping)
{
    // Selecting first makes the whole page show the target mapping before the sample is assigned
    // through the parameters.
    selectMapping (mapping);
    sampler.sendActionMessage (KivConstants::Message::disablePreview);
    params.assignSampleToMapping (currentPad, mapping, path);

    // The index may lie outside the tabs, so the drop highlight is cleared only for an existing
    // tab.
    if (juce::isPositiveAndBelow (mapping, tabs.size()))
    {
        tabs.getUnchecked (mapping)->dropHover = false;
        tabs.getUnchecked (mapping)->repaint();
    }
}

//==============================================================================
bool KivMappingEditorComponent::isInterestedInDragSource (const SourceDetails& details)
{
    return isMappingTabDrag (details);
}

void KivMappingEditorComponent::itemDragEnter (const SourceDetails&) { repaint(); }
void KivMappingEditorComponent::itemDragExit (const SourceDetails&) { repaint(); }

void KivMappingEditorComponent::itemDragMove (const SourceDetails& details)
{
    if (getWidth() <= 0)
        return;

    // The width is split into nine columns, eight tabs plus the button column, e.g. width 900 and
    // x 250 give column 2.
    const auto column = (int) ((double) details.localPosition.x * 9.0 / (double) getWidth());
    auto& p = sampler.getPad (currentPad);

    // Only a used column changes the pad's current mapping, set directly without selectMapping.
    if (column >= 0 && column < p.numMappings.load())
        p.currentMapping = column;

    repaint();
}

void KivMappingEditorComponent::itemDropped (const SourceDetails& details)
{
    if (! isMappingTabDrag (details))
        return;

    // The drag description carries the index of the dragged tab.
    const auto from = (int) details.description;
    const auto n = sampler.getPad (currentPad).numMappings.load();

    for (int i = 0; i < n && i < tabs.size(); ++i)
    {
        // The target is the used tab under the drop point; dropping on the dragged tab itself or
        // outside the used tabs changes nothing.
        if (tabs.getUnchecked (i)->getBounds().contains (details.localPosition) && i != from)
        {
            params.undoManager.beginNewTransaction();
            sampler.moveMapping (currentPad, from, i);
            selectMapping (i);
            return;
        }
    }
}

void KivMappingEditorComponent::mouseDoubleClick (const juce::MouseEvent&)
{
    const auto n = sampler.getPad (currentPad).numMappings.load();

    // A double click toggles every used mapping in the multi-selection.
    for (int i = 0; i < n; ++i)
        multiSelection->toggleMapping (i);

    refreshMappingButtons();
}

//==============================================================================
void KivMappingEditorComponent::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();
    g.fillAll (juce::Colour (0xff212121));
    g.setColour (juce::Colour (0xff232323));
    // The tab area is eight ninths of the width in integer steps, e.g. w = 905 gives 800.
    g.fillRect (0, 0, w / 9 * 8, h);

    const auto& first = *tabs.getUnchecked (0);
    g.setColour (juce::Colour (0x66565656));

    // A separator at the right edge of each tab; k = 8 separates the last tab from the button
    // column.
    for (int k = 1; k <= 8; ++k)
        g.fillRect (first.getX() + k * first.getWidth(), 0, 1, h);

    g.setColour (juce::Colour (0xb2565656));
    g.fillRect (0, 0, w, 1);
    g.fillRect (0, h - 1, w, 1);
}

void KivMappingEditorComponent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto b = w / 9;
    // Three buttons with 6 px gaps share the height, e.g. h = 120 gives a = 33 and the last button
    // ends at 117.
    const auto a = (h - 18) / 3 - 1;

    for (int i = 0; i < tabs.size(); ++i)
        tabs.getUnchecked (i)->setBounds (i * b, 0, b, h);

    addButton.setBounds (8 * b + 6, 6, b - 12, a);
    duplicateButton.setBounds (8 * b + 6, addButton.getBottom() + 6, b - 12, a);
    deleteButton.setBounds (8 * b + 6, duplicateButton.getBottom() + 6, b - 12, a);
}
