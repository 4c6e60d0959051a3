#pragma once

#include <juce_core/juce_core.h>

/*  The text form in which kit documents, pad files and the plug-in state are stored: JUCE's
    default XML text (declaration for version 1.0 and UTF-8 followed by an empty line, "\r\n"
    line ends on every platform, two spaces of indentation per level, attributes wrapped onto a
    new line once a start tag's line holds more than 60 characters, no DTD). Files travel between
    Windows and Linux machines, so the bytes must be the same everywhere. */
class KivKitDocumentText
{
public:
    static juce::XmlElement::TextFormat format();

    static juce::String toText (const juce::XmlElement& document);
    static void writeTo (const juce::XmlElement& document, juce::OutputStream& output);
};
