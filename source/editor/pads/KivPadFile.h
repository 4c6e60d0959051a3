#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/*  Pad documents as text: a pad file, the clipboard after "copy", a pad file dropped on a pad.

    Only a document whose root element is `pad` becomes a pad: a kit renamed as a pad file, or
    any other XML that happens to be on the clipboard, would otherwise reset the pad to its
    defaults and lose it. The text is size-capped and parsed from memory (no DTD, no external
    entity, no file named by the text is opened). Any thread; takes no lock. */
class KivPadFile
{
public:
    /** A pad document is a few kB; a few MB leaves room for every slice filled in. */
    static constexpr juce::int64 maxBytes = (juce::int64) 4 * 1024 * 1024;

    /** ".kivbeatpad": the kit extension stem followed by "pad". */
    static juce::String extension();

    struct Read
    {
        std::unique_ptr<juce::XmlElement> pad;   // null: nothing to load
        juce::String error;                      // why, in words for the user; empty when read
    };

    /** Parses text (the clipboard). */
    static Read fromText (const juce::String& text);

    /** Reads a regular file (links resolved, size-capped) and parses it. */
    static Read fromFile (const juce::File& file);

    /** The text written to files and the clipboard: XML declaration, lines wrapped at 60,
        CRLF line ends. */
    static juce::String toText (const juce::XmlElement& pad);

private:
    static Read fromBytes (const char* bytes, size_t numBytes);
};
