/*
 * Holds four toolbar icons as SVG text in inline string constants, each on a 24 by 24 view box and
 * painted only in black, so that an icon button can swap that black for its own colours.
 */
#pragma once

#include <juce_core/juce_core.h>

/** The toolbar's icons: 24 x 24 drawings in pure black, so the icon buttons can recolour them. */
namespace KivToolbarIcons
{
    /* With the even-odd rule the inner subpath is cut out of the outer one, leaving a hollow
       shape. */
    inline const juce::String document {
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" width="24" height="24">)svg"
        R"svg(<path fill="#000000" fill-rule="evenodd" d="M5 2h9.5L19 6.5V22H5zM7 4v16h10V7.5h-3.5V4z"/></svg>)svg" };

    inline const juce::String floppyDisk {
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" width="24" height="24">)svg"
        R"svg(<path fill="#000000" fill-rule="evenodd" d="M3 3h14.5L21 6.5V21H3zM7 5v5h9V5zM6.5 13v6h11v-6z"/>)svg"
        R"svg(<path fill="#000000" d="M12.5 6h2v3h-2z"/></svg>)svg" };

    /* The first path is only stroked, 2.4 units wide; the second is filled. */
    inline const juce::String undoArrow {
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" width="24" height="24">)svg"
        R"svg(<path fill="none" stroke="#000000" stroke-width="2.4" d="M8 9h7a5 5 0 0 1 0 10h-6"/>)svg"
        R"svg(<path fill="#000000" d="M3 9l6-5.5v11z"/></svg>)svg" };

    /* Same as undoArrow with each x coordinate mirrored across the 24-unit box (8 becomes 16, 3
       becomes 21) and the arc's sweep flag flipped. */
    inline const juce::String redoArrow {
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" width="24" height="24">)svg"
        R"svg(<path fill="none" stroke="#000000" stroke-width="2.4" d="M16 9H9a5 5 0 0 0 0 10h6"/>)svg"
        R"svg(<path fill="#000000" d="M21 9l-6-5.5v11z"/></svg>)svg" };
}
