#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

/*  The view the editor keeps across closing and reopening its window, the number of pads the
    grid shows and the pad palette. The sampler owns one for the processor's whole life; the
    editor builds another for its single-pad recorder view.

    Written and read on the message thread, with three exceptions that are atomic: the block
    processing reads selectedPad and selectedMapping to retarget controllers in the panel's MIDI
    mode, and host automation of the visible-pad count writes numberOfVisiblePads on the
    audio thread. */
class ViewState
{
public:
    static constexpr int numColours = 16;

    ViewState();
    virtual ~ViewState() = default;

    /** The palette entry for a pad number: entry index % 16; negative numbers wrap the same way. */
    juce::uint32 getColour (int index) const noexcept;

    // The editor's panels know these as padEditorOpen, currentPad, currentMapping, padEditorPage
    // and browserTab; the names below are the only ones in code.
    bool padEditorShown = false;
    std::atomic<int> selectedPad { 0 };       // 0..63
    std::atomic<int> selectedMapping { 0 };   // 0..7
    int padEditorPage = 0;                    // 0..8
    int browserTab = 0;                       // 0..3
    std::atomic<int> numberOfVisiblePads { 32 };
    std::array<juce::uint32, numColours> colours;
};
