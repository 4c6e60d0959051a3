#pragma once

#include "processor/KivOutsideXml.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

/*  The byte block in which the host keeps the plug-in state (all integers little-endian):

        offset 0      4 bytes   magic "VC2!" (0x21324356)
        offset 4      4 bytes   n, the number of text bytes that follow
        offset 8      n bytes   the kit document as UTF-8 text in the kit document text format
        offset 8 + n  1 byte    zero

    It is framed here by hand because the library's own framing writes the document on a single
    line, and hosts, presets and the other builds of this plug-in exchange the multi-line text.

    The reader accepts only a complete frame: it refuses a block shorter than 9 bytes, another
    magic, a length of 0, a length that runs past the block, and text that is not strict UTF-8
    (KivUtf8). The closing zero may be missing when the block ends right after the text (8 + n
    bytes); where the block goes on, the byte after the text must be that zero. A host that hands
    back more bytes than it was given is still served, since only the framed part is read. */
class KivStateBlock
{
public:
    static constexpr juce::uint32 magic = 0x21324356;
    static constexpr size_t headerSize = 8;

    /** Replaces the block's content with the framed document. */
    static void write (const juce::XmlElement& document, juce::MemoryBlock& block);

    /** The document text of a well-formed block (up to its first zero byte), else nothing. */
    static std::optional<juce::String> readText (const void* data, size_t sizeInBytes);

    /** The parsed document of a well-formed block; null when the block is malformed or its text
        does not parse as XML. */
    static std::unique_ptr<juce::XmlElement> read (const void* data, size_t sizeInBytes);

    /** The parsed document, or why there is none (in words for the user). The text is parsed
        through KivOutsideXml, so its nesting is bounded and it names no other file. */
    static KivOutsideXml::Parsed readDocument (const void* data, size_t sizeInBytes);

private:
    struct Framed
    {
        const char* text = nullptr;
        size_t length = 0;
        juce::String problem;
    };

    static Framed findText (const void* data, size_t sizeInBytes);
};
