#pragma once

#include <juce_graphics/juce_graphics.h>

/** The editor's geometry in logical pixels. The content is always 1002 high and 1400 wide with the
    browser column shown, 1116 without; the window scales it as a whole, so no panel ever sees the
    physical size. Every rectangle of the content's layout comes from here. */
struct KivEditorLayout
{
    static constexpr int widthWithBrowser = 1400;
    static constexpr int widthWithoutBrowser = 1116;
    static constexpr int height = 1002;
    static constexpr int browserColumnWidth = 284;

    static int logicalWidth (bool browserShown) noexcept { return browserShown ? widthWithBrowser : widthWithoutBrowser; }

    /** The layout at logical width w; browserShown moves the grid and the top bar. */
    explicit KivEditorLayout (bool browserShown, int w = -1, int h = height);

    juce::Rectangle<int> sampleBrowser, padGrid, bottomPanel, settingsPanel, missingSamplesPanel, toolbar,
        versionLabel, masterVolume, speakerIcon, midiLearn, midiMenu, settingsButton, padCount, padPage,
        browserToggle;

    /** The band behind the browser's tab row (browser shown). */
    juce::Rectangle<int> browserTabBand;
    /** The strip beside the grid where the title reads upwards (browser hidden). */
    juce::Rectangle<int> titleStrip;
    /** The rule left of the pad grid. */
    juce::Rectangle<int> separator;
    /** Where the latency text starts (right of the MIDI menu button). */
    juce::Rectangle<int> latencyText;

    /** The toolbar's x shift: 0 with the browser, -142 without. */
    int toolbarShift = 0;
    bool browserShown;
    int width;
};
