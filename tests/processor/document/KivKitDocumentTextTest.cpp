/*
 * Checks how the kit document is written as text. The first test covers how a double set as an
 * element attribute is spelled. The second builds a small kivbeat tree and expects
 * KivKitDocumentText::toText and writeTo to produce the same string, so the two ways of getting
 * the text must stay in step.
 */
#include "processor/document/KivKitDocumentText.h"

#include <gtest/gtest.h>

namespace
{
    // How a number attribute of the kit document is spelled: integral values with one decimal,
    // very large and very small ones in exponent form, all others with every digit of their
    // double value and without trailing zeros.
    struct NumberCase
    {
        double value;
        const char* text;
    };

    TEST (KitDocumentNumbers, AreWrittenInTheDocumentsNumberFormat)
    {
        // The cases bracket the switch to exponent form: 100000.5 and 0.00002 stay plain, while
        // 1.0e6 and 1.0e-5 switch. A float widened to double shows at most 16 significant digits,
        // so 0.2f reads 0.2000000029802322, while 12345.678f ends exactly at 12345.677734375.
        const NumberCase cases[] = {
            { 0.0, "0.0" },
            { 36.0, "36.0" },
            { -12.0, "-12.0" },
            { 0.5, "0.5" },
            { -0.25, "-0.25" },
            { (double) 0.2f, "0.2000000029802322" },
            { (double) 3.14159f, "3.141590118408203" },
            { (double) 12345.678f, "12345.677734375" },
            { 100000.5, "100000.5" },
            { 0.00002, "0.00002" },
            { 1.0e6, "1.0e6" },
            { 1234567.0, "1.234567e6" },
            { -2.5e7, "-2.5e7" },
            { 1.0e-5, "1.0e-5" },
            { 1.5e-6, "1.5e-6" },
        };

        for (const auto& c : cases)
        {
            juce::XmlElement element ("e");
            element.setAttribute ("v", c.value);
            // Streaming the value into the failure message names the case that failed.
            EXPECT_EQ (element.getStringAttribute ("v"), c.text) << c.value;
        }
    }

    TEST (KitDocumentText, HasDeclarationCrLfIndentationAndWrapsStartTagsAfterSixtyCharacters)
    {
        juce::XmlElement root ("kivbeat");
        root.setAttribute ("version", 13);
        root.setAttribute ("path", "");
        root.setAttribute ("name", "Default");
        root.setAttribute ("volume", 0.75);
        root.setAttribute ("panelmode", 0);   // the line holds 50 characters before this one
        root.setAttribute ("performance00", 0.5);

        auto* pads = root.createNewChildElement ("pads");
        auto* pad = pads->createNewChildElement ("pad");
        pad->setAttribute ("version", 13);
        pad->setAttribute ("activemappings", 1);
        pad->setAttribute ("colour", -5365742);
        pad->setAttribute ("name", "Kick");
        pad->setAttribute ("midikey", 36.0);
        root.createNewChildElement ("midimap");

        // Wrapped lines are indented by nine spaces, the width of "<kivbeat " and of "    <pad ",
        // so wrapped attributes line up under the first one. Every line ends in CRLF, including
        // the blank one after the declaration.
        const juce::String expected =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
            "\r\n"
            "<kivbeat version=\"13\" path=\"\" name=\"Default\" volume=\"0.75\" panelmode=\"0\"\r\n"
            "         performance00=\"0.5\">\r\n"
            "  <pads>\r\n"
            "    <pad version=\"13\" activemappings=\"1\" colour=\"-5365742\" name=\"Kick\"\r\n"
            "         midikey=\"36.0\"/>\r\n"
            "  </pads>\r\n"
            "  <midimap/>\r\n"
            "</kivbeat>\r\n";

        EXPECT_EQ (KivKitDocumentText::toText (root), expected);

        // The stream must receive byte for byte what toText returns.
        juce::MemoryOutputStream stream;
        KivKitDocumentText::writeTo (root, stream);
        EXPECT_EQ (stream.toUTF8(), expected);
    }
}
