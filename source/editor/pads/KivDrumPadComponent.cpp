/*
 * Draws one pad of the grid and handles everything the mouse does on it. It reads the pad's name,
 * mappings and loaded samples under the sampler's lock in drawPathAsync, which also queues the
 * waveform thumbnail, and sampler action messages trigger that refresh again. Selection, range
 * selection, colour and clearing go through the grid callback. A plain click plays the pad's note
 * through the shared keyboard state until the mouse is released. A right-click opens a menu whose
 * choice runs padMenuResult asynchronously. Drags move or copy pads, export audio, or drop sample
 * and pad files, and undoable actions begin a transaction first. resized rebinds the mute, solo
 * and lock icons to the pad's current index each time it runs.
 */
#include "editor/pads/KivDrumPadComponent.h"

#include "editor/pads/KivDropFiles.h"
#include "editor/pads/KivPadExport.h"
#include "editor/pads/KivPadFile.h"
#include "editor/pads/KivPadIcons.h"
#include "editor/shell/KivDrawingUtilities.h"
#include "editor/shell/KivInfoTextComponent.h"
#include "editor/pads/KivPadMessages.h"
#include "editor/shell/platform/KivExternalDrag.h"
#include "editor/shell/platform/KivModifierKeys.h"
#include "interfaces/IKivProcessor.h"
#include "editor/shell/KivFonts.h"
#include "interfaces/IKivSampler.h"
#include "model/KivConstants.h"
#include "model/KivPad.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"
#include "processor/KivMidiKeyboardState.h"
#include "processor/KivPadDisplayName.h"

namespace
{
    // These are the colours given to every icon's constructor; the constructor body then overrides
    // some of them.
    constexpr juce::uint32 iconOn = 0xcc171717, iconOff = 0xcc212121;

    // Each channel moves 37.5 % of the way to white; alpha stays.
    juce::Colour lightened (juce::Colour c)
    {
        // For example, a red channel of 0 becomes 255 - (int) (255 * 0.625) = 255 - 159 = 96. A
        // channel of 200 becomes 255 - (int) (55 * 0.625) = 255 - 34 = 221.
        auto towardsWhite = [] (juce::uint8 v) { return (juce::uint8) (255 - (int) ((255 - v) * 0.625)); };
        return juce::Colour (towardsWhite (c.getRed()), towardsWhite (c.getGreen()), towardsWhite (c.getBlue()), c.getAlpha());
    }

    // paint uses this to judge whether a fill is light enough to need a dark flash over it.
    juce::uint8 largestChannel (juce::Colour c)
    {
        return juce::jmax (c.getRed(), c.getGreen(), c.getBlue());
    }

    // Text is drawn on one line and never squeezed horizontally.
    void fitted (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area)
    {
        g.drawFittedText (text, area, juce::Justification::centredLeft, 1, 1.0f);
    }
}

KivDrumPadComponent::KivDrumPadComponent (IKivPadSelectedMultiSelectCallback& g, IKivSampler& s, Params& pa,
                                          IKivProcessor& pr, KivPad& p, int oct)
    : muteIcon (KivPadIcons::mute, juce::Colour (iconOn), juce::Colour (iconOff), false),
      soloIcon (KivPadIcons::solo, juce::Colour (iconOn), juce::Colour (iconOff), false),
      editIcon (KivPadIcons::edit, juce::Colour (iconOn), juce::Colour (iconOff), true),
      lockIcon (KivPadIcons::lock, juce::Colour (iconOn), juce::Colour (iconOff), true),
      copyIcon (KivPadIcons::copy, juce::Colour (iconOn), juce::Colour (iconOff), true),
      pasteIcon (KivPadIcons::paste, juce::Colour (iconOn), juce::Colour (iconOff), true),
      grid (g), sampler (s), params (pa), processor (pr), pad (p), octave (oct), attachments (pa), thumbnail (*this)
{
    setOpaque (true);
    // The pad is cached as an image, so the repaint calls below are what bring its state changes
    // onto the screen.
    setBufferedToImage (true);

    muteIcon.setOnColour (juce::Colour (0xffbbbbbb));
    muteIcon.setHoverColour (juce::Colour (0xff212121));
    soloIcon.setOnColour (juce::Colour (0xff212121));
    soloIcon.setHoverColour (juce::Colour (0xff212121));
    editIcon.setHoverColour (juce::Colour (0xffaaaaaa));
    copyIcon.setHoverColour (juce::Colour (0xff212121));
    pasteIcon.setHoverColour (juce::Colour (0xff212121));

    for (auto* icon : { &muteIcon, &soloIcon, &editIcon, &lockIcon, &copyIcon, &pasteIcon })
        addAndMakeVisible (*icon);

    // The lock only shows the pad's lock; clicks go through to the pad.
    lockIcon.setVisible (false);
    lockIcon.setInterceptsMouseClicks (false, false);
    lockIcon.setAlpha (0.8f);
    // Visibility follows the toggle state, so the lock attachment alone decides whether the lock
    // shows.
    lockIcon.onStateChange = [this] { lockIcon.setVisible (lockIcon.getToggleState()); };

    // Acts on the notification whose state reads on. It only raises openEditorRequest and opens
    // nothing here.
    editIcon.onClick = [this] { if (editIcon.getToggleState()) openEditorRequest = true; };
    copyIcon.onClick = [this] { if (copyIcon.getToggleState()) copyToClipboard(); };
    pasteIcon.onClick = [this] { if (pasteIcon.getToggleState()) pasteFromClipboard(); };

    // Exclusive solo follows only the user's own CTRL click on the icon: the attachment also
    // toggles the icon (sending click and state messages) when the parameter changes, and
    // hovering with CTRL held changes the button's state without any click at all.
    soloWatcher.down = [this] (const juce::MouseEvent&) { soloStateAtDown = soloIcon.getToggleState(); };
    // Comparing the state at release with the state at press counts only a toggle made by this
    // same gesture. A change the attachment makes during the press, or a press that toggles
    // nothing, does not reach soloClicked.
    soloWatcher.up = [this] (const juce::MouseEvent& e) {
        if (soloIcon.getToggleState() != soloStateAtDown)
            soloClicked (e.mods.isCtrlDown());
    };
    // The watcher listens alongside the icon, so the icon keeps handling its own clicks.
    soloIcon.addMouseListener (&soloWatcher, false);

    sampler.addActionListener (this);
    // The first refresh runs before the pad has a size, so it fills in the name and sample flag
    // but queues no thumbnail.
    drawPathAsync (false);
}

KivDrumPadComponent::~KivDrumPadComponent()
{
    // Listeners are removed first, so no message or click reaches a view that is being destroyed.
    soloIcon.removeMouseListener (&soloWatcher);
    sampler.removeActionListener (this);

    // No pad menu outlives its pad.
    juce::PopupMenu::dismissAllActiveMenus();

    // A note still held by this view would otherwise hang once the view is gone.
    if (playing)
        sampler.getKeyboardState().noteOff (playedNote, 0.0f);

    // The attachments are released here, before the icons they drive are destroyed with the other
    // members.
    lockAttachment.reset();
    soloAttachment.reset();
    muteAttachment.reset();
}

int KivDrumPadComponent::getPadIndex() const
{
    return pad.index.load();
}

juce::String KivDrumPadComponent::getVoiceGroupText() const
{
    // The stored voice group is zero-based: group 0 reads "VG 01".
    return "VG " + juce::String (pad.voicegroup.load() + 1).paddedLeft ('0', 2);
}

juce::String KivDrumPadComponent::getNoteNameText() const
{
    // The octave shifts the lookup by 12 entries: key 36 with octave 1 reads entry 48. An index
    // outside the table gives an empty string.
    const auto entry = pad.midikey.load() + 12 * octave;
    const auto& names = KivConstants::noteNames();
    return juce::isPositiveAndBelow (entry, names.size()) ? names[entry] : juce::String();
}

juce::String KivDrumPadComponent::getTooltip()
{
    return tooltip;
}

// Rebuilds what paint shows: the name, whether any used mapping has a sample, and the thumbnail of
// the last used mapping. force requeues the thumbnail even for the same path, and resized uses it
// when the size changes.
void KivDrumPadComponent::drawPathAsync (bool force)
{
    dragHighlight = false;
    KivMapping* last = nullptr;

    {
        const juce::ScopedLock lock (sampler.getLock());
        auto name = pad.name;

        // A pad with no name of its own shows the display name of its first mapping.
        if (name.isEmpty())
            if (auto* first = pad.getMapping (0))
                name = getPadDisplayName (*first);

        // For example, "kick_01" is shown as "kick 01".
        nameText = name.replace ("_", " ");

        hasSampleFlag = false;
        // The count is clamped so a stored count outside 0..mappingsPerPad never indexes past the
        // pad's mappings.
        const auto used = juce::jlimit (0, KivKitShape::mappingsPerPad, pad.numMappings.load());

        for (int i = 0; i < used; ++i)
            if (auto* m = pad.getMapping (i); m != nullptr && m->loadedSample.load() != nullptr)
                hasSampleFlag = true;

        // With no used mappings this still asks for mapping 0, so a pad that is empty but has a
        // first mapping goes to the clear branch.
        last = pad.getMapping (juce::jmax (0, used - 1));

        if (last != nullptr && last->loadedSample.load() != nullptr)
        {
            // A thumbnail is queued for a new path, when forced, or when none has been built yet.
            if (last->path != thumbnail.lastPath || force || thumbnail.getNumOutlines() == 0)
            {
                thumbnail.lastPath = last->path;

                // Pads 16 pixels wide or less, or without height, queue nothing; lastPath is still
                // updated.
                if (getWidth() > 16 && getHeight() > 0)
                    thumbnail.queue (sampler, pad, getWidth(), getHeight());
            }
        }
        else
        {
            // Clearing lastPath means the next sample loaded, even one from the same path, is
            // queued again.
            thumbnail.lastPath = {};
            thumbnail.clear();
        }
    }

    refreshIconColours();
    repaint();
}

void KivDrumPadComponent::refreshIconColours()
{
    // Icons are drawn dark over a pad with a sample and light over an empty pad; edit and lock get
    // the stronger tone.
    const auto strong = juce::Colour (hasSampleFlag ? 0xff121212 : 0x80bbbbbb);
    const auto faint = juce::Colour (hasSampleFlag ? 0x66121212 : 0x1abbbbbb);
    editIcon.setOffColour (strong);
    lockIcon.setOffColour (strong);

    for (auto* icon : { &muteIcon, &soloIcon, &copyIcon, &pasteIcon })
        icon->setOffColour (faint);
}

bool KivDrumPadComponent::isLocked() const
{
    // The lock parameter reads as locked from 0.5 upward.
    return pad.lockenabled.load() >= 0.5f;
}

void KivDrumPadComponent::resized()
{
    const auto w = getWidth(), h = getHeight();
    // The 64-pad layout moves solo and mute down and right and hides copy and paste, which appear
    // in the other layouts.
    const auto sixtyFour = sampler.getNumberOfVisiblePads() == 64;

    copyIcon.setBounds (w - 100, h - 36, 21, 21);
    pasteIcon.setBounds (w - 79, h - 36, 21, 21);
    soloIcon.setBounds (sixtyFour ? juce::Rectangle<int> (w - 49, h - 29, 21, 21) : juce::Rectangle<int> (w - 52, h - 36, 21, 21));
    muteIcon.setBounds (sixtyFour ? juce::Rectangle<int> (w - 28, h - 29, 21, 21) : juce::Rectangle<int> (w - 31, h - 36, 21, 21));
    editIcon.setBounds (w - 34, 6, 26, 26);
    const auto b = h - 40;
    // The lock is a square of side h - 40, centred horizontally 30 pixels from the top: at h = 120
    // it is 80 pixels wide, at x (w - 80) / 2.
    lockIcon.setBounds ((w - b) / 2, 30, b, b);
    if (colourDialog != nullptr)
        colourDialog->setBounds (getLocalBounds());

    copyIcon.setVisible (! sixtyFour);
    pasteIcon.setVisible (! sixtyFour);

    // The attachments are rebuilt for the pad's current index on every resize. Each old one is
    // destroyed before its replacement binds the same icon.
    const auto index = getPadIndex();
    lockAttachment.reset();
    muteAttachment.reset();
    soloAttachment.reset();
    lockAttachment = attachments.createButtonAttachment (makePadParameterId (KivConstants::PadStem::lockEnabled, index), lockIcon);
    muteAttachment = attachments.createButtonAttachment (makePadParameterId (KivConstants::PadStem::padMute, index), muteIcon);
    soloAttachment = attachments.createButtonAttachment (makePadParameterId (KivConstants::PadStem::padSolo, index), soloIcon);

    // The thumbnail is built for the pad's size, so a resize forces a new one.
    drawPathAsync (true);
}

// Only a CTRL toggle acts. It sets every other pad's solo parameter to 0 and leaves this pad's
// solo as the click left it.
void KivDrumPadComponent::soloClicked (bool ctrl)
{
    if (! ctrl)
        return;

    const auto index = getPadIndex();

    for (int i = 0; i < KivKitShape::numPads; ++i)
        if (i != index)
            params.setPadParameter (KivConstants::PadStem::padSolo, i, 0.0f);
}

void KivDrumPadComponent::copyToClipboard()
{
    params.undoManager.beginNewTransaction();

    // When no element comes back, nothing is copied and the clipboard keeps its text.
    if (auto element = processor.createPadXml (getPadIndex(), {}))
        juce::SystemClipboard::copyTextToClipboard (KivPadFile::toText (*element));
}

// Only a pad document is pasted: other text, or another document (a whole kit, say), leaves
// the pad as it was.
bool KivDrumPadComponent::pasteFromClipboard()
{
    auto read = KivPadFile::fromText (juce::SystemClipboard::getTextFromClipboard());

    // A refused paste returns before any transaction begins, so it leaves no undo step.
    if (read.pad == nullptr)
        return false;

    params.undoManager.beginNewTransaction();
    // The parsed pad is moved into the processor's loadPad for this index; drawPathAsync then
    // shows the result.
    processor.loadPad (std::move (read.pad), getPadIndex(), {});
    drawPathAsync (false);
    return true;
}

void KivDrumPadComponent::colourChanged (juce::uint32 argb)
{
    pad.colour = argb;
    refreshIconColours();

    // The grid hears of the colour only while this pad is selected, which recolours the rest of
    // the selection; otherwise only this pad changes.
    if (selected)
        grid.setColourOfSelectedPads (argb);

    sampler.sendActionMessage (KivConstants::Message::colourChanged);
    repaint();
}

KivColourDialog& KivDrumPadComponent::getColourDialog()
{
    // The dialog is made once, on first use, and covers the whole pad. resized keeps its bounds in
    // step afterwards.
    if (colourDialog == nullptr)
    {
        colourDialog = std::make_unique<KivColourDialog> (*this, *this);
        colourDialog->setBounds (getLocalBounds());
    }

    return *colourDialog;
}

KivColourTable& KivDrumPadComponent::getColourTable()
{
    // The table is made once, on first use, together with the dialog it works with.
    if (colourTable == nullptr)
        colourTable = new KivColourTable (*this, processor, getColourDialog());

    return *colourTable;
}

juce::PopupMenu KivDrumPadComponent::createPadMenu()
{
    juce::PopupMenu menu;

    // The swatches re-read their settings when the menu shows them.
    getColourTable().setVisible (true);
    // The swatch row is an enabled custom item with id 100, outside the range that padMenuResult
    // handles.
    juce::PopupMenu::Item swatches;
    swatches.itemID = 100;
    swatches.isEnabled = true;
    swatches.customComponent = colourTable;
    menu.addItem (swatches);

    menu.addItem (1, "Color...");
    menu.addItem (2, "Make chromatic...");
    menu.addItem (3, isLocked() ? "Unlock Pad" : "Lock Pad");
    menu.addItem (4, "Select all Pads");
    menu.addItem (5, "Save Pad");
    menu.addItem (6, "Load Pad");
    menu.addSeparator();
    menu.addItem (7, "Clear Pad");
    menu.addSeparator();
    menu.addItem (8, "Auto increment MIDI notes for all pads above");
    menu.addSeparator();

    // A new info box shows the tooltip on every menu; release() hands it to the menu item. Its id,
    // 600, falls to the default case.
    auto info = std::make_unique<KivInfoTextComponent> (tooltip);
    info->setSize (100, 100);
    juce::PopupMenu::Item item;
    item.itemID = 600;
    item.isEnabled = true;
    item.customComponent = info.release();
    menu.addItem (item);
    return menu;
}

// A dismissed menu gives 0, which reaches the default case. The colour table is hidden whatever
// the result.
void KivDrumPadComponent::padMenuResult (int result)
{
    const auto index = getPadIndex();

    if (colourTable != nullptr)
        colourTable->setVisible (false);

    switch (result)
    {
        case 1:
            // The selector takes the pad's colour quietly: opening the dialog alone must not
            // recolour the other selected pads. Every move the user makes then recolours them.
            getColourDialog().setBounds (getLocalBounds());
            getColourDialog().open (juce::Colour (pad.colour), nullptr, juce::dontSendNotification);
            break;
        case 2:
            grid.openMakeChromaticDialog (index);
            break;
        case 3:
        {
            // The pad is made current first. Then its lock parameter flips: a locked pad is set to
            // 0, an unlocked one to 1.
            grid.padSelected (index);
            const auto id = makePadParameterId (KivConstants::PadStem::lockEnabled, index);

            if (auto* parameter = params.getParameter (id))
                parameter->setValueNotifyingHost (isLocked() ? 0.0f : 1.0f);
            break;
        }
        case 4:
            // This pad becomes current, and then every index up to numPads joins the selection.
            grid.padSelected (index);
            for (int i = 0; i < KivKitShape::numPads; ++i)
                grid.setPadInSelection (i, true);
            break;
        case 5:
            // Saving and loading each begin a transaction first; the file and this view handle the
            // rest.
            params.undoManager.beginNewTransaction();
            padFile.savePad (nameText, processor, index, *this);
            break;
        case 6:
            params.undoManager.beginNewTransaction();
            padFile.loadPad (processor, index, *this);
            break;
        case 7:
            // The right-clicked pad is cleared (with the selected pads), as the other items act
            // on it too; whichever pad happened to be current is left alone.
            params.undoManager.beginNewTransaction();
            grid.clearPadAndSelection (index);
            break;
        case 8:
        {
            params.undoManager.beginNewTransaction();
            // Every later pad gets this pad's key plus its distance, capped at 127. From pad 10 on
            // key 36, pad 11 gets 37 and pad 12 gets 38. A pad 100 places away gets min(136, 127)
            // = 127.
            const auto key = pad.midikey.load();

            for (int j = index + 1; j < KivKitShape::numPads; ++j)
            {
                const auto note = juce::jmin (key + (j - index), 127);
                const auto id = makePadParameterId (KivConstants::PadStem::midiKey, j);

                // The note is converted to the parameter's 0..1 range before it is set, so the
                // host hears each change.
                if (auto* parameter = params.getParameter (id))
                    parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) note));
            }

            // One message follows the whole loop, not one for each pad.
            sampler.sendActionMessage (KivConstants::Message::midiNoteChanged);
            break;
        }
        default:
            break;
    }
}

void KivDrumPadComponent::startPadDrag()
{
    // No drag starts when there is no container, when a drag is already running, or when this pad
    // is locked. hover is cleared in every case.
    hover = false;
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);

    if (container == nullptr || container->isDragAndDropActive() || isLocked())
        return;

    grid.clearSelection();
    // The description is the pad's index padded to two digits, so pad 5 sends "05".
    // dropDescription recognises exactly this form.
    container->startDragging (juce::String (getPadIndex()).paddedLeft ('0', 2), this, juce::ScaledImage(), false);
}

void KivDrumPadComponent::exportByDrag()
{
    // Called once per gesture (the drag handler runs on every move while the drag lasts); the
    // drag starts only with a file that was written whole and holds sound.
    exportedFile = KivPadExport::write (processor, pad);

    // An empty result means no file was written, and no drag starts.
    if (exportedFile != juce::File())
        KivExternalDrag::dragFiles ({ exportedFile.getFullPathName() }, true, this);
}

bool KivDrumPadComponent::isInterestedInDragSource (const SourceDetails& details)
{
    // A locked pad takes no drops at all.
    if (isLocked())
        return false;

    const auto description = details.description.toString();
    // Preset files and .sfz files are refused by extension, in any case; every other description
    // may be dropped.
    return ! (description.endsWithIgnoreCase (KivConstants::FilePattern::presetExtension) || description.endsWithIgnoreCase (".sfz"));
}

void KivDrumPadComponent::itemDragEnter (const SourceDetails&)
{
    dragHighlight = true;
    repaint();
}

void KivDrumPadComponent::itemDragMove (const SourceDetails&)
{
    // CTRL is polled on every move, because the drop uses the state recorded at the last move.
    ctrlHeld = KivModifierKeys::isCtrlDown();
    repaint();
}

void KivDrumPadComponent::itemDragExit (const SourceDetails&)
{
    dragHighlight = false;
    repaint();
}

void KivDrumPadComponent::itemDropped (const SourceDetails& details)
{
    // The CTRL state used is the one from the last move, not a fresh reading.
    dropDescription (details.description.toString(), ctrlHeld);
}

void KivDrumPadComponent::dropDescription (const juce::String& description, bool ctrl)
{
    const auto index = getPadIndex();
    // Preview is disabled both before and after the drop's work.
    sampler.sendActionMessage (KivConstants::Message::disablePreview);
    params.undoManager.beginNewTransaction();
    hover = false;

    // Only a two-digit string counts as a pad index. The pad itself and out-of-range indices are
    // ignored. CTRL copies the source pad here; without it the two pads swap.
    if (description.length() == 2 && description.containsOnly ("0123456789"))
    {
        const auto source = description.getIntValue();

        if (source != index && juce::isPositiveAndBelow (source, KivKitShape::numPads))
        {
            if (ctrl)
                sampler.copyPad (source, index);
            else
                sampler.swapPads (source, index);
        }
    }
    else if (description.endsWithIgnoreCase (KivPadFile::extension()))
    {
        // A pad file replaces this pad through SaveSinglePad, with this view as the component that
        // receives its feedback.
        SaveSinglePad::readPadFile (processor, index, juce::File (description), *this);
    }
    else if (! processor.acceptSampleFile (description))
    {
        // Refused before anything changed; the user has been told which file and why.
    }
    else
    {
        bool firstHasSample = false;
        int used = 0;

        {
            const juce::ScopedLock lock (sampler.getLock());
            // The count is clamped to at least 1, so a pad reporting no mappings is still treated
            // as having its first one.
            used = juce::jlimit (1, KivKitShape::mappingsPerPad, pad.numMappings.load());
            if (auto* first = pad.getMapping (0))
                firstHasSample = first->loadedSample.load() != nullptr;
        }

        // CTRL adds a mapping only when the first mapping already holds a sample. Otherwise the
        // drop replaces the first mapping, with or without CTRL.
        if (ctrl && firstHasSample)
        {
            // A pad holds eight mappings at most: a ninth is refused rather than replacing
            // the eighth.
            if (used >= KivKitShape::mappingsPerPad)
            {
                KivPadMessages::show (*this, "Mapping not added", "This pad already has " + juce::String (KivKitShape::mappingsPerPad)
                                                               + " mappings.");
            }
            else
            {
                // The new mapping is the one after those counted above; the sample goes there
                // only when the add was taken. Reading the count again after addMapping would
                // name the last old mapping whenever the add was not taken, and overwrite it.
                // No load can change the count in between: the count and the add run in this one
                // message-thread call, and every change of a pad's mapping count (drops, pad and
                // kit loads, the host's state under the message manager lock, undo) runs on the
                // message thread; the loader's worker threads only fill samples.
                sampler.addMapping (index);

                if (pad.numMappings.load() == used + 1)
                    params.assignSampleToMapping (index, used, description);
                else
                    KivPadMessages::show (*this, "Mapping not added", "The pad's new mapping could not be made; nothing was replaced.");
            }
        }
        else
        {
            params.assignSampleToMapping (index, 0, description);
        }
    }

    // Whatever the drop did, the pad becomes current, preview is disabled again and the drag
    // highlight ends.
    grid.padSelected (index);
    sampler.sendActionMessage (KivConstants::Message::disablePreview);
    dragHighlight = false;
    refreshIconColours();
    repaint();
}

void KivDrumPadComponent::actionListenerCallback (const juce::String&)
{
    // Every sampler message refreshes without forcing, so the thumbnail is requeued only when the
    // last mapping's path changed.
    drawPathAsync (false);
}

void KivDrumPadComponent::noteOnFlashChanged()
{
    repaint();
}

void KivDrumPadComponent::mouseEnter (const juce::MouseEvent&)
{
    hover = true;
    repaint();
}

void KivDrumPadComponent::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    repaint();
}

void KivDrumPadComponent::mouseDown (const juce::MouseEvent& e)
{
    const auto index = getPadIndex();

    // dragged state and any exported file from the previous gesture are reset at each press.
    dragStarted = false;
    exportedFile = juce::File();

    if (e.mods.isRightButtonDown())
    {
        // The pad menu; the pad is not selected.
        juce::Component::SafePointer<KivDrumPadComponent> self (this);
        // The menu runs asynchronously. The safe pointer drops the result if this pad was
        // destroyed while the menu was open.
        const auto where = juce::Desktop::getMousePosition();
        createPadMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this)
                                                                   .withTargetScreenArea ({ where.x, where.y, 1, 1 }),
                                       [self] (int result) {
                                           if (self != nullptr)
                                               self->padMenuResult (result);
                                       });
        return;
    }

    // CTRL toggles this pad in the selection without making it current; Shift extends a range.
    // Neither plays a note.
    if (e.mods.isCtrlDown())
    {
        grid.setPadInSelection (index, ! selected);
        return;
    }

    if (e.mods.isShiftDown())
    {
        grid.selectPadRange (index);
        return;
    }

    // A plain click replaces the selection with this pad, then plays it unless the press is in the
    // top strip.
    grid.clearSelection();
    grid.padSelected (index);

    if (e.y < topStrip)
        return;

    // Played through the keyboard state so the note reaches the engine in the next audio block,
    // as a host note would.
    flash.trigger();
    // The note is remembered, so the note-off goes to the same key even if the pad's key changes
    // while it is held.
    playedNote = pad.midikey.load();
    playing = true;
    sampler.getKeyboardState().noteOn (playedNote, 1.0f);
    repaint();
}

void KivDrumPadComponent::mouseDrag (const juce::MouseEvent& e)
{
    // A drag acts once per gesture, after the mouse has moved at least 10 pixels on either axis.
    // Shift with CTRL exports audio; any other drag moves the pad.
    if (e.mods.isRightButtonDown() || dragStarted)
        return;

    const auto moved = e.getOffsetFromDragStart();

    if (std::abs (moved.x) < 10 && std::abs (moved.y) < 10)
        return;

    if (e.mods.isShiftDown() && e.mods.isCtrlDown())
    {
        exportByDrag();
        dragStarted = true;
        return;
    }

    dragStarted = true;
    startPadDrag();
}

void KivDrumPadComponent::mouseUp (const juce::MouseEvent& e)
{
    // A right-button release belongs to the menu and is ignored. Any other release ends the note
    // this view started.
    if (e.mods.isRightButtonDown())
        return;

    hover = false;

    if (playing)
    {
        playing = false;
        sampler.getKeyboardState().noteOff (playedNote, 0.0f);
    }

    repaint();
}

void KivDrumPadComponent::mouseDoubleClick (const juce::MouseEvent& e)
{
    // Only a double-click in the top 30 pixels raises the editor request.
    if (e.y < 30)
        openEditorRequest = true;
}

juce::Colour KivDrumPadComponent::frameColour() const
{
    // Priority: selection, then a drag over the pad (cyan with CTRL for a copy, yellow otherwise),
    // then current (the pad's colour lightened), then the plain frame.
    if (selected)
        return juce::Colour (0xffaaaabb);

    if (dragHighlight)
        return juce::Colour (ctrlHeld ? 0xff00ffff : 0xffffff00);

    if (current)
        return lightened (juce::Colour (pad.colour));

    return juce::Colour (0xff484747);
}

void KivDrumPadComponent::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto visible = sampler.getNumberOfVisiblePads();
    const juce::Colour k (pad.colour);

    g.setColour (juce::Colour (0xff212020));
    g.fillRect (-1.0f, -1.0f, w + 2.0f, h + 2.0f);

    g.setColour (frameColour());
    g.fillRoundedRectangle (2.0f, 2.0f, w - 4.0f, h - 4.0f, 4.0f);

    // The grey is lightest on hover, and a pad with a sample is darker than an empty one.
    const juce::uint8 grey = hover ? 0x55 : (hasSampleFlag ? 0x39 : 0x45);
    const juce::Colour greyColour (grey, grey, grey);
    g.setColour (greyColour);
    g.fillRoundedRectangle (4.0f, 4.0f, w - 8.0f, h - 8.0f, 3.0f);

    auto fill = greyColour;
    auto flashBase = grey;

    // An audible pad with a sample is filled with its own colour, with brightness at least 0.5 and
    // saturation cut to 70 %. Inaudible pads with a sample get a faint, nearly grey version at
    // about 30 % alpha.
    if (hasSampleFlag && audible)
    {
        fill = k.withBrightness (juce::jmin (1.0f, k.getBrightness() * 1.05f));
        fill = fill.withBrightness (juce::jmax (k.getBrightness(), 0.5f));
        fill = fill.withSaturation (fill.getSaturation() * 0.7f);
        flashBase = largestChannel (k);
    }
    else if (hasSampleFlag)
    {
        fill = k.withSaturation (0.05f).withAlpha ((juce::uint8) 0x4c);
        flashBase = largestChannel (fill);
    }

    g.setColour (fill);
    g.fillRoundedRectangle (4.0f, 4.0f, w - 8.0f, h - 8.0f, 3.0f);

    const auto ink = hasSampleFlag ? juce::Colour (0xff121212) : juce::Colour (0xffbbbbbb);
    const juce::uint8 textAlpha = hasSampleFlag ? 0xff : 0x80;
    if (hasSampleFlag)
    {
        // The waveform is faint in the 64-pad layout, darker with 32 pads, and drawn in the text
        // ink at 80 % alpha otherwise.
        const auto thumbnailColour = visible == 64 ? juce::Colour (0x4c212121)
                                   : visible == 32 ? juce::Colour (0x99212121) : ink.withAlpha ((juce::uint8) 0xcc);
        thumbnail.draw (g, thumbnailColour);
    }

    paintTexts (g, visible, ink, textAlpha);

    // Half the flash level sets the alpha: level 0.5 gives roundToInt(63.75) = 64, and level 2 or
    // more gives full alpha. A fill whose largest channel is above half gets a dark flash; darker
    // fills get a light one.
    const auto level = juce::jmax (0.0f, flash.getLevel());

    if (level * 0.5f > 0.0f)
    {
        const auto alpha = level * 0.5f >= 1.0f ? (juce::uint8) 0xff : (juce::uint8) juce::roundToInt (level * 127.5f);
        const auto base = flashBase / 255.0f > 0.5f ? juce::Colour (0xff121212) : juce::Colour (0xfffccccc);
        g.setColour (base.withAlpha (alpha));
        g.fillRoundedRectangle (4.0f, 4.0f, w - 8.0f, h - 8.0f, 3.0f);
    }

    if (loadProgress > 0.0f)
        drawLoadingSpinner (spinnerAngle, g, w, h);

    // A vertical gradient darkens the pad towards its bottom edge, over everything drawn so far.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x00212121), w, 0.0f, juce::Colour (0x33212121), w, h, false));
    g.fillAll();

    if (current || selected)
    {
        // The current or selected pad gets two white rings, one pixel apart, at alpha 0.8 and 0.4.
        for (int i = 0; i < 2; ++i)
        {
            const auto inset = 4.0f + (float) i;
            g.setColour (juce::Colours::white.withAlpha (0.8f / (float) (i + 1)));
            g.drawRoundedRectangle (inset, inset, w - 2.0f * inset, h - 2.0f * inset, 2.0f, 3.0f);
        }
    }

    // A "+" shows while a CTRL drag is over the pad, matching the copy that a drop would make.
    if (dragHighlight && ctrlHeld)
    {
        g.setColour (visible == 64 ? ink.withAlpha ((juce::uint8) 0xcc) : juce::Colour (0xccbbbbbb));
        g.setFont (makeFont (90.0f, juce::Font::bold, KivEmbeddedFaces::blackName));
        g.drawText ("+", getLocalBounds(), juce::Justification::centred, false);
    }
}

// Three layouts: 64 pads (group, note, name and number only), 32 pads, and larger pads, which add
// the mapping squares.
void KivDrumPadComponent::paintTexts (juce::Graphics& g, int visible, juce::Colour ink, juce::uint8 textAlpha)
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto big = makeFont (19.0f, juce::Font::bold, KivEmbeddedFaces::blackName);
    const auto small = makeFont (15.0f, juce::Font::plain, KivConstants::Editor::typefaceName);
    // Without a sample, the voice group is almost invisible; an inaudible pad's name is drawn at
    // 60 % alpha.
    const auto groupAlpha = hasSampleFlag ? (juce::uint8) 0xcc : (juce::uint8) 0x1a;
    const auto nameAlpha = audible ? textAlpha : (juce::uint8) 0x99;
    const auto number = juce::String (getPadIndex() + 1);

    g.setFont (small);

    if (visible == 64)
    {
        g.setColour (ink.withAlpha (groupAlpha));
        fitted (g, getVoiceGroupText(), { 34, 0, w, 30 });
        fitted (g, getNoteNameText(), { 10, h - 33, w, 30 });
        g.setColour (ink.withAlpha (nameAlpha));
        g.setFont (big);
        g.drawText (nameText, juce::Rectangle<int> (8, -6, w - 16, h), juce::Justification::centred, false);
        g.setColour (ink.withAlpha (textAlpha));
        fitted (g, number, { 10, 0, w, 30 });
        return;
    }

    g.setColour (ink.withAlpha ((juce::uint8) 0xcc));
    fitted (g, getNoteNameText(), { 18, h - 41, w, 30 });
    g.setColour (ink.withAlpha (groupAlpha));

    if (visible == 32)
    {
        fitted (g, getVoiceGroupText(), { 60, h - 41, w, 30 });
        g.setColour (ink.withAlpha (textAlpha));
        g.setFont (big);
        g.drawText (number, juce::Rectangle<int> (18, -2, 40, 40), juce::Justification::centredLeft, false);
        g.setColour (ink.withAlpha (nameAlpha));
        g.drawText (nameText, juce::Rectangle<int> (42, -2, w - 84, 40), juce::Justification::centred, false);
        return;
    }

    fitted (g, getVoiceGroupText(), { 18, h - 64, w, 30 });
    g.setColour (ink.withAlpha (nameAlpha));
    g.setFont (big);
    g.drawText (nameText, juce::Rectangle<int> (42, -2, w - 84, 40), juce::Justification::centred, false);
    g.setColour (ink.withAlpha (textAlpha));
    fitted (g, number, { 18, -2, 40, 42 });
    paintMappingSquares (g, ink);
}

void KivDrumPadComponent::paintMappingSquares (juce::Graphics& g, juce::Colour ink)
{
    const auto h = (float) getHeight();
    int used = 0;
    bool firstHasSample = false;
    bool loading = false;

    {
        const juce::ScopedLock lock (sampler.getLock());
        // The count, loading state and first mapping's length are read together under the
        // sampler's lock.
        used = pad.numMappings.load();
        loading = sampler.isLoading();

        if (auto* first = pad.getMapping (0))
            firstHasSample = first->length.load() > 0;
    }

    // Eight squares, each 10 wide and 17 tall, 12 pixels apart, starting at x 52: the last spans
    // 136..146. They light up to the mapping count, and only while nothing loads and the first
    // mapping has a length.
    for (int i = 0; i < 8; ++i)
    {
        const auto x = 52.0f + 12.0f * (float) i;
        juce::Path square;
        square.startNewSubPath (x, h - 17.0f);
        square.lineTo (x + 10.0f, h - 17.0f);
        square.lineTo (x + 10.0f, h - 34.0f);
        square.lineTo (x, h - 34.0f);
        square.closeSubPath();
        const auto lit = i < used && ! loading && firstHasSample;
        g.setColour (ink.withAlpha (lit ? (juce::uint8) 0xcc : (juce::uint8) 0x33));
        g.fillPath (square);
    }
}
