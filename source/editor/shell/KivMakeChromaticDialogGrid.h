#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

/** Told that a cell of the make-chromatic grid was pressed. */
class IClickedCallback
{
public:
    virtual ~IClickedCallback() = default;
    virtual void clicked (int id) = 0;
};

/** One cell of the make-chromatic grid: a pad, its state (0 off, 1 selected, 2 start pad) and
    its offset in semitones from the start pad, root-note tune included. */
class KivMakeChromaticDialogGridEntry : public juce::Component
{
public:
    KivMakeChromaticDialogGridEntry (int pad, IClickedCallback& owner);

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    int offset() const noexcept { return pad + tune - startPad; }
    bool inRange() const noexcept { return std::abs (offset()) <= 24; }

    int state = 0;
    const int pad;
    IClickedCallback& owner;
    int startPad = 0;
    int tune = 0;
};

/** The 64 cells laid out like the pad grid (pad 0 bottom left). A press moves the end of the
    selected run on its side of the start pad; the run always contains the start pad. */
class KivMakeChromaticDialogGrid : public juce::Component,
                                   public IClickedCallback
{
public:
    KivMakeChromaticDialogGrid();
    ~KivMakeChromaticDialogGrid() override;

    void resized() override;
    void clicked (int pad) override;

    /** The cell of a pad (entry i stands for pad 63 - i). */
    KivMakeChromaticDialogGridEntry& entryOf (int pad) { return *entries[63 - pad]; }

    juce::OwnedArray<KivMakeChromaticDialogGridEntry> entries;
};
