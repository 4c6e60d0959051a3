#include "model/KivFileNameText.h"

#include "model/KivFileNameBytes.h"
#include "model/KivShownPath.h"
#include "model/KivUtf8Scan.h"

#include <cstring>

namespace
{
    // Windows-1252's letters for 0x80..0x9F, where Latin-1 has only control codes; the five bytes
    // it leaves undefined stay Latin-1's (shown as nothing, but kept distinct).
    constexpr juce::juce_wchar windows1252High[32] = {
        0x20ac, 0x0081, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021,
        0x02c6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008d, 0x017d, 0x008f,
        0x0090, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014,
        0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0x009d, 0x017e, 0x0178 };

    juce::juce_wchar letterOf (juce::juce_wchar escape)
    {
        const auto byte = escape - KivFileNameBytes::firstEscape + 0x80;
        return byte < 0xa0 ? windows1252High[byte - 0x80] : byte;
    }

    bool isEscape (juce::juce_wchar c)
    {
        return c >= KivFileNameBytes::firstEscape && c <= KivFileNameBytes::lastEscape;
    }
}

namespace KivFileNameText
{
juce::String readable (const juce::String& textToShow)
{
    const auto text = KivFileNameBytes::normalised (textToShow);

    if (! KivFileNameBytes::hasEscapes (text))
        return text;

    juce::String shown;
    shown.preallocateBytes (text.getNumBytesAsUTF8() + 1);

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        shown += juce::String::charToString (isEscape (c) ? letterOf (c) : c);
    }

    return shown;
}

// One pass over the bytes: a kit restore asks this of every sample path twice (the reader's access
// check, then the parameter store's guard). The strict scan finds both kinds of refused text: a
// stray byte JUCE kept as it is, and an escape, which is a UTF-16 surrogate in UTF-8 and so never
// well formed; text it passes has nothing to escape and holds no escape.
bool isRefused (const juce::String& path)
{
    const auto* raw = path.toRawUTF8();
    const auto numBytes = std::strlen (raw);
    return KivUtf8Scan::findFirstInvalid (raw, numBytes) != numBytes;
}

juce::String whyRefused (const juce::String& pathToJudge)
{
    // An accepted path, nearly every one, costs the one pass of isRefused and nothing else.
    if (! isRefused (pathToJudge))
        return {};

    const auto path = KivFileNameBytes::normalised (pathToJudge);

    const auto file = juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();

    if (file == juce::File() || KivFileNameBytes::hasEscapes (file.getFileName()))
        return "its name is not UTF-8 text and must be renamed to UTF-8 text";

    // The innermost folder whose name holds the stray bytes is the one to rename.
    auto folder = file.getParentDirectory();

    while (! KivFileNameBytes::hasEscapes (folder.getFileName()) && folder.getParentDirectory() != folder)
        folder = folder.getParentDirectory();

    return "the name of its folder \"" + readable (folder.getFileName())
           + "\" is not UTF-8 text and must be renamed to UTF-8 text";
}

juce::String folderRefused (const juce::String& path)
{
    return "The folder \"" + KivShownPath::of (path) + "\" cannot be used: " + whyRefused (path) + ".";
}
}
