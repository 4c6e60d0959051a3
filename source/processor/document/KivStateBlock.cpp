#include "processor/document/KivStateBlock.h"

#include "processor/document/KivKitDocumentText.h"

#include <cstring>
#include <limits>

namespace
{
    juce::uint32 readLittleEndian32 (const juce::uint8* bytes) noexcept
    {
        return (juce::uint32) bytes[0]
             | ((juce::uint32) bytes[1] << 8)
             | ((juce::uint32) bytes[2] << 16)
             | ((juce::uint32) bytes[3] << 24);
    }

    void writeLittleEndian32 (juce::uint8* bytes, juce::uint32 value) noexcept
    {
        for (int i = 0; i < 4; ++i)
            bytes[i] = (juce::uint8) (value >> (8 * i));
    }
}

void KivStateBlock::write (const juce::XmlElement& document, juce::MemoryBlock& block)
{
    block.reset();

    {
        juce::MemoryOutputStream out (block, false);
        juce::uint8 header[headerSize] {};
        writeLittleEndian32 (header, magic);
        out.write (header, headerSize);
        KivKitDocumentText::writeTo (document, out);
        out.writeByte (0);
    }

    // The length goes in once the text is written, since only then is its size known.
    const auto textLength = (juce::uint32) (block.getSize() - headerSize - 1);
    writeLittleEndian32 (static_cast<juce::uint8*> (block.getData()) + 4, textLength);
}

std::optional<juce::String> KivStateBlock::readText (const void* data, size_t sizeInBytes)
{
    if (data == nullptr || sizeInBytes < headerSize + 1)
        return std::nullopt;

    const auto* bytes = static_cast<const juce::uint8*> (data);

    if (readLittleEndian32 (bytes) != magic)
        return std::nullopt;

    const auto textLength = (size_t) readLittleEndian32 (bytes + 4);

    if (textLength == 0 || textLength > sizeInBytes - headerSize - 1 || bytes[headerSize + textLength] != 0)
        return std::nullopt;

    const auto* text = reinterpret_cast<const char*> (bytes + headerSize);
    const auto* firstZero = static_cast<const char*> (std::memchr (text, 0, textLength));
    const auto usedLength = firstZero != nullptr ? (size_t) (firstZero - text) : textLength;

    if (usedLength > (size_t) std::numeric_limits<int>::max()
        || ! juce::CharPointer_UTF8::isValidString (text, (int) usedLength))
        return std::nullopt;

    return juce::String::fromUTF8 (text, (int) usedLength);
}

std::unique_ptr<juce::XmlElement> KivStateBlock::read (const void* data, size_t sizeInBytes)
{
    const auto text = readText (data, sizeInBytes);

    if (! text.has_value() || text->isEmpty())
        return nullptr;

    return juce::XmlDocument (*text).getDocumentElement();
}
