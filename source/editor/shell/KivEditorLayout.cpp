/*
 * Builds every rectangle of the content from three inputs: whether the browser column shows, the
 * logical width and the height. A negative width takes the logical width for that state.
 */
#include "editor/shell/KivEditorLayout.h"

KivEditorLayout::KivEditorLayout (bool shown, int w, int h)
    : browserShown (shown), width (w < 0 ? logicalWidth (shown) : w)
{
    const auto B = shown ? 1 : 0;
    const auto S = shown ? 0 : -142;
    const auto W = width;
    toolbarShift = S;

    sampleBrowser = { 14, 42, 324, h - 54 };
    // The grid starts at 14 + 324 + 14 = 352 with the browser shown, and 352 - 284 = 68 without.
    padGrid = { 14 + 324 + 14 - browserColumnWidth * (1 - B), 40, 1372 - 338, h - 230 };
    bottomPanel = { padGrid.getX(), padGrid.getBottom() + 12, padGrid.getWidth(), 166 };
    settingsPanel = { W / 2 - 400, h / 2 - 200, 800, 400 };
    missingSamplesPanel = { W / 2 - 400, h / 2 - 200, 800, 400 };
    toolbar = { 0, 0, W, h };
    versionLabel = { shown ? 274 : 4, 4, 60, 32 };
    masterVolume = { W - 134, 6, 120, 26 };
    speakerIcon = { masterVolume.getX() - 40, masterVolume.getY(), 36, 26 };
    midiLearn = { S + W / 2 + 260, 6, 90, 26 };
    midiMenu = { midiLearn.getRight() + 6, 6, 20, 26 };
    // The gear sits in the free part of the row, left of the speaker (the toolbar's document
    // button has the place beside the preset bar).
    settingsButton = { speakerIcon.getX() - 4 - 27, 5, 27, 27 };
    // Adding S moves these centred top-row controls 142 to the left when the browser is hidden.
    padCount = { S + W / 2 - 260, 6, 100, 26 };
    padPage = { padCount.getX() - 46, 6, 44, 26 };
    browserToggle = { padPage.getX() - 50, 6, 40, 26 };

    browserTabBand = { sampleBrowser.getX(), sampleBrowser.getY(), sampleBrowser.getWidth() - 2, 30 };
    titleStrip = { 0, sampleBrowser.getY(), 50, h - sampleBrowser.getY() };
    // The rule is h - 52 high, so h must exceed 52 for it to have height; otherwise it stays
    // empty.
    separator = h - 8 > 44 ? juce::Rectangle<int> (padGrid.getX() - 8, 44, 1, h - 52) : juce::Rectangle<int>();
    latencyText = { midiMenu.getRight() + 20, -1, 200, 40 };
}
