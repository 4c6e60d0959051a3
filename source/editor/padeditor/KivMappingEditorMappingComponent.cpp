/*
 * A single mapping tab of the pad editor: it paints the mapping's velocity window, sample name and
 * number, and turns mouse gestures into selection, multi-selection, edge drags, tab drags and a
 * velocity menu. The tab reads the mapping's live values from the sampler and writes changes only
 * through parameters in Params, so the host and undo see them. bind sets the pad and mapping that
 * every other method uses, and it reattaches the solo and mute buttons. The public selected flag
 * decides whether the edges can be dragged. The play button auditions the mapping through the
 * sampler's keyboard state, and drops of files, browser items or region text load into the bound
 * mapping.
 */
#include "editor/padeditor/KivMappingEditorMappingComponent.h"

#include "editor/padeditor/IKivMappingSelectedAndRefreshCallback.h"
#include "editor/padeditor/KivMappingMultiSelectionNotifier.h"
#include "editor/pads/KivDropFiles.h"
#include "editor/pads/KivPadIcons.h"
#include "editor/pads/KivRegionList.h"
#include "editor/shell/KivDrawingUtilities.h"
#include "editor/shell/KivFonts.h"
#include "editor/shell/ParamAttachments.h"
#include "interfaces/IKivSampler.h"
#include "model/KivConstants.h"
#include "model/KivMapping.h"
#include "model/KivPad.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"
#include "processor/KivMidiKeyboardState.h"
#include "processor/KivPadDisplayName.h"

namespace
{
    // The velocity bar and its edge hit zones start at this x; the drag-hand area in mouseMove
    // ends just left of it, at 55.
    constexpr int edgeLeft = 56;
    // Dragged edges keep at least this many velocity steps apart: with the end at 100, dragging
    // the start to 95 stores 90.
    constexpr int minimumWindow = 10;

    // Kit, preset and SFZ descriptions are never samples.
    bool namesKitFile (const juce::String& description)
    {
        // The test ignores case, so ".SFZ" is excluded as well.
        return description.endsWithIgnoreCase (KivConstants::FilePattern::presetExtension)
            || description.endsWithIgnoreCase (".sfz");
    }
}

KivMappingEditorMappingComponent::KivMappingEditorMappingComponent (IKivMappingSelectedAndRefreshCallback& o, IKivSampler& s,
                                                                    KivMappingMultiSelectionNotifier& n, Params& p)
    : juce::Component (tabComponentName),
      soloButton (KivPadIcons::solo, juce::Colour (0xff484848), juce::Colour (0xff666666), false),
      muteButton (KivPadIcons::mute, juce::Colour (0xff484848), juce::Colour (0xff666666), false),
      owner (o), sampler (s), multiSelection (n), params (p)
{
    // Both icon buttons get the same on and hover colours and are shown.
    for (auto* button : { &soloButton, &muteButton })
    {
        button->setOnColour (juce::Colour (0xffbbbbbb));
        button->setHoverColour (juce::Colour (0xff858585));
        addAndMakeVisible (*button);
    }

    // 178 / 255 gives the play arrow about 70 % opacity.
    playButton.setAlpha (178.0f / 255.0f);
    playButton.onClick = [this] { playButtonChanged(); };
    addAndMakeVisible (playButton);
}

KivMappingEditorMappingComponent::~KivMappingEditorMappingComponent()
{
    // A tab destroyed while its audition is held must not leave the note hanging.
    if (auditionNote >= 0)
        sampler.getKeyboardState().noteOff (auditionNote, auditionVelocity);

    // The attachments are released here, before the buttons they drive are destroyed.
    muteAttachment.reset();
    soloAttachment.reset();
}

void KivMappingEditorMappingComponent::bind (int newPad, int newMapping)
{
    pad = newPad;
    mapping = newMapping;

    // The old attachment is released before each new one is made, so a button is driven by one
    // parameter at a time.
    ParamAttachments attachments { params };
    soloAttachment.reset();
    soloAttachment = attachments.createButtonAttachment (makeMappingParameterId (KivConstants::MappingStem::solo, pad, mapping), soloButton);
    muteAttachment.reset();
    muteAttachment = attachments.createButtonAttachment (makeMappingParameterId (KivConstants::MappingStem::mute, pad, mapping), muteButton);
}

bool KivMappingEditorMappingComponent::isEnabledWithParents() const
{
    // Walks from this tab up through every parent; one disabled ancestor disables the tab's mouse
    // handling.
    for (auto* c = static_cast<const juce::Component*> (this); c != nullptr; c = c->getParentComponent())
        if (! c->isEnabled())
            return false;

    return true;
}

//==============================================================================
int KivMappingEditorMappingComponent::velocityToY (int velocity) const
{
    const auto h = getHeight();
    // Velocity 127 sits 12 px below the top and velocity 0 sits 12 px above the bottom. With h =
    // 200, velocity 0 gives 188 and 127 gives 12.
    return h - 12 - (int) std::floor ((float) (h - 24) * (float) velocity * (1.0f / 127.0f) + 0.5f);
}

int KivMappingEditorMappingComponent::yToVelocity (int y) const
{
    const auto h = getHeight();
    // The result is rounded and then clamped to 0..127. With h = 200 and y = 100, (94 × 127 / 188)
    // + 0.5 floors to 64.
    const auto raw = (int) std::floor ((float) (h - y - 6) * 127.0f / (float) (h - 12) + 0.5f);
    return juce::jlimit (0, 127, raw);
}

bool KivMappingEditorMappingComponent::isOnStartEdge (juce::Point<int> p) const
{
    const auto y = velocityToY (sampler.getMapping (pad, mapping).velocitystart.load());
    // The hit zone is an 8 px band centred on the edge's y, running from edgeLeft to 6 px short of
    // the right side.
    return p.x >= edgeLeft && p.x < getWidth() - 6 && p.y >= y - 4 && p.y < y + 4;
}

bool KivMappingEditorMappingComponent::isOnEndEdge (juce::Point<int> p) const
{
    const auto y = velocityToY (sampler.getMapping (pad, mapping).velocityend.load());
    return p.x >= edgeLeft && p.x < getWidth() - 6 && p.y >= y - 4 && p.y < y + 4;
}

//==============================================================================
void KivMappingEditorMappingComponent::mouseMove (const juce::MouseEvent& e)
{
    if (! isEnabledWithParents())
        return;

    auto cursor = juce::MouseCursor::NormalCursor;

    // Edges show the resize cursor only on the selected tab; the left strip offers the drag hand
    // instead.
    if (selected && (isOnStartEdge (e.getPosition()) || isOnEndEdge (e.getPosition())))
        cursor = juce::MouseCursor::UpDownResizeCursor;
    else if (e.x >= 6 && e.x <= 55 && e.y >= 6 && e.y < getHeight() - 6)
        cursor = juce::MouseCursor::DraggingHandCursor;

    setMouseCursor (cursor);
}

void KivMappingEditorMappingComponent::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabledWithParents())
        return;

    if (e.mods.isPopupMenu())
    {
        // The menu is asynchronous, so the tab may be gone when it answers; a result of 0 means it
        // was dismissed.
        juce::Component::SafePointer<KivMappingEditorMappingComponent> safe (this);
        createVelocityMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this)
                                                .withTargetScreenArea ({ e.getScreenX(), e.getScreenY(), 1, 1 }),
                                            [safe] (int result)
                                            {
                                                if (safe != nullptr && result > 0)
                                                    safe->handleVelocityMenu (result);
                                            });
        return;
    }

    // A modified click only toggles this mapping in the multi-selection; it does not select the
    // mapping or start a drag.
    if (e.mods.isShiftDown() || e.mods.isCtrlDown() || e.mods.isCommandDown())
    {
        multiSelection.toggleMapping (mapping);
        owner.refreshMappingButtons();
        return;
    }

    const auto onStart = isOnStartEdge (e.getPosition());
    const auto onEnd = isOnEndEdge (e.getPosition());

    // A click on an edge of the already selected tab keeps the selection, so the edge drag can
    // start at once.
    if (! (selected && (onStart || onEnd)))
        owner.selectMapping (mapping);

    // Selecting may have re-bound this tab; the edges are read again for the selected tab.
    draggingStart = selected && isOnStartEdge (e.getPosition());
    // When the point lies in both edge bands, the start edge wins.
    draggingEnd = selected && ! draggingStart && isOnEndEdge (e.getPosition());
    repaint();
}

void KivMappingEditorMappingComponent::setVelocityParameter (const juce::String& stem, int targetMapping, float normalised)
{
    // A missing parameter is skipped, and values outside 0..1 are clamped.
    if (auto* parameter = params.getParameter (makeMappingParameterId (stem, pad, targetMapping)))
        parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, normalised));
}

void KivMappingEditorMappingComponent::mouseDrag (const juce::MouseEvent& e)
{
    // A Ctrl drag is ignored, since a Ctrl click toggles the multi-selection instead.
    if (! isEnabledWithParents() || e.mods.isCtrlDown())
        return;

    const auto v = yToVelocity (e.y);
    auto& m = sampler.getMapping (pad, mapping);

    if (draggingStart)
    {
        const auto end = m.velocityend.load();
        const auto newStart = v >= end - minimumWindow ? end - minimumWindow : v;
        setVelocityParameter (KivConstants::MappingStem::velocityStart, mapping, (float) newStart / 127.0f);
    }
    else if (draggingEnd)
    {
        const auto start = m.velocitystart.load();
        // Example: with the start at 20, dragging the end to 25 stores 30.
        const auto newEnd = v <= start + minimumWindow ? start + minimumWindow : v;
        setVelocityParameter (KivConstants::MappingStem::velocityEnd, mapping, (float) newEnd / 127.0f);
    }
    else if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this))
    {
        // The drag carries the mapping index as its description and no image, and it starts only
        // once per drag.
        if (! container->isDragAndDropActive())
            container->startDragging (juce::var (mapping), this, juce::ScaledImage(), false);
    }

    owner.refreshMappingButtons();
    repaint();
}

//==============================================================================
juce::PopupMenu KivMappingEditorMappingComponent::createVelocityMenu() const
{
    juce::PopupMenu menu;
    // Item IDs come from MenuItem and start at 1, because 0 is the dismissed result.
    menu.addItem (resetVelocityRanges, "Reset velocity ranges");
    menu.addItem (autoSplitDown, "Auto-split velocity ranges down");
    menu.addItem (autoSplitUp, "Auto-split velocity ranges up");
    menu.addItem (selectAllMappings, "Select all mappings");
    return menu;
}

void KivMappingEditorMappingComponent::handleVelocityMenu (int result)
{
    if (result <= 0)
        return;

    // The whole menu action is one undo transaction, so a reset or split is undone in one step.
    params.undoManager.beginNewTransaction();

    switch (result)
    {
        case autoSplitDown: autoSplitVelocityRanges (true); break;
        case autoSplitUp:   autoSplitVelocityRanges (false); break;

        case selectAllMappings:
        {
            const auto count = sampler.getPad (pad).numMappings.load();

            // Toggles each of the pad's current mappings in the multi-selection.
            for (int i = 0; i < count; ++i)
                multiSelection.toggleMapping (i);

            owner.refreshMappingButtons();
            break;
        }

        case resetVelocityRanges:
            // Resets all eight mapping slots to the full 0..127 window, not only the pad's used
            // mappings.
            for (int i = 0; i < 8; ++i)
            {
                setVelocityParameter (KivConstants::MappingStem::velocityStart, i, 0.0f);
                setVelocityParameter (KivConstants::MappingStem::velocityEnd, i, 1.0f);
            }

            owner.refreshMappingButtons();
            break;

        default: break;
    }

    repaint();
}

void KivMappingEditorMappingComponent::autoSplitVelocityRanges (bool down)
{
    // The count is clamped to 1..8 so that the band width below never divides by zero.
    const auto n = juce::jlimit (1, 8, sampler.getPad (pad).numMappings.load());
    const auto b = (int) (127.0f / (float) n);

    for (int i = 0; i < n; ++i)
    {
        const auto k = down ? i : n - 1 - i;
        // The lowest band always starts at 0 and the highest ends at 127, which takes up the
        // remainder of 127 / n. For n = 3 and b = 42, the bands are 86..127, 44..85 and 0..43;
        // down gives mapping 0 the first band, and up gives it the last.
        const auto start = k == n - 1 ? 0 : 128 - (k + 1) * b;
        const auto end = k == 0 ? 127 : 127 - k * b;
        setVelocityParameter (KivConstants::MappingStem::velocityStart, i, (float) start / 127.0f);
        setVelocityParameter (KivConstants::MappingStem::velocityEnd, i, (float) end / 127.0f);
    }

    owner.refreshMappingButtons();
}

//==============================================================================
// Pressed: the next note of the pad plays only this mapping, over its start..end window; the
// velocity is the window's top, at least 1, because velocity 0 would be a note-off in MIDI.
void KivMappingEditorMappingComponent::playButtonChanged()
{
    auto& keyboard = sampler.getKeyboardState();

    if (playButton.getToggleState())
    {
        // A second press while a note is held does nothing.
        if (auditionNote >= 0)
            return;

        auto& m = sampler.getMapping (pad, mapping);
        // The audition plays the mapping's current start..end sample window.
        m.auditionStart.store (m.start.load());
        m.auditionEnd.store (m.end.load());
        m.auditionPending.store (false);
        m.auditionPending.store (true);

        // The audition uses the pad's MIDI key, on the sampler's keyboard state.
        auditionNote = sampler.getPad (pad).midikey.load();
        auditionVelocity = (float) juce::jlimit (1, 127, m.velocityend.load()) / 127.0f;
        keyboard.noteOn (auditionNote, auditionVelocity);
    }
    else if (auditionNote >= 0)
    {
        // The note is released with the note and velocity it was started with, and -1 marks that
        // no audition is held; the destructor checks this mark.
        keyboard.noteOff (auditionNote, auditionVelocity);
        auditionNote = -1;
    }
}

//==============================================================================
// A dragged tab is never a sample; a component drag is one when its description names an existing
// file with an audio extension (the browser drags full paths). The file itself is judged at the
// drop, where the user can be told why it is refused.
bool KivMappingEditorMappingComponent::isInterestedInDragSource (const SourceDetails& details)
{
    const auto* source = details.sourceComponent.get();

    // A dragged tab is recognised by its component name, so a tab drag is never taken as a sample.
    if (source != nullptr && source->getName() == tabComponentName)
        return false;

    const auto description = details.description.toString();
    // Preset and SFZ descriptions are refused even though other checks might pass them.
    return ! namesKitFile (description) && KivDropFiles::hasAudioExtension (description);
}

void KivMappingEditorMappingComponent::itemDragEnter (const SourceDetails&)
{
    dropHover = true;
    repaint();
}

void KivMappingEditorMappingComponent::itemDragMove (const SourceDetails&)
{
    dropHover = true;
    auto& p = sampler.getPad (pad);

    // While a drag hovers, the pad's current mapping follows this tab, but only if the mapping
    // exists.
    if (mapping < p.numMappings.load())
        p.currentMapping = mapping;
}

void KivMappingEditorMappingComponent::itemDragExit (const SourceDetails&)
{
    dropHover = false;
    repaint();
}

void KivMappingEditorMappingComponent::itemDropped (const SourceDetails& details)
{
    loadDroppedSample (details.description.toString());
}

bool KivMappingEditorMappingComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Only the first dragged file is considered, here and when it is dropped.
    return ! files.isEmpty() && KivDropFiles::hasAudioExtension (KivDropFiles::pathOf (files[0]));
}

void KivMappingEditorMappingComponent::fileDragEnter (const juce::StringArray&, int, int)
{
    dropHover = true;
    repaint();
}

void KivMappingEditorMappingComponent::fileDragExit (const juce::StringArray&)
{
    dropHover = false;
    repaint();
}

void KivMappingEditorMappingComponent::filesDropped (const juce::StringArray& files, int, int)
{
    loadDroppedSample (files.isEmpty() ? juce::String() : KivDropFiles::pathOf (files[0]));
}

void KivMappingEditorMappingComponent::textDragEnter (const juce::String&, int, int)
{
    dropHover = true;
    repaint();
}

void KivMappingEditorMappingComponent::textDragExit (const juce::String&)
{
    dropHover = false;
    repaint();
}

void KivMappingEditorMappingComponent::textDropped (const juce::String& text, int, int)
{
    // The region list load is one undo transaction, and it runs with the preview disabled.
    params.undoManager.beginNewTransaction();
    sampler.sendActionMessage (KivConstants::Message::disablePreview);
    KivRegionList::loadRegionListText (text, params, pad, mapping);
    // Binding again recreates the solo and mute attachments, which take their button states from
    // the parameters as they stand after the load.
    bind (pad, mapping);
    dropHover = false;
    repaint();
}

void KivMappingEditorMappingComponent::loadDroppedSample (const juce::String& path)
{
    params.undoManager.beginNewTransaction();

    // A sample loads only into a mapping the pad already has, and only when the row's judge
    // accepts the path; the undo transaction is opened even when the drop is refused.
    if (mapping < sampler.getPad (pad).numMappings.load() && KivDropFiles::judge (acceptSample, path))
    {
        // The mapping is selected before the preview is disabled and the sample is assigned.
        owner.selectMapping (mapping);
        sampler.sendActionMessage (KivConstants::Message::disablePreview);
        params.assignSampleToMapping (pad, mapping, path);
    }

    dropHover = false;
    repaint();
}

//==============================================================================
void KivMappingEditorMappingComponent::resized()
{
    // Play, solo and mute sit in a 21 px column on the left, stacked without gaps.
    playButton.setBounds (8, 6, 21, 21);
    soloButton.setBounds (8, 27, 21, 21);
    muteButton.setBounds (8, 48, 21, 21);
}

void KivMappingEditorMappingComponent::drawVerticalText (juce::Graphics& g, const juce::String& text, int x) const
{
    const auto h = getHeight();
    juce::Graphics::ScopedSaveState state (g);
    // Rotating by -90° makes the text run from bottom to top; x places the column, and the h-wide
    // box lets the text span the full height.
    g.addTransform (juce::AffineTransform::translation (16.0f, 0.0f)
                        .rotated (-1.57079f)
                        .translated ((float) (x - 20), (float) h));
    g.drawText (text, juce::Rectangle<int> (0, 0, h, 20), juce::Justification::centredLeft, false);
}

void KivMappingEditorMappingComponent::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();
    fillPanelBackground (g, getLocalBounds());

    // The mapping's values are read under the sampler's lock; while the sampler is loading, only
    // the background is painted.
    const juce::ScopedLock lock (sampler.getLock());

    if (sampler.isLoading())
        return;

    auto& m = sampler.getMapping (pad, mapping);
    const auto c = juce::Colour (selected ? 0xff313131 : 0xff484848);
    g.setColour (c);
    g.fillRect (1, 0, juce::jmax (0, w - 2), h);

    g.setColour (juce::Colour (0xffbbbbbb));
    g.setFont (makeFont (15.0f, 0, KivConstants::Editor::typefaceName));
    drawVerticalText (g, getPadDisplayName (m.loadedSample.load(), m.missing.load()), 54);
    g.setFont (makeFont (24.0f, 1, "RobotoBlack"));
    drawVerticalText (g, "M" + juce::String (mapping + 1), 30);

    g.setColour (c);
    // Refilling the top 16 px hides vertical text that runs past the top edge.
    g.fillRect (1, 0, juce::jmax (0, w - 2), juce::jmin (h, 16));

    const auto yStart = velocityToY (m.velocitystart.load());
    const auto yEnd = velocityToY (m.velocityend.load());
    g.setColour (juce::Colour (0x80bbbbbb));
    // The two 8 px handles are centred on the edges, and the dim track below them spans the bar
    // from 8 px to h - 8.
    g.fillRect (edgeLeft, yStart - 4, w - 62, 8);
    g.fillRect (edgeLeft, yEnd - 4, w - 62, 8);
    g.setColour (juce::Colour (0x29000000));
    g.fillRect (edgeLeft, 8, w - 62, h - 16);
    g.setColour (juce::Colour (0xffbbbbbb));
    // yEnd is above yStart because higher velocities are drawn higher, so this fills the window
    // between them.
    g.fillRect (edgeLeft, yEnd, w - 62, yStart - yEnd);

    // Heights under 5 give a zero-height frame instead of a negative one.
    const juce::Rectangle<int> frame (1, 2, w - 2, h < 5 ? 0 : h - 4);
    g.setColour (juce::Colour (0xb2565656));
    g.drawRect (frame, 1);

    // A tab is a member only while the multi-selection is non-empty: it is either picked or the
    // selection's current mapping.
    const auto member = ! multiSelection.isEmpty()
                     && (multiSelection.isSelected (mapping) || multiSelection.getCurrentMapping() == mapping);

    // A yellow outline marks a drop hover or a picked tab that is not the selected one; the
    // selected tab gets a grey outline.
    if (dropHover || (member && ! selected))
    {
        g.setColour (juce::Colour (0xffaaaa12));
        g.drawRect (frame, 1);
    }
    else if (selected)
    {
        g.setColour (juce::Colour (0xffaaaaaa));
        g.drawRect (frame, 1);
    }

    const auto level = juce::jmax (0.0f, flash.getLevel());

    if (level > 0.0f)
    {
        // The flash overlay's alpha is level × 76.5, so level 1 gives 30 % opacity, and levels
        // from about 3.33 up are drawn opaque.
        g.setColour (0.3f * level >= 1.0f ? juce::Colour (0xffbbbbbb)
                                          : juce::Colour (0xbbbbbb).withAlpha ((juce::uint8) juce::roundToInt (level * 76.5f)));
        g.fillRect (1, 0, w - 2, h);
    }
}
