/*
 * Frames a kit document as the host's state block and finds it again. write puts an eight-byte
 * header (magic, then text length, both lowest byte first) before the document text and a closing
 * zero, and patches the length in once the text's size is known. findText checks a block against
 * that frame and returns a pointer into the caller's bytes. readText turns those bytes into a
 * string. read and readDocument hand them to KivOutsideXml, and only readDocument keeps the reason
 * for a refusal.
 */
#include "processor/document/KivStateBlock.h"

#include "model/KivUtf8.h"
#include "processor/document/KivKitDocumentText.h"

#include <cstring>
#include <limits>

namespace
{
    // Assembles the bytes lowest first, so the value does not depend on the machine's byte order;
    // bytes 01 02 00 00 read as 0x201, that is 513.
    juce::uint32 readLittleEndian32 (const juce::uint8* bytes) noexcept
    {
        return (juce::uint32) bytes[0]
             | ((juce::uint32) bytes[1] << 8)
             | ((juce::uint32) bytes[2] << 16)
             | ((juce::uint32) bytes[3] << 24);
    }

    // Inverse of readLittleEndian32: 513 is stored as 01 02 00 00.
    void writeLittleEndian32 (juce::uint8* bytes, juce::uint32 value) noexcept
    {
        for (int i = 0; i < 4; ++i)
            bytes[i] = (juce::uint8) (value >> (8 * i));
    }
}

void KivStateBlock::write (const juce::XmlElement& document, juce::MemoryBlock& block)
{
    // The block must start empty, since the text length below is derived from the block's final
    // size.
    block.reset();

    {
        // The stream lives in its own scope so that the block has its final size, the bytes
        // written, before that size is read below.
        juce::MemoryOutputStream out (block, false);
        // Zero-filled, so the length field holds 0 until it is patched after the text is written.
        juce::uint8 header[headerSize] {};
        writeLittleEndian32 (header, magic);
        out.write (header, headerSize);
        KivKitDocumentText::writeTo (document, out);
        out.writeByte (0);
    }

    // The length goes in once the text is written, since only then is its size known.
    const auto textLength = (juce::uint32) (block.getSize() - headerSize - 1);
    // Example: 100 bytes of text make a block of 8 + 100 + 1 = 109 bytes, so 109 - 8 - 1 = 100 is
    // written at offset 4.
    writeLittleEndian32 (static_cast<juce::uint8*> (block.getData()) + 4, textLength);
}

KivStateBlock::Framed KivStateBlock::findText (const void* data, size_t sizeInBytes)
{
    // Nine bytes is the least a frame can hold: the header and one byte of text.
    if (data == nullptr || sizeInBytes < headerSize + 1)
        return { nullptr, 0, "it is too short (" + juce::String ((juce::int64) sizeInBytes) + " bytes)" };

    const auto* bytes = static_cast<const juce::uint8*> (data);

    if (readLittleEndian32 (bytes) != magic)
        return { nullptr, 0, "it is not a KIV-Beat state (its first bytes are wrong)" };

    const auto textLength = (size_t) readLittleEndian32 (bytes + 4);
    const auto available = sizeInBytes - headerSize;

    if (textLength == 0)
        return { nullptr, 0, "it holds no text" };

    // Example: a 50-byte block that claims 100 bytes of text has 42 available and is refused as
    // "42 of 100 bytes".
    if (textLength > available)
        return { nullptr, 0, "it is cut short (" + juce::String ((juce::int64) available) + " of "
                                 + juce::String ((juce::int64) textLength) + " bytes)" };

    // A length equal to what is available means the block ends right after the text, with no
    // closing zero, and that is accepted. Any bytes after the zero are never looked at.
    if (textLength < available && bytes[headerSize + textLength] != 0)
        return { nullptr, 0, "its framing is damaged" };

    const auto* text = reinterpret_cast<const char*> (bytes + headerSize);
    // The text ends at its first zero byte if one comes earlier: a length of 10 with a zero at
    // index 6 gives 6 used bytes.
    const auto* firstZero = static_cast<const char*> (std::memchr (text, 0, textLength));
    const auto usedLength = firstZero != nullptr ? (size_t) (firstZero - text) : textLength;

    if (usedLength > (size_t) std::numeric_limits<int>::max())
        return { nullptr, 0, "it is too large" };

    // The position reported is counted from the start of the text, not from the start of the
    // block.
    if (! KivUtf8::isValid (text, usedLength))
        return { nullptr, 0, "its text is not valid UTF-8 (byte "
                                 + juce::String ((juce::int64) KivUtf8::findFirstInvalid (text, usedLength)) + " is malformed)" };

    // The pointer refers into the caller's data, so it is valid only while that data lives.
    return { text, usedLength, {} };
}

std::optional<juce::String> KivStateBlock::readText (const void* data, size_t sizeInBytes)
{
    const auto framed = findText (data, sizeInBytes);

    // Every refusal becomes nullopt and its reason is dropped. A text whose first byte is zero
    // still yields an empty string.
    if (framed.text == nullptr)
        return std::nullopt;

    return KivUtf8::toString (framed.text, framed.length);
}

std::unique_ptr<juce::XmlElement> KivStateBlock::read (const void* data, size_t sizeInBytes)
{
    return readDocument (data, sizeInBytes).root;
}

KivOutsideXml::Parsed KivStateBlock::readDocument (const void* data, size_t sizeInBytes)
{
    const auto framed = findText (data, sizeInBytes);

    if (framed.text == nullptr)
        return { nullptr, juce::Result::fail (framed.problem) };

    // A text that starts with a zero byte passes findText with length 0, so it is refused here in
    // the same words as a stored length of 0.
    if (framed.length == 0)
        return { nullptr, juce::Result::fail ("it holds no text") };

    return KivOutsideXml::parse (framed.text, framed.length);
}
