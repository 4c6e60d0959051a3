#include "processor/KivOutsideXml.h"

#include "model/KivUtf8.h"
#include "processor/KivOutsideFile.h"

#include <string_view>

namespace
{
    bool startsWith (std::string_view text, size_t at, std::string_view prefix)
    {
        return text.compare (at, prefix.size(), prefix) == 0;
    }

    bool startsWithIgnoringCase (std::string_view text, size_t at, std::string_view prefix)
    {
        if (text.size() - at < prefix.size())
            return false;

        for (size_t i = 0; i < prefix.size(); ++i)
            if (juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) text[at + i]) != (juce::juce_wchar) prefix[i])
                return false;

        return true;
    }

    // The position just past the terminator, or the end of the text.
    size_t skipPast (std::string_view text, size_t from, std::string_view terminator)
    {
        const auto found = text.find (terminator, from);
        return found == std::string_view::npos ? text.size() : found + terminator.size();
    }

    bool isFollowedByTag (std::string_view text, size_t from)
    {
        const auto next = text.find_first_not_of (" \t\r\n", from);
        return next == std::string_view::npos || text[next] == '<';
    }

    // JUCE's parser skips a comment or processing instruction and, when text follows it inside an
    // element, steps back over it and reads the same nothing for good. Where the parser meets
    // such a part depends on how it read the damage before, so every place in the text that
    // opens one counts, wherever it stands: after its end only a tag (or the end) may follow.
    // The search for each end goes on from the last one found, so the check stays linear.
    bool skippedPartsAreFollowedByTags (std::string_view text, std::string_view opening, std::string_view closing)
    {
        size_t end = 0;
        bool endFound = true;

        for (auto start = text.find (opening); start != std::string_view::npos; start = text.find (opening, start + 1))
        {
            const auto searchFrom = start + opening.size();

            if (endFound && end < searchFrom)
            {
                const auto found = text.find (closing, searchFrom);
                endFound = found != std::string_view::npos;
                end = endFound ? found : text.size();
            }

            if (! endFound)
                return true;   // the parser stops at an open part: out of text

            if (! isFollowedByTag (text, end + closing.size()))
                return false;
        }

        return true;
    }

    // The end of a start tag: its closing '>' outside quoted attribute values, or npos.
    size_t findEndOfTag (std::string_view text, size_t from)
    {
        char quote = 0;

        for (size_t i = from; i < text.size(); ++i)
        {
            const auto c = text[i];

            if (quote != 0)
            {
                if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
            {
                quote = c;
            }
            else if (c == '>')
            {
                return i;
            }
        }

        return std::string_view::npos;
    }
}

juce::String KivOutsideXml::checkStructure (const char* bytes, size_t numBytes)
{
    const std::string_view text (bytes, numBytes);

    // JUCE's parser takes a zero character for the end of its text in some loops and steps over
    // it in others, where it then runs on past the end for good.
    if (text.find ('\0') != std::string_view::npos)
        return "it holds a zero byte, which no XML text has";

    if (! skippedPartsAreFollowedByTags (text, "<?", "?>") || ! skippedPartsAreFollowedByTags (text, "<!--", "-->"))
        return "text follows a comment or processing instruction";

    int depth = 0;
    size_t i = text.find ('<');

    while (i != std::string_view::npos && i < text.size())
    {
        if (startsWith (text, i, "<!--"))
            i = skipPast (text, i + 4, "-->");
        else if (startsWith (text, i, "<![CDATA["))
            i = skipPast (text, i + 9, "]]>");
        else if (startsWithIgnoringCase (text, i, "<!DOCTYPE") || startsWithIgnoringCase (text, i, "<!ENTITY"))
            return "it holds a document type declaration, which no KIV-Beat file has";
        else if (startsWith (text, i, "<?"))
            i = skipPast (text, i + 2, "?>");
        else if (startsWith (text, i, "</"))
        {
            depth = juce::jmax (0, depth - 1);
            i = skipPast (text, i + 2, ">");
        }
        else
        {
            const auto end = findEndOfTag (text, i + 1);

            if (end == std::string_view::npos)
                break;

            if (text[end - 1] != '/' && ++depth > maxDepth)
                return "its elements are nested more than " + juce::String (maxDepth) + " levels deep";

            i = end + 1;
        }

        i = text.find ('<', i);
    }

    return {};
}

KivOutsideXml::Parsed KivOutsideXml::parse (const char* bytes, size_t numBytes)
{
    Parsed parsed;
    const auto text = KivUtf8::toString (bytes, numBytes);

    if (! text.has_value())
    {
        parsed.result = juce::Result::fail ("it is not valid UTF-8 text (byte "
                                            + juce::String ((juce::int64) KivUtf8::findFirstInvalid (bytes, numBytes))
                                            + " is malformed)");
        return parsed;
    }

    if (const auto problem = checkStructure (bytes, numBytes); problem.isNotEmpty())
    {
        parsed.result = juce::Result::fail (problem);
        return parsed;
    }

    // Built from the text: the document has no input source, so nothing it names is opened.
    juce::XmlDocument document (*text);
    parsed.root = document.getDocumentElement();

    if (parsed.root == nullptr)
    {
        const auto error = document.getLastParseError();
        parsed.result = juce::Result::fail (error.isNotEmpty() ? "it is not well-formed XML (" + error + ")"
                                                               : juce::String ("it holds no XML document"));
    }

    return parsed;
}

KivOutsideXml::Parsed KivOutsideXml::readFile (const juce::File& file)
{
    juce::MemoryBlock bytes;
    const auto readResult = KivOutsideFile::read (file, bytes);

    if (readResult.failed())
        return { nullptr, readResult };

    auto parsed = parse (static_cast<const char*> (bytes.getData()), bytes.getSize());

    if (parsed.result.failed())
        parsed.result = juce::Result::fail ("The file \"" + file.getFullPathName() + "\" cannot be read: "
                                            + parsed.result.getErrorMessage());

    return parsed;
}
