#pragma once

#include <juce_graphics/juce_graphics.h>

/** Draws the loading spinner centred in (0, 0, width, height): a dim ring with a light quarter
    arc that turns by 0.157 radians per call. The caller keeps `angle` (one per view) and repaints
    regularly. Message thread. */
void drawLoadingSpinner (float& angle, juce::Graphics& g, float width, float height);

/** Turns an open outline drawn above a centre line into a closed shape symmetric about the line
    (the y of the outline's first point), the mirrored half cut at maxY. Any thread: the pad
    thumbnail job calls it on a worker. */
void mirrorWaveformPath (juce::Path& path, float maxY);

/** The background of the editor's panels and pages: a vertical gradient from 0xff292929 at the
    top of `area` to 0xff212121 at its bottom, filling the area. Message thread. */
void fillPanelBackground (juce::Graphics& g, juce::Rectangle<int> area);

/** The outline that shows which part of a box has the keyboard: 2 pixels of the palette's teal
    (0xff0a9396) just inside `area`, which no grey of the editor's panels comes near. Message
    thread. */
void drawKeyboardFocusOutline (juce::Graphics& g, juce::Rectangle<int> area);
