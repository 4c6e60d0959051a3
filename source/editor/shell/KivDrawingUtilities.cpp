/*
 * Drawing helpers shared by the editor's views: a loading spinner, a mirrored waveform outline,
 * the panels' gradient background and the keyboard focus outline.
 */
#include "editor/shell/KivDrawingUtilities.h"

#include <vector>

void drawLoadingSpinner (float& angle, juce::Graphics& g, float width, float height)
{
    // Example: a 200 x 100 view gives a 40-pixel square at (80, 30).
    const auto size = 0.4f * juce::jmin (width, height);
    const juce::Rectangle<float> square ((width - size) / 2, (height - size) / 2, size, size);

    juce::Path ring;
    ring.addPieSegment (square, 0.0f, 6.28f, 0.75f);
    g.setColour (juce::Colour (0x99212121));
    g.fillPath (ring);

    const auto a = angle;
    // The angle grows by 0.157 per call, so 40 calls make one turn of 6.28; the arc spans 1.57
    // starting just past the old angle.
    angle = a + 0.157f;

    juce::Path arc;
    arc.addPieSegment (square, a + 0.157f, a + 1.727f, 0.75f);
    g.setColour (juce::Colour (0x99bbbbbb));
    g.fillPath (arc);
}

void mirrorWaveformPath (juce::Path& path, float maxY)
{
    std::vector<juce::Point<float>> points;

    // Flattened into straight segments; a segment's start is added only when it differs from the
    // last point, so joined segments share one point.
    for (juce::PathFlatteningIterator it (path, juce::AffineTransform(), 0.36f); it.next();)
    {
        const juce::Point<float> start (it.x1, it.y1);

        if (points.empty() || points.back() != start)
            points.push_back (start);

        points.emplace_back (it.x2, it.y2);
    }

    // The first point's y is the centre line; an empty path gives no points, adds nothing and
    // stays unclosed.
    const auto base = points.empty() ? 0.0f : points.front().y;

    // Walks back from the end, reflecting each y: y 10 with base 50 becomes 90, then capped at
    // maxY.
    for (auto p = points.rbegin(); p != points.rend(); ++p)
        path.lineTo (p->x, juce::jmin (2 * base - p->y, maxY));

    if (! path.isEmpty())
        path.closeSubPath();
}

void fillPanelBackground (juce::Graphics& g, juce::Rectangle<int> area)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff292929), 0.0f, (float) area.getY(),
                                             juce::Colour (0xff212121), 0.0f, (float) area.getBottom(), false));
    g.fillRect (area);
}

void drawKeyboardFocusOutline (juce::Graphics& g, juce::Rectangle<int> area)
{
    g.setColour (juce::Colour (0xff0a9396));
    g.drawRect (area, 2);
}
