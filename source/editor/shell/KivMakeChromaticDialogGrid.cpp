/*
 * A grid of 64 cells, one per pad, for choosing the start pad and the run of pads around it. Each
 * cell forwards its press to the grid, which reads the current start pad (the cell whose state is
 * 2) and changes the states of the other cells. Cells paint their state colour only while their
 * offset stays within 24 semitones, and label themselves with that offset.
 */
#include "editor/shell/KivMakeChromaticDialogGrid.h"

#include "editor/shell/KivFonts.h"
#include "model/KivKitShape.h"

KivMakeChromaticDialogGridEntry::KivMakeChromaticDialogGridEntry (int p, IClickedCallback& o)
    : pad (p), owner (o)
{
}

void KivMakeChromaticDialogGridEntry::mouseDown (const juce::MouseEvent&)
{
    // The cell keeps no logic of its own; the grid decides what the press means.
    owner.clicked (pad);
}

void KivMakeChromaticDialogGridEntry::paint (juce::Graphics& g)
{
    const auto b = offset();
    auto colour = juce::Colour (0xff363636);

    // A cell outside the ±24 range draws grey whatever its state, for example pad 40 with start
    // pad 10 (offset +30).
    if (inRange() && state == 1)
        colour = juce::Colour (0xff005f73);
    else if (inRange() && state == 2)
        colour = juce::Colour (0xffee9b00);

    g.setColour (colour);
    g.fillRoundedRectangle (2.0f, 2.0f, (float) getWidth() - 4.0f, (float) getHeight() - 4.0f, 4.0f);

    g.setColour (juce::Colour (0xff131212));
    g.setFont (makeFont (20.0f, 0, KivEmbeddedFaces::blackName));
    // Positive offsets get an explicit sign, so the start pad shows "0" and the pads around it
    // show "+3" or "-2".
    g.drawFittedText (b > 0 ? "+" + juce::String (b) : juce::String (b), getLocalBounds(), juce::Justification::centred, 1, 1.0f);
}

KivMakeChromaticDialogGrid::KivMakeChromaticDialogGrid()
{
    // Entries are added in reverse order, so entry i holds pad 63 - i; entryOf depends on this.
    for (int i = 0; i < KivKitShape::numPads; ++i)
        addAndMakeVisible (entries.add (new KivMakeChromaticDialogGridEntry (63 - i, *this)));
}

KivMakeChromaticDialogGrid::~KivMakeChromaticDialogGrid() = default;

void KivMakeChromaticDialogGrid::resized()
{
    const auto w = getWidth() / 8;
    const auto h = getHeight() / 8;

    for (auto* entry : entries)
    {
        // Pad 0 lands at column 0 of the bottom row; for example pad 10 goes to column 10 % 8 = 2,
        // row 7 - 1 = 6 counted from the top.
        entry->setBounds (w * (entry->pad % 8), h * (7 - entry->pad / 8), w, h);
        addAndMakeVisible (entry);
    }
}

void KivMakeChromaticDialogGrid::clicked (int c)
{
    int s = -1;

    for (auto* entry : entries)
        if (entry->state == 2)
            s = entry->pad;

    // With no start pad among the cells, a press changes nothing.
    if (s < 0)
        return;

    for (auto* entry : entries)
    {
        const auto p = entry->pad;
        auto state = entry->state;

        // A press on the start pad clears every other cell. A press above it (for example s = 20,
        // c = 25) selects 21..25 and clears 26 and up, leaving pads below 20 alone; a press below
        // mirrors this.
        if (c == s)
            state = p == s ? 2 : 0;
        else if (c > s && p > s)
            state = p <= c ? 1 : 0;
        else if (c < s && p < s)
            state = p >= c ? 1 : 0;

        // Only cells whose state changed are repainted.
        if (state != entry->state)
        {
            entry->state = state;
            entry->repaint();
        }
    }
}
