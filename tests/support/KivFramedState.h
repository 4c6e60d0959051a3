#pragma once

// Plug-in state blocks made by hand, as a host hands them over: "VC2!", a 32-bit little-endian
// length, the kit document's text and a zero byte. Only juce_core, so module tests can use it.
#include <juce_core/juce_core.h>

namespace KivFramedState
{
    inline juce::MemoryBlock frame (const juce::String& text)
    {
        juce::MemoryOutputStream out;
        out.write ("VC2!", 4);
        out.writeInt ((int) text.getNumBytesAsUTF8());
        out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
        out.writeByte (0);
        return out.getMemoryBlock();
    }

    /** A kit whose one pad plays a file that exists nowhere. */
    inline juce::MemoryBlock kitMissingASample()
    {
        return frame ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<kivbeat version=\"13\" name=\"k\"><pads>"
                      "<pad version=\"13\" name=\"kick\"><mappings><mapping path=\"/nowhere/kick.wav\"/>"
                      "</mappings></pad></pads></kivbeat>");
    }

    /** A document with a document type declaration that expands entities: always refused. */
    inline juce::String entityExpansionDocument()
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE kivbeat [<!ENTITY a \"aaaaaaaaaa\">"
               "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>\n<kivbeat version=\"13\" name=\"&b;\"/>";
    }
}
