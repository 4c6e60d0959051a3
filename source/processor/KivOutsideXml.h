#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/*  The one way XML from outside (plug-in states, presets, pad files, the settings file, the old
    preset a save replaces) becomes an element tree.

    JUCE's parser is recursive, so a few tens of thousands of nested elements overflow the stack;
    given a file it opens whatever a DTD names (a FIFO blocks, /dev/zero never ends); and its entity
    expansion has no bound. So the text is first checked as strict UTF-8 (KivUtf8), then scanned
    once for its nesting depth and for a document type declaration, which none of our files ever
    holds, and only then parsed, from the text in memory, so that no other file is ever opened.

    Any thread; takes no lock. */
class KivOutsideXml
{
public:
    /** Deepest nesting accepted: kit documents nest seven levels, settings a few more. */
    static constexpr int maxDepth = 256;

    struct Parsed
    {
        std::unique_ptr<juce::XmlElement> root;
        juce::Result result = juce::Result::ok();   // why there is no root, in words for the user
    };

    /** Parses UTF-8 bytes (a leading byte-order mark allowed). */
    static Parsed parse (const char* bytes, size_t numBytes);

    /** Reads the file with KivOutsideFile (a regular file only, size-capped) and parses it. */
    static Parsed readFile (const juce::File& file);

    /** Empty when the text nests no deeper than maxDepth, declares no document type and holds no
        zero byte, else why not. Linear in the text. */
    static juce::String checkStructure (const char* bytes, size_t numBytes);
};
