#pragma once

#include <juce_core/juce_core.h>

/** Whoever keeps the current pad: the grid, and the panels that follow it. */
class IKivPadSelectedCallback
{
public:
    virtual ~IKivPadSelectedCallback() = default;

    virtual void padSelected (int pad) = 0;
    virtual void showPadEditor (int pad) = 0;
    virtual void togglePadEditor (int pad) = 0;
    virtual void renameSelectedPads (juce::String name) = 0;
};

/** The grid's selection operations, as the pad views call them. */
class IKivPadSelectedMultiSelectCallback : public IKivPadSelectedCallback
{
public:
    virtual void setPadInSelection (int pad, bool selected) = 0;
    virtual void selectPadRange (int pad) = 0;
    virtual void setColourOfSelectedPads (juce::uint32 argb) = 0;
    virtual void clearSelection() = 0;

    /** Makes the pad current and opens the make-chromatic dialog starting from it. */
    virtual void openMakeChromaticDialog (int pad) = 0;

    /** Clears the pad and every selected pad (one undo step is begun by the caller). */
    virtual void clearPadAndSelection (int pad) = 0;
};
