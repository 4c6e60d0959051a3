/*
 * Turns raw SFZ bytes into text, strips line comments and cuts the text into header segments, then
 * reads each segment's opcodes. Decoding picks UTF-16, strict UTF-8 or Latin-1. Comment removal
 * and cutting work on the UTF-8 bytes, while opcode lookup works on the segment text by name. The
 * caller passes one PreDefinedValues to readSegment for each segment in file order, so each region
 * inherits from the last "<control>" and "<group>" before it.
 */
#include "processor/sfz/SfzParser.h"
#include "model/KivNumberText.h"
#include "model/KivTextLimits.h"

#include "model/KivConstants.h"
#include "model/KivUtf8.h"
#include "processor/samples/KivSampleLocator.h"

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace
{
    // The SFZ import pairs MIDI note n with this entry of the note-name table, so that note 60 is
    // "C3" as everywhere else in the product.
    constexpr int noteNameOffset = 36;

    // Bound for readInteger: the value is held here before each next digit, so value * 10 + 9
    // stays far inside int64 however many digits follow.
    constexpr juce::int64 integerLimit = (juce::int64) 1 << 40;

    // "<control>" is the longest recognised header; a longer text between "<" and ">" is none of them.
    constexpr size_t longestHeaderBytes = 9;

    // Works on the UTF-8 bytes: the markers searched for are ASCII, which never occurs inside a
    // multi-byte sequence, and byte positions keep the cut linear however long the text is.
    std::string withoutComments (const std::string& text)
    {
        std::string result;
        result.reserve (text.size());

        for (size_t i = 0; i < text.size(); ++i)
        {
            // A "//" drops everything up to, but not including, the next newline; with no newline
            // after it, the rest of the text is dropped.
            if (text[i] == '/' && i + 1 < text.size() && text[i + 1] == '/')
            {
                const auto lineEnd = text.find ('\n', i);

                if (lineEnd == std::string::npos)
                    break;

                // Set one before the newline, so the loop's increment lands on it and the newline
                // is kept.
                i = lineEnd - 1;
                continue;
            }

            result += text[i];
        }

        return result;
    }

    juce::String fromUtf8 (const std::string& text, size_t start, size_t end)
    {
        return juce::String::fromUTF8 (text.data() + start, (int) (end - start));
    }

    juce::String withoutHeader (const juce::String& segment, const juce::String& header)
    {
        // Every occurrence of the header is removed, ignoring case, not only the leading one.
        return segment.replace (header, {}, true);
    }
}

//==============================================================================
juce::String SfzParser::decodeText (const void* data, size_t numBytes)
{
    if (data == nullptr)
        return {};

    const auto* bytes = static_cast<const char*> (data);

    // Files the editor of some other platform saved as UTF-16 say so in their first two bytes.
    if (numBytes >= 2 && (juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (bytes)
                           || juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes)))
        return decodeUtf16 (bytes, numBytes);

    size_t length = 0;

    while (length < numBytes && bytes[length] != 0)
        ++length;

    length = std::min (length, (size_t) std::numeric_limits<int>::max());

    if (length == 0)
        return {};

    // Only strict UTF-8 is read as UTF-8 (see KivUtf8); anything else is taken as Latin-1, one
    // character per byte, which every byte sequence is.
    if (auto text = KivUtf8::toString (bytes, length))
        return *text;

    // Each byte becomes the code point of the same value, so byte 0xE9 gives U+00E9.
    std::vector<juce::juce_wchar> characters;
    characters.reserve (length + 1);

    for (size_t i = 0; i < length; ++i)
        characters.push_back ((juce::juce_wchar) (unsigned char) bytes[i]);

    // The terminating zero lets CharPointer_UTF32 find the end of the text.
    characters.push_back (0);
    return juce::String (juce::CharPointer_UTF32 (characters.data()));
}

juce::String SfzParser::decodeUtf16 (const char* bytes, size_t numBytes)
{
    // Decoded here rather than by JUCE, which lets unpaired surrogates through: each one becomes
    // U+FFFD, so the text holds only characters that UTF-8 can spell. Stops at a zero character.
    const bool bigEndian = juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes);
    // Units are counted in whole pairs; an odd last byte is ignored.
    const auto numUnits = std::min (numBytes / 2, (size_t) std::numeric_limits<int>::max() / 2);
    std::vector<juce::juce_wchar> characters;
    characters.reserve (numUnits);

    const auto unitAt = [&] (size_t i)
    {
        const auto* pair = reinterpret_cast<const unsigned char*> (bytes + 2 * i);
        // Example: bytes 0x41 0x00 read little-endian give 0x0041, and read big-endian give
        // 0x4100.
        return (juce::uint32) (bigEndian ? (pair[0] << 8) | pair[1] : (pair[1] << 8) | pair[0]);
    };

    // Unit 0 is the byte-order mark itself, so decoding starts at unit 1.
    for (size_t i = 1; i < numUnits; ++i)
    {
        const auto unit = unitAt (i);

        if (unit == 0)
            break;

        // A high surrogate followed by a low one forms one code point: 0xD83D 0xDE00 gives 0x10000
        // + (0x3D << 10) + 0x200 = 0x1F600. The extra increment skips the second unit.
        if (unit >= 0xd800 && unit <= 0xdbff && i + 1 < numUnits && unitAt (i + 1) >= 0xdc00 && unitAt (i + 1) <= 0xdfff)
        {
            characters.push_back ((juce::juce_wchar) (0x10000 + ((unit - 0xd800) << 10) + (unitAt (i + 1) - 0xdc00)));
            ++i;
        }
        else if (unit >= 0xd800 && unit <= 0xdfff)
        {
            characters.push_back ((juce::juce_wchar) 0xfffd);
        }
        else
        {
            characters.push_back ((juce::juce_wchar) unit);
        }
    }

    characters.push_back (0);
    return juce::String (juce::CharPointer_UTF32 (characters.data()));
}

juce::String SfzParser::removeComments (const juce::String& text)
{
    // Comments are removed on the UTF-8 bytes, and the result is decoded back into a String.
    const auto result = withoutComments (text.toStdString());
    return fromUtf8 (result, 0, result.size());
}

juce::StringArray SfzParser::cutIntoSegments (const juce::String& sfzText)
{
    auto text = withoutComments (sfzText.toStdString());

    // Each line end becomes a blank, the separator getOpcodeValue looks for between opcodes.
    for (auto& c : text)
        if (c == '\n')
            c = ' ';

    // The closing mark gives the last segment an end; it is never kept itself.
    text += "<End>";

    const auto& headers = KivConstants::sfzHeaders();
    juce::StringArray segments;
    // Text before the first "<" belongs to no segment and is skipped.
    auto position = text.find ('<');

    while (position != std::string::npos)
    {
        // A segment runs up to the next "<" whatever that opens. So an unrecognised header such as
        // "<curve>" ends the segment before it, and its own text is dropped.
        const auto next = text.find ('<', position + 1);
        const auto segmentEnd = next == std::string::npos ? text.size() : next;

        // A ">" further away, or after the next "<", closes no recognised header.
        const auto searchEnd = std::min (segmentEnd, position + longestHeaderBytes);
        // Example: for "<region> sample=a.wav" the first 9 bytes are searched, ">" is found at 7,
        // and "<region>" is tested. The test goes by exact case, so "<Region>" is dropped here.
        const auto close = std::string_view (text).substr (position, searchEnd - position).find ('>');

        if (close != std::string_view::npos && headers.contains (fromUtf8 (text, position, position + close + 1)))
            segments.add (fromUtf8 (text, position, segmentEnd));

        position = next;
    }

    return segments;
}

juce::String SfzParser::getOpcodeValue (const juce::String& text, const juce::String& opcode)
{
    const auto assignment = opcode + "=";
    auto found = text.indexOfIgnoreCase (assignment);

    if (found < 0)
        return {};

    auto valueStart = found + assignment.length();

    // A first match that is not at the start may sit inside a longer name, so only a match after a
    // blank counts; valueStart then skips that blank too.
    if (found > 0)
    {
        found = text.indexOfIgnoreCase (" " + assignment);

        if (found < 0)
            return {};

        valueStart = found + assignment.length() + 1;
    }

    auto value = text.substring (valueStart);
    const auto nextAssignment = value.indexOfChar ('=');

    if (nextAssignment >= 0)
    {
        value = value.substring (0, nextAssignment);
        const auto lastBlank = value.lastIndexOfChar (' ');

        // A value whose only blank is its first character has nowhere to end: "key= lovel=1" gives
        // " lovel", whose last blank is at 0, so it reads as empty.
        if (lastBlank <= 0)
            return {};

        value = value.substring (0, lastBlank);
    }

    return value.upToFirstOccurrenceOf ("<", false, false).trim();
}

int SfzParser::noteForKey (const juce::String& keyText)
{
    const auto key = keyText.trim().toLowerCase();
    const auto& names = KivConstants::noteNames();

    for (int note = 0; note < 128; ++note)
        if (names[note + noteNameOffset].toLowerCase() == key)
            return note;

    // A text matching no note name is read as a number: "60" gives 60, while "200" gives -1.
    const auto number = readInteger (key);
    return number >= 0 && number <= 127 ? (int) number : -1;
}

juce::int64 SfzParser::readInteger (const juce::String& text)
{
    auto p = text.getCharPointer();

    while (p.isWhitespace())
        ++p;

    bool negative = false;

    // Only one sign is taken: "--5" reads as 0, since no digit follows the first sign.
    if (*p == '-' || *p == '+')
        negative = p.getAndAdvance() == '-';

    juce::int64 value = 0;

    while (p.isDigit())
    {
        // Example: "12.7" stops at the point and gives 12; a long run of nines sticks at
        // integerLimit.
        value = std::min (integerLimit, value * 10 + (juce::int64) (p.getAndAdvance() - '0'));
    }

    return negative ? -value : value;
}

SfzParser::TuneSplit SfzParser::splitTune (double cents)
{
    // Example: 151 cents truncates to 1 semitone and 51 cents, which is over half, so it becomes 2
    // semitones and -49 cents. At the limit, -4850 gives -48 semitones and -50 cents.
    cents = juce::jlimit (-maxTuneCents, maxTuneCents, cents);

    auto semitones = std::trunc (cents / 100.0);
    auto rest = cents - 100.0 * semitones;

    if (rest > 50.0)
    {
        semitones += 1.0;
        rest -= 100.0;
    }
    else if (rest < -50.0)
    {
        semitones -= 1.0;
        rest += 100.0;
    }

    return { (int) semitones, rest };
}

//==============================================================================
std::optional<SfzParser::Region> SfzParser::readSegment (const juce::String& segment, PreDefinedValues& values)
{
    using namespace KivConstants;

    // The tests go by prefix, ignoring case, so "<global>" segments match none of them and yield
    // nothing.
    if (segment.startsWithIgnoreCase (SfzHeader::control))
        readControl (segment, values);
    else if (segment.startsWithIgnoreCase (SfzHeader::group))
        readGroup (segment, values);
    else if (segment.startsWithIgnoreCase (SfzHeader::region))
        return readRegion (withoutHeader (segment, SfzHeader::region), values);

    return std::nullopt;
}

void SfzParser::readControl (const juce::String& segment, PreDefinedValues& values)
{
    const auto text = withoutHeader (segment, KivConstants::SfzHeader::control);
    // Each "<control>" replaces the default path, with an empty value when it names none.
    values.defaultPath = KivTextLimits::path (KivSampleLocator::normaliseSamplePath (getOpcodeValue (text, "default_path")));
}

void SfzParser::readGroup (const juce::String& segment, PreDefinedValues& values)
{
    // Every "<group>" starts again from the full range, so bounds never carry from one group to
    // the next.
    values.lovel = 0;
    values.hivel = 127;

    if (const auto lovel = integerOpcode (segment, "lovel"))
        values.lovel = velocityOf (*lovel);

    if (const auto hivel = integerOpcode (segment, "hivel"))
        values.hivel = velocityOf (*hivel);
}

SfzParser::Region SfzParser::readRegion (const juce::String& text, const PreDefinedValues& values)
{
    Region region;

    auto key = getOpcodeValue (text, "key");

    if (key.isEmpty())
        key = getOpcodeValue (text, "pitch_keycenter");

    // With neither "key" nor "pitch_keycenter", key stays -1, and SfzRegionWriter::write places
    // nothing for the region.
    region.key = key.isEmpty() ? -1 : noteForKey (key);

    const auto sample = KivSampleLocator::normaliseSamplePath (getOpcodeValue (text, "sample"));

    // The default path is prefixed only when the region names a sample; otherwise the path stays
    // empty.
    if (sample.isNotEmpty())
        region.samplePath = KivTextLimits::path (values.defaultPath + sample);

    if (const auto tune = numberOpcode (text, "tune"))
        region.tuneCents = juce::jlimit (-maxTuneCents, maxTuneCents, *tune);

    region.volumeDecibels = numberOpcode (text, "volume").value_or (0.0);
    region.pan = juce::jlimit (-100.0, 100.0, numberOpcode (text, "pan").value_or (0.0));

    region.loopStart = integerOpcode (text, "loop_start");
    region.loopEnd = integerOpcode (text, "loop_end");
    region.loopMode = getOpcodeValue (text, "loop_mode");
    region.offset = integerOpcode (text, "offset");
    region.end = integerOpcode (text, "end");

    // A region's own bound replaces the group's, and either is held to 0..127, so lovel=200 gives
    // 127.
    region.lovel = velocityOf (integerOpcode (text, "lovel").value_or (values.lovel));
    region.hivel = velocityOf (integerOpcode (text, "hivel").value_or (values.hivel));

    return region;
}

std::optional<juce::int64> SfzParser::integerOpcode (const juce::String& text, const juce::String& opcode)
{
    const auto value = getOpcodeValue (text, opcode);

    if (value.isEmpty())
        return std::nullopt;

    return readInteger (value);
}

std::optional<double> SfzParser::numberOpcode (const juce::String& text, const juce::String& opcode)
{
    const auto value = getOpcodeValue (text, opcode);

    if (value.isEmpty())
        return std::nullopt;

    // "1e999" or "nan" would carry no usable number into a parameter; such an opcode counts as absent.
    const auto number = KivNumberText::toDouble (value);
    return std::isfinite (number) ? std::optional<double> (number) : std::nullopt;
}

int SfzParser::velocityOf (juce::int64 value)
{
    return (int) juce::jlimit ((juce::int64) 0, (juce::int64) 127, value);
}
