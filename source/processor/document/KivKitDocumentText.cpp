#include "processor/document/KivKitDocumentText.h"

juce::XmlElement::TextFormat KivKitDocumentText::format()
{
    // Spelled out rather than left to the library's defaults, which another JUCE version may
    // change: the stored bytes are part of the file format.
    juce::XmlElement::TextFormat textFormat;
    textFormat.dtd = {};
    textFormat.customHeader = {};
    textFormat.customEncoding = {};
    textFormat.addDefaultHeader = true;
    textFormat.lineWrapLength = 60;
    textFormat.newLineChars = "\r\n";
    return textFormat;
}

juce::String KivKitDocumentText::toText (const juce::XmlElement& document)
{
    return document.toString (format());
}

void KivKitDocumentText::writeTo (const juce::XmlElement& document, juce::OutputStream& output)
{
    document.writeTo (output, format());
}
