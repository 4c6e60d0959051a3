/*
 * Holds each icon as an SVG document in an inline constant string, so every file that includes
 * this header shares one definition; each string joins two or three raw string literals, which
 * lets the markup keep its quotes unescaped. The names are the only way the icons are told apart,
 * and anything that draws one parses the string as SVG.
 */
#pragma once

#include <juce_core/juce_core.h>

/** The preset browser's own icons: 24 x 24 drawings in pure black, recoloured by the icon buttons
    and the table. */
namespace KivPresetBrowserIcons
{
    inline const juce::String star {
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" width="24" height="24">)svg"
        R"svg(<path fill="#000000" d="M12 2l2.9 6.6 7.1.6-5.4 4.7 1.6 7-6.2-3.8-6.2 3.8 1.6-7L2 9.2l7.1-.6z"/></svg>)svg" };

    inline const juce::String floppy {
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" width="24" height="24">)svg"
        R"svg(<path fill="#000000" fill-rule="evenodd" d="M3 3h14.5L21 6.5V21H3zM6 5v5h10V5zM12.5 5.8h2v3.4h-2zM6.5 13.5v6h11v-6z"/></svg>)svg" };

    inline const juce::String duplicate {
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" width="24" height="24">)svg"
        R"svg(<path fill="#000000" fill-rule="evenodd" d="M3 3h12v3H6v11H3zM8 8h13v13H8zM10 10v9h9v-9z"/></svg>)svg" };

    inline const juce::String bin {
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" width="24" height="24">)svg"
        R"svg(<path fill="#000000" d="M9 2h6v2h5v2.5H4V4h5z"/>)svg"
        R"svg(<path fill="#000000" fill-rule="evenodd" d="M5.5 8h13l-1.2 14H6.7zM8.6 10.5l.6 9h1.6l-.4-9zM13.6 10.5l-.4 9h1.6l.6-9z"/></svg>)svg" };
}
