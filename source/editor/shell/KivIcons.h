/*
 * Holds the SVG text of the editor's icons, each on a 24 x 24 viewBox with every fill and stroke
 * in #000000, for KivIconButtonComponent to parse and recolour.
 */
#pragma once

#include <juce_core/juce_core.h>

/** The editor's own icons: 24 x 24 drawings in pure black, so icon buttons can recolour them. */
namespace KivIcons
{
    /* A ring of outer radius 7 and inner radius 4.8 around (10, 10), its hole cut by the even-odd
       rule, and a slanted bar as the handle towards the lower right. */
    inline const juce::String magnifier {
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" width="24" height="24">)svg"
        R"svg(<path fill="#000000" fill-rule="evenodd" d="M10 3a7 7 0 1 0 0 14a7 7 0 1 0 0-14zM10 5.2a4.8 4.8 0 1 1 0 9.6a4.8 4.8 0 1 1 0-9.6z"/>)svg"
        R"svg(<path fill="#000000" d="M14.6 16.1l1.5-1.5l5.4 5.4l-1.5 1.5z"/></svg>)svg" };

    /* A filled body and two stroked arcs of radius 5 and 9; the arcs have no fill, so only their
       stroke carries the black. */
    inline const juce::String loudspeaker {
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" width="24" height="24">)svg"
        R"svg(<path fill="#000000" d="M3 9h4l5-4.5v15L7 15H3z"/>)svg"
        R"svg(<path fill="none" stroke="#000000" stroke-width="2" d="M15 8.5a5 5 0 0 1 0 7"/>)svg"
        R"svg(<path fill="none" stroke="#000000" stroke-width="2" d="M17.5 5.5a9 9 0 0 1 0 13"/></svg>)svg" };

    /* Eight teeth, one 3.2 x 5 bar at the top turned in 45-degree steps about the centre (12, 12),
       under a ring of radius 7 with a hole of radius 3. */
    inline const juce::String gear {
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" width="24" height="24">)svg"
        R"svg(<g fill="#000000">)svg"
        R"svg(<rect x="10.4" y="1.5" width="3.2" height="5"/>)svg"
        R"svg(<rect x="10.4" y="1.5" width="3.2" height="5" transform="rotate(45 12 12)"/>)svg"
        R"svg(<rect x="10.4" y="1.5" width="3.2" height="5" transform="rotate(90 12 12)"/>)svg"
        R"svg(<rect x="10.4" y="1.5" width="3.2" height="5" transform="rotate(135 12 12)"/>)svg"
        R"svg(<rect x="10.4" y="1.5" width="3.2" height="5" transform="rotate(180 12 12)"/>)svg"
        R"svg(<rect x="10.4" y="1.5" width="3.2" height="5" transform="rotate(225 12 12)"/>)svg"
        R"svg(<rect x="10.4" y="1.5" width="3.2" height="5" transform="rotate(270 12 12)"/>)svg"
        R"svg(<rect x="10.4" y="1.5" width="3.2" height="5" transform="rotate(315 12 12)"/>)svg"
        R"svg(<path fill-rule="evenodd" d="M12 5a7 7 0 1 0 0 14a7 7 0 1 0 0-14zM12 9a3 3 0 1 1 0 6a3 3 0 1 1 0-6z"/>)svg"
        R"svg(</g></svg>)svg" };
}
