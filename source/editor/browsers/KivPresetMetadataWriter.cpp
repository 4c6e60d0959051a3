/*
 * Edits the descriptive attributes of a preset's root element directly in the file's bytes, so
 * everything else in the file stays as it was. findRootStartTag walks past the lead-in to the root
 * start tag and records each attribute's value span and quote character, plus the point just
 * before the tag closes. applyToText replaces the existing value spans with escaped text or
 * appends new attributes at that point, then parses the result and checks that every changed
 * attribute reads back equal before handing the bytes back. applyToFile reads and parses the file
 * first, applies the changes, and saves through KivTemporarySave.
 */
#include "editor/browsers/KivPresetMetadataWriter.h"

#include "model/KivConstants.h"
#include "processor/KivOutsideFile.h"
#include "processor/KivOutsideXml.h"
#include "processor/KivTemporarySave.h"

#include <vector>

namespace KivPresetMetadataWriter
{
namespace
{
    bool isSpace (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    struct Attribute
    {
        std::string name;
        // Half-open span of the value between its quotes, with the quotes excluded: for a="xy"
        // with the opening quote at offset 5, this gives 6 and 8.
        size_t valueStart = 0, valueEnd = 0;
        char quote = '"';
    };

    struct StartTag
    {
        std::vector<Attribute> attributes;
        size_t insertAt = 0;   // just before "/>" or ">" of the root's start tag
    };

    // Finds the root element's start tag, skipping a byte-order mark, the XML declaration,
    // processing instructions, comments and white space before it.
    bool findRootStartTag (const std::string& s, StartTag& tag)
    {
        // Skips a UTF-8 byte-order mark so the scan starts at the first markup or blank.
        size_t p = (s.compare (0, 3, "\xEF\xBB\xBF") == 0) ? 3 : 0;

        for (;;)
        {
            while (p < s.size() && isSpace (s[p]))
                ++p;

            if (p >= s.size() || s[p] != '<')
                return false;

            if (s.compare (p, 2, "<?") == 0)
            {
                p = s.find ("?>", p + 2);
                if (p == std::string::npos) return false;
                p += 2;
            }
            else if (s.compare (p, 4, "<!--") == 0)
            {
                p = s.find ("-->", p + 4);
                if (p == std::string::npos) return false;
                p += 3;
            }
            else if (s.compare (p, 2, "<!") == 0)
            {
                return false;   // a document type: none of our files holds one
            }
            else
            {
                break;
            }
        }

        // Skips the root's '<' and its element name, which ends at white space, '/' or '>'.
        ++p;   // the root's '<'
        while (p < s.size() && ! isSpace (s[p]) && s[p] != '/' && s[p] != '>')
            ++p;

        for (;;)
        {
            while (p < s.size() && isSpace (s[p]))
                ++p;

            if (p >= s.size())
                return false;

            // insertAt lies before "/>" as well as before ">", so appended attributes stay inside
            // the tag both for an empty root and for a root with content.
            if (s[p] == '>' || s.compare (p, 2, "/>") == 0)
            {
                tag.insertAt = p;
                return true;
            }

            Attribute a;
            const auto nameStart = p;
            while (p < s.size() && ! isSpace (s[p]) && s[p] != '=' && s[p] != '>' && s[p] != '/')
                ++p;
            a.name = s.substr (nameStart, p - nameStart);

            while (p < s.size() && isSpace (s[p]))
                ++p;
            // An attribute with an empty name or without '=' makes the whole search fail, so such
            // a root is never edited.
            if (p >= s.size() || s[p] != '=' || a.name.empty())
                return false;
            ++p;
            while (p < s.size() && isSpace (s[p]))
                ++p;
            if (p >= s.size() || (s[p] != '"' && s[p] != '\''))
                return false;

            a.quote = s[p++];
            a.valueStart = p;
            // The value ends at the next quote of the same kind, so the other kind of quote may
            // appear inside it.
            p = s.find (a.quote, p);
            if (p == std::string::npos)
                return false;
            a.valueEnd = p++;
            tag.attributes.push_back (a);
        }
    }

    // Escapes a value for an attribute quoted with `quote`; line breaks and tabs as character
    // references, so they survive the parser's attribute-value normalisation.
    std::string escape (const juce::String& value, char quote)
    {
        std::string out;

        // Walks UTF-8 bytes; bytes of multi-byte characters are 128 or above and are copied
        // unchanged.
        for (const auto* c = value.toRawUTF8(); *c != 0; ++c)
        {
            const auto ch = (unsigned char) *c;

            switch (ch)
            {
                case '&':  out += "&amp;"; break;
                case '<':  out += "&lt;"; break;
                case '>':  out += "&gt;"; break;
                // Only the quote that delimits the value needs a reference; the other one is
                // written as it is.
                case '"':  out += quote == '"' ? "&quot;" : "\""; break;
                case '\'': out += quote == '\'' ? "&apos;" : "'"; break;
                default:
                    // Other control bytes become decimal references, so a line break (10) is
                    // written as "&#10;".
                    if (ch < 32)
                        out += "&#" + std::to_string ((int) ch) + ";";
                    else
                        out += (char) ch;
            }
        }

        return out;
    }
}

juce::String normaliseTags (const juce::String& typed)
{
    // Turns "drum,kick" into "drum kick" before splitting on blanks.
    const auto text = typed.replace (",", " ").replace (";", " ").trim();

    if (text.isEmpty())
        return {};

    juce::StringArray tokens, kept;
    tokens.addTokens (text, " ", {});

    for (auto token : tokens)
    {
        token = token.trim();

        // The second argument makes the duplicate check ignore case, so the first spelling seen is
        // the one kept.
        if (token.isNotEmpty() && ! kept.contains (token, true))
            kept.add (token);
    }

    return kept.joinIntoString (" ");
}

juce::Result applyToText (std::string& bytes, const Changes& changes)
{
    StartTag tag;

    if (! findRootStartTag (bytes, tag))
        return juce::Result::fail ("The preset's root element could not be found");

    struct Edit { size_t start, end; std::string text; };
    std::vector<Edit> edits;
    std::string appended;

    const std::pair<const juce::String*, const std::optional<juce::String>*> fields[] = {
        { &KivConstants::PresetMetadata::author, &changes.author },
        { &KivConstants::PresetMetadata::soundBank, &changes.soundbank },
        { &KivConstants::PresetMetadata::tags, &changes.tags },
        { &KivConstants::PresetMetadata::description, &changes.description } };

    for (const auto& [name, value] : fields)
    {
        // An unset optional leaves its attribute untouched, whether the attribute exists or not.
        if (! value->has_value())
            continue;

        const auto key = name->toStdString();
        const Attribute* existing = nullptr;

        // When the name occurs more than once in the tag, only the first occurrence is edited.
        for (const auto& a : tag.attributes)
            if (a.name == key) { existing = &a; break; }

        if (existing != nullptr)
            edits.push_back ({ existing->valueStart, existing->valueEnd, escape (**value, existing->quote) });
        else
            appended += " " + key + "=\"" + escape (**value, '"') + "\"";
    }

    std::string result = bytes;

    // The insertion point follows every value span, so inserting there first does not move any
    // recorded offset.
    if (! appended.empty())
        result.insert (tag.insertAt, appended);

    // Every existing value lies before insertAt: replace from the back so offsets stay valid.
    std::sort (edits.begin(), edits.end(), [] (const Edit& a, const Edit& b) { return a.start > b.start; });

    for (const auto& e : edits)
        result.replace (e.start, e.end - e.start, e.text);

    // The edited text is parsed again, so a scan that went wrong never reaches the caller.
    const auto parsed = KivOutsideXml::parse (result.data(), result.size());

    if (parsed.root == nullptr)
        return juce::Result::fail ("The preset could not be changed safely");

    // Compares the parsed (unescaped) value with the requested one; any difference rejects the
    // edit.
    for (const auto& [name, value] : fields)
        if (value->has_value() && parsed.root->getStringAttribute (*name) != **value)
            return juce::Result::fail ("The preset could not be changed safely");

    // bytes changes only here, after every check has passed.
    bytes = std::move (result);
    return juce::Result::ok();
}

juce::Result applyToFile (const juce::File& file, const Changes& changes)
{
    juce::MemoryBlock block;

    if (const auto read = KivOutsideFile::read (file, block); read.failed())
        return read;

    // A file that does not parse fails with the parser's own message, or with a generic one when
    // the parser gives no error but finds no root.
    if (const auto parsed = KivOutsideXml::parse ((const char*) block.getData(), block.getSize()); parsed.root == nullptr)
        return juce::Result::fail (parsed.result.failed() ? parsed.result.getErrorMessage() : juce::String ("It is not a preset document"));

    std::string bytes ((const char*) block.getData(), block.getSize());

    if (const auto applied = applyToText (bytes, changes); applied.failed())
        return applied;

    // saveStream reports through this which stage failed, and the message below is chosen from it.
    auto failedStep = KivTemporarySave::Step::write;
    const auto saved = KivTemporarySave::saveStream (file, [&bytes] (juce::OutputStream& out)
    {
        return out.write (bytes.data(), bytes.size());
    }, &failedStep);

    if (saved.failed())
        return juce::Result::fail ((failedStep == KivTemporarySave::Step::replace ? "It could not be replaced: " : "It could not be written: ")
                                   + saved.getErrorMessage());

    return juce::Result::ok();
}
}
