/*
 * Draws a small line picture for each EQ band type. Each picture is a list of polylines in a 10 x
 * 10 box. drawFilterTypeIcon joins them into one path, rounds its corners with a per-type radius,
 * maps the path's own bounds onto the target area and strokes it in the given colour.
 */
#include "editor/eqmod/KivFilterTypeIcon.h"

#include <initializer_list>

namespace
{
using Points = std::initializer_list<juce::Point<float>>;

// One picture: each inner list is a separate polyline, and cornerRadius is passed to
// createPathWithRoundedCorners.
struct IconShape
{
    std::initializer_list<Points> strokes;
    float cornerRadius;
};

// One row per band type, in the band model's order; points in a 10 x 10 box, y downward.
const IconShape& shapeFor (int type)
{
    static const IconShape shapes[] = {
        { { { { 0, 10 }, { 2, 8 }, { 3, 4 }, { 4, 2 }, { 5, 1 }, { 6, 2 }, { 7, 4 }, { 8, 8 }, { 10, 10 } } }, 6.0f }, // bell
        { { { { 0, 0 }, { 4, 0 }, { 6, 5 }, { 10, 5 } }, { { 0, 10 }, { 4, 10 }, { 6, 5 }, { 10, 5 } } }, 4.0f },    // low shelf
        { { { { 0, 0 }, { 6, 0 }, { 10, 10 } } }, 4.0f },                                                              // high cut
        { { { { 10, 0 }, { 6, 0 }, { 4, 5 }, { 0, 5 } }, { { 10, 10 }, { 6, 10 }, { 4, 5 }, { 0, 5 } } }, 4.0f },    // high shelf
        { { { { 0, 10 }, { 4, 0 }, { 10, 0 } } }, 4.0f },                                                              // low cut
        { { { { 0, 0 }, { 4, 0 }, { 5, 10 }, { 6, 0 }, { 10, 0 } } }, 2.0f },                                          // notch
        { { { { 0, 10 }, { 5, 0 }, { 10, 10 } } }, 6.0f },                                                             // band pass
        { { { { 0, 10 }, { 2, 10 }, { 5, 5 }, { 8, 0 }, { 10, 0 } } }, 6.0f },                                         // tilt
    };

    // There is no bounds check here, because drawFilterTypeIcon rejects types outside 0..7 before
    // calling.
    return shapes[type];
}
} // namespace

void drawFilterTypeIcon (juce::Graphics& g, int type, juce::Rectangle<float> area, juce::Colour colour)
{
    if (type < 0 || type > 7)
        return;

    const auto& shape = shapeFor (type);
    juce::Path design;

    for (const auto& stroke : shape.strokes)
    {
        bool first = true;

        for (const auto& point : stroke)
        {
            // The first point of each polyline starts a new subpath, so the two strokes of a shelf
            // stay unjoined.
            if (first)
                design.startNewSubPath (point);
            else
                design.lineTo (point);

            first = false;
        }
    }

    auto path = design.createPathWithRoundedCorners (shape.cornerRadius);
    // The bounds are measured on the path itself. A shape that does not reach every side of its
    // box, such as the bell whose highest point is y = 1, therefore still fills the area's full
    // height.
    const auto box = path.getBounds();

    // Stretched, not kept in proportion: the pictures fill their cell whatever its shape.
    if (box.getWidth() <= 0.0f || box.getHeight() <= 0.0f)
        return;

    path.applyTransform (juce::AffineTransform::translation (-box.getX(), -box.getY())
                             .scaled (area.getWidth() / box.getWidth(), area.getHeight() / box.getHeight())
                             .translated (area.getX(), area.getY()));

    g.setColour (colour);
    g.strokePath (path, juce::PathStrokeType (3.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
