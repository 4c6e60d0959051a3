#pragma once

#include "editor/pads/IKivPadSelectedCallback.h"
#include "editor/pads/KivPadThumbnail.h"
#include "editor/pads/SaveSinglePad.h"
#include "editor/shell/IColourChangedCallback.h"
#include "editor/shell/KivColourDialog.h"
#include "editor/shell/KivColourTable.h"
#include "editor/shell/KivIconButtonComponent.h"
#include "editor/shell/ParamAttachments.h"
#include "editor/shell/SampleNoteOnNotifier.h"

#include <juce_gui_basics/juce_gui_basics.h>

class IKivProcessor;
class IKivSampler;
class KivMidiKeyboardState;
class KivPad;
class Params;

/** One cell of the pad grid: the pad's colour, number, name, voice group and note name, the
    outline of its samples, a flash when it plays and a spinner while it loads, and six icons
    (mute, solo, edit, lock, copy, paste). A click in the top strip selects the pad, a click
    below plays it at full velocity until the button is released; CTRL and SHIFT build the
    multi-selection; a right click opens the pad menu; a drag moves or copies the pad onto
    another, or with SHIFT + CTRL exports it as a WAV file; samples, pads and pad files can be
    dropped on it. The grid owns the view and writes its current/selected/audible/progress
    flags. Message thread only, except the thumbnail job (see KivPadThumbnail). */
class KivDrumPadComponent : public juce::Component,
                            public juce::ActionListener,
                            public ISampleNoteOnNotifierCallback,
                            public juce::DragAndDropTarget,
                            public IColourChangedCallback,
                            public juce::TooltipClient
{
public:
    KivDrumPadComponent (IKivPadSelectedMultiSelectCallback& grid, IKivSampler& sampler, Params& params,
                         IKivProcessor& processor, KivPad& pad, int octave);
    ~KivDrumPadComponent() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    void actionListenerCallback (const juce::String&) override;
    void noteOnFlashChanged() override;
    juce::String getTooltip() override;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;
    bool shouldDrawDragImageWhenOver() override { return true; }

    /** Drops a drag description on this pad as itemDropped does: a two-character pad index
        (swap, or copy with `ctrl`), a pad file, or a sample file (`ctrl`: a new mapping). */
    void dropDescription (const juce::String& description, bool ctrl);

    /** Name text, has-sample flag and icon colours from the model, and a new thumbnail job when
        the shown sample changed (or `force`). */
    void drawPathAsync (bool force);
    void refreshName() { drawPathAsync (false); }

    /** The pad menu, and what each of its items does (ids as the menu gives them). */
    juce::PopupMenu createPadMenu();
    void padMenuResult (int result);

    /** Copies the pad to the system clipboard; pastes it from there (only a pad document). */
    void copyToClipboard();
    bool pasteFromClipboard();

    /** Recolours the pad (and the selected pads, when this one is selected): from a swatch of
        the menu's colour table and from every move in the colour dialog. */
    void colourChanged (juce::uint32 argb) override;

    /** The colour selector over the view ("Color..."), and the menu's row of swatches. Both are
        made when first asked for (most pads never open either). */
    KivColourDialog& getColourDialog();
    KivColourTable& getColourTable();

    int getPadIndex() const;
    juce::String getNameText() const { return nameText; }
    juce::String getVoiceGroupText() const;
    juce::String getNoteNameText() const;
    bool hasSample() const noexcept { return hasSampleFlag; }
    bool isLocked() const;
    SampleNoteOnNotifier& getFlash() noexcept { return flash; }
    KivPadThumbnail& getThumbnail() noexcept { return thumbnail; }

    /** The height of the top strip that selects without playing. */
    static constexpr int topStrip = 31;

    // Written by the grid and the drop handlers.
    bool current = false, selected = false, audible = true, ctrlHeld = false, lastPlayed = false;
    bool openEditorRequest = false, repaintMark = false, dragHighlight = false;
    float loadProgress = 0.0f;

    static inline const juce::String tooltip { "Drag to switch pads\r\nCTRL + Drag to copy pad\r\n"
                                               "SHIFT + CTRL + Drag to export audio\r\nSHIFT or CTRL to select multiple pads" };

    /** The icons, in the order they are made. */
    KivIconButtonComponent muteIcon, soloIcon, editIcon, lockIcon, copyIcon, pasteIcon;

private:
    juce::Colour frameColour() const;
    void paintTexts (juce::Graphics&, int visible, juce::Colour ink, juce::uint8 textAlpha);
    void paintMappingSquares (juce::Graphics&, juce::Colour ink);
    void refreshIconColours();
    void soloClicked (bool ctrl);
    void startPadDrag();
    void exportByDrag();

    IKivPadSelectedMultiSelectCallback& grid;
    IKivSampler& sampler;
    Params& params;
    IKivProcessor& processor;
    KivPad& pad;
    const int octave;
    juce::String nameText;
    bool hasSampleFlag = false;
    bool hover = false;
    bool playing = false;
    bool dragStarted = false;
    int playedNote = -1;
    float spinnerAngle = 0.0f;
    SampleNoteOnNotifier flash { 480, 100, *this };
    ParamAttachments attachments;
    std::unique_ptr<juce::ButtonParameterAttachment> muteAttachment, soloAttachment, lockAttachment;
    // Made on first use: a grid of 64 views each building a colour selector (and each watching
    // every mouse press of the application) made opening the editor several times slower.
    // The table is released before the dialog its swatches open.
    std::unique_ptr<KivColourDialog> colourDialog;
    juce::ReferenceCountedObjectPtr<KivColourTable> colourTable;   // the open menu holds it too
    SaveSinglePad padFile;
    KivPadThumbnail thumbnail;
    juce::File exportedFile;   // written once per drag gesture

    // Sees the solo icon's mouse events after the icon itself: a CTRL click that toggled it is
    // the user's own, unlike a toggle that the parameter attachment makes.
    struct ClickWatcher : public juce::MouseListener
    {
        std::function<void (const juce::MouseEvent&)> down, up;
        void mouseDown (const juce::MouseEvent& e) override { if (down) down (e); }
        void mouseUp (const juce::MouseEvent& e) override { if (up) up (e); }
    };
    ClickWatcher soloWatcher;
    bool soloStateAtDown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivDrumPadComponent)
};
