/*
 * Converts pad documents between text and XML. File text and clipboard text both go through one
 * byte parser, which caps the size, parses in memory and accepts only a `pad` root. It returns
 * either the element or an error worded for the user, and toText produces the matching output.
 */
#include "editor/pads/KivPadFile.h"

#include "model/KivConstants.h"
#include "processor/KivOutsideFile.h"
#include "processor/KivOutsideXml.h"

namespace
{
    // The only root tag accepted; any other document is refused rather than loaded as a pad.
    const juce::String rootTag { "pad" };
}

juce::String KivPadFile::extension()
{
    return "." + KivConstants::FilePattern::presetExtension + "pad";
}

KivPadFile::Read KivPadFile::fromText (const juce::String& text)
{
    // The UTF-8 byte count goes with the raw pointer, not the character count, so names with
    // non-ASCII characters reach the parser in full.
    const auto utf8 = text.toRawUTF8();
    return fromBytes (utf8, text.getNumBytesAsUTF8());
}

KivPadFile::Read KivPadFile::fromFile (const juce::File& file)
{
    juce::MemoryBlock bytes;
    const auto result = KivOutsideFile::read (file, bytes, maxBytes);

    // A read failure keeps its own message; only parse failures below get the file name put in
    // front.
    if (result.failed())
        return { nullptr, result.getErrorMessage() };

    auto read = fromBytes (static_cast<const char*> (bytes.getData()), bytes.getSize());

    if (read.pad == nullptr)
        read.error = file.getFileName() + ": " + read.error;

    return read;
}

KivPadFile::Read KivPadFile::fromBytes (const char* bytes, size_t numBytes)
{
    // Checked before any parsing, so an oversized text is never parsed; integer division turns
    // maxBytes into whole megabytes for the message, 4 with the current cap.
    if ((juce::int64) numBytes > maxBytes)
        return { nullptr, "The pad is larger than " + juce::String (maxBytes / (1024 * 1024)) + " MB." };

    auto parsed = KivOutsideXml::parse (bytes, numBytes);

    // A missing root with no failed result gets a generic message, so the user always sees some
    // reason.
    if (parsed.root == nullptr)
        return { nullptr, parsed.result.failed() ? parsed.result.getErrorMessage() : juce::String ("The text is not a pad.") };

    if (! parsed.root->hasTagName (rootTag))
        return { nullptr, "This is not a pad (its document is \"" + parsed.root->getTagName().substring (0, 40) + "\")." };

    return { std::move (parsed.root), {} };
}

juce::String KivPadFile::toText (const juce::XmlElement& pad)
{
    juce::XmlElement::TextFormat format;
    format.lineWrapLength = 60;
    format.newLineChars = "\r\n";
    return pad.toString (format);
}
