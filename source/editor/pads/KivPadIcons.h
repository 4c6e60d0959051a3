/*
 * Builds the pad view's icons as SVG source strings. svg wraps a drawing in a 24 x 24 root
 * element, and letterInSquare merges a square and a letter outline into one path. Each icon is an
 * inline constant built once from these two helpers.
 */
#pragma once

#include <juce_core/juce_core.h>

/** The pad view's six small icons: 24 x 24 drawings in pure black, so the icon buttons can
    recolour them. Letters are cut out of a square (even-odd fill). */
namespace KivPadIcons
{
    inline juce::String svg (const juce::String& body)
    {
        return R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" width="24" height="24">)svg" + body + "</svg>";
    }

    inline juce::String letterInSquare (const juce::String& letterPath)
    {
        /* Square and letter share one `d` attribute, so with even-odd filling the letter's area is
           left open and shows as a hole; only the parts of a letter inside the 2..22 square come
           out as holes. */
        return svg (R"svg(<path fill="#000000" fill-rule="evenodd" d="M2 2h20v20H2z)svg" + letterPath + R"svg("/>)svg");
    }

    inline const juce::String mute  = letterInSquare ("M6 17V7h2.5l3.5 5l3.5-5H18v10h-2.2v-6.2L12 15.6l-3.8-4.8V17z");
    inline const juce::String solo  = letterInSquare ("M17 7H7v6h8v2H7v2h10v-6H9V9h8z");
    inline const juce::String copy  = letterInSquare ("M17 7H7v10h10v-2H9V9h8z");
    inline const juce::String paste = letterInSquare ("M7 7h10v6H9v4H7zM9 9v2h6V9z");

    /* Three bars with a round knob on each, all filled, with no cut-outs, so no even-odd rule is
       needed. */
    inline const juce::String edit = svg (
        R"svg(<g fill="#000000"><rect x="3" y="5" width="18" height="2"/><rect x="3" y="11" width="18" height="2"/>)svg"
        R"svg(<rect x="3" y="17" width="18" height="2"/><circle cx="8" cy="6" r="2.6"/><circle cx="16" cy="12" r="2.6"/>)svg"
        R"svg(<circle cx="11" cy="18" r="2.6"/></g>)svg");

    /* A filled body plus an unfilled, stroked shackle; the stroke is black too, so recolouring the
       black reaches every part. */
    inline const juce::String lock = svg (
        R"svg(<path fill="#000000" d="M5 11h14v11H5z"/>)svg"
        R"svg(<path fill="none" stroke="#000000" stroke-width="2.4" d="M8 11V7.5a4 4 0 0 1 8 0V11"/>)svg");
}
