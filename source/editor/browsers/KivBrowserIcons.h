/*
 * Builds the browser's icon SVG documents once, as inline strings shared by every user of this
 * header.
 */
#pragma once

#include <juce_core/juce_core.h>

/*  The sample browser's icons: one black path each in a 24 x 24 view box, recoloured by the icon
    buttons that show them. */
namespace KivBrowserIcons
{
    /* The path data is pasted unescaped inside a double-quoted attribute, so it must not contain a
       double quote; the fill is fixed black. */
    inline juce::String fromPath (const char* pathData)
    {
        return juce::String (R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="#000000" d=")svg")
             + pathData + "\"/></svg>";
    }

    inline const juce::String star = fromPath ("M12 17.27L18.18 21l-1.64-7.03L22 9.24l-7.19-.61L12 2 9.19 8.63 2 9.24l5.46 4.73L5.82 21z");
    inline const juce::String folder = fromPath ("M10 4H4c-1.1 0-1.99.9-1.99 2L2 18c0 1.1.9 2 2 2h16c1.1 0 2-.9 2-2V8c0-1.1-.9-2-2-2h-8l-2-2z");
    inline const juce::String file = fromPath ("M6 2c-1.1 0-1.99.9-1.99 2L4 20c0 1.1.89 2 1.99 2H18c1.1 0 2-.9 2-2V8l-6-6H6zm7 7V3.5L18.5 9H13z");
    inline const juce::String refresh = fromPath ("M17.65 6.35C16.2 4.9 14.21 4 12 4c-4.42 0-7.99 3.58-7.99 8s3.57 8 7.99 8c3.73 0 6.84-2.55 7.73-6h-2.08c-.82 2.33-3.04 4-5.65 4-3.31 0-6-2.69-6-6s2.69-6 6-6c1.66 0 3.14.69 4.22 1.78L13 11h7V4l-2.35 2.35z");
    inline const juce::String up = fromPath ("M4 12l1.41 1.41L11 7.83V20h2V7.83l5.58 5.59L20 12l-8-8-8 8z");
    inline const juce::String loudspeaker = fromPath ("M3 9v6h4l5 5V4L7 9H3zm13.5 3c0-1.77-1.02-3.29-2.5-4.03v8.05c1.48-.73 2.5-2.25 2.5-4.02zM14 3.23v2.06c2.89.86 5 3.54 5 6.71s-2.11 5.85-5 6.71v2.06c4.01-.91 7-4.49 7-8.77s-2.99-7.86-7-8.77z");
}
