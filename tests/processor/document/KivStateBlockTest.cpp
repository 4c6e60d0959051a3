/*
 * Checks KivStateBlock, which packs an XML kit document into a binary block and unpacks it again.
 * The layout the tests pin down is the four magic bytes VC2!, a 32-bit little-endian byte count,
 * the document's UTF-8 text as produced by KivKitDocumentText::toText, and a trailing zero. The
 * frame helper builds such blocks by hand, so readText and read can be fed well-formed, truncated
 * and corrupt input. For anything it refuses, read returns nullptr.
 */
#include "processor/document/KivKitDocumentText.h"
#include "processor/document/KivStateBlock.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    // The name holds a non-UTF-8-ASCII character, so the length check has to count UTF-8 bytes
    // rather than characters.
    std::unique_ptr<juce::XmlElement> smallDocument()
    {
        auto root = std::make_unique<juce::XmlElement> ("kivbeat");
        root->setAttribute ("version", 13);
        root->setAttribute ("name", juce::String::fromUTF8 ("Gr\xc3\xbcn"));
        root->createNewChildElement ("pads");
        return root;
    }

    // The length is written independently of text.size(), so a caller can make it disagree with
    // the text. For example, frame ("VC2!", 10, "<kivbeat/>", true) gives 4 + 4 + 10 + 1 = 19
    // bytes.
    std::vector<juce::uint8> frame (const char* magic, juce::uint32 length, const std::string& text, bool zero)
    {
        std::vector<juce::uint8> bytes (magic, magic + 4);

        // Lowest byte first, so a length of 10 is written as 0A 00 00 00.
        for (int i = 0; i < 4; ++i)
            bytes.push_back ((juce::uint8) (length >> (8 * i)));

        bytes.insert (bytes.end(), text.begin(), text.end());

        if (zero)
            bytes.push_back (0);

        return bytes;
    }

    TEST (KivStateBlock, FramesTheDocumentTextWithMagicLengthAndZero)
    {
        const auto document = smallDocument();
        // The block starts with 21 stale bytes; the size check below shows that write replaces the
        // contents rather than appending to them.
        juce::MemoryBlock block ("left over from before", 21);

        KivStateBlock::write (*document, block);

        const auto text = KivKitDocumentText::toText (*document);
        const auto textBytes = text.getNumBytesAsUTF8();
        const auto* bytes = static_cast<const juce::uint8*> (block.getData());

        // 4 magic bytes + 4 length bytes + the text + 1 zero gives textBytes + 9.
        ASSERT_EQ (block.getSize(), textBytes + 9);
        EXPECT_EQ (std::string (reinterpret_cast<const char*> (bytes), 4), "VC2!");
        EXPECT_EQ (bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) | (bytes[7] << 24), (int) textBytes);
        EXPECT_EQ (std::string (reinterpret_cast<const char*> (bytes) + 8, textBytes), text.toStdString());
        EXPECT_EQ (bytes[block.getSize() - 1], 0);
    }

    TEST (KivStateBlock, ReadsBackWhatItWrote)
    {
        const auto document = smallDocument();
        juce::MemoryBlock block;
        KivStateBlock::write (*document, block);

        const auto restored = KivStateBlock::read (block.getData(), block.getSize());

        ASSERT_NE (restored, nullptr);
        // false makes the order of attributes count as well.
        EXPECT_TRUE (restored->isEquivalentTo (document.get(), false));
    }

    TEST (KivStateBlock, ReadsOnlyTheFramedTextUpToItsFirstZero)
    {
        // Length 12 covers the 10 text bytes plus two zeros. readText stops at the first zero, so
        // the text it returns is exactly those 10 bytes.
        auto bytes = frame ("VC2!", 12, std::string ("<a x=\"1\"/>", 10) + std::string (2, '\0'), true);
        bytes.insert (bytes.end(), { 'j', 'u', 'n', 'k' }); // a host that hands back a longer block

        const auto text = KivStateBlock::readText (bytes.data(), bytes.size());

        ASSERT_TRUE (text.has_value());
        EXPECT_EQ (*text, "<a x=\"1\"/>");
        ASSERT_NE (KivStateBlock::read (bytes.data(), bytes.size()), nullptr);
    }

    struct MalformedCase
    {
        const char* what;
        std::vector<juce::uint8> bytes;
    };

    TEST (KivStateBlock, RefusesMalformedBlocks)
    {
        const std::string xml = "<kivbeat/>";
        const auto valid = frame ("VC2!", (juce::uint32) xml.size(), xml, true);

        // A fixed seed makes the noise identical on every run.
        juce::Random random (1234);
        std::vector<juce::uint8> noise (4096);

        for (auto& b : noise)
            b = (juce::uint8) random.nextInt (256);

        // Worked cases: "length beyond the block" claims 12 bytes while only 11 follow the header.
        // "zero missing" claims 9, so the byte at offset 17 is the final '>' rather than a zero.
        const MalformedCase cases[] = {
            { "empty", {} },
            { "header only", frame ("VC2!", 0, "", false) },
            { "random bytes", noise },
            { "random text in a good frame", frame ("VC2!", 4096, std::string (noise.begin(), noise.end()), true) },
            { "wrong magic", frame ("VC3!", (juce::uint32) xml.size(), xml, true) },
            { "length zero", frame ("VC2!", 0, xml, true) },
            { "length beyond the block", frame ("VC2!", (juce::uint32) xml.size() + 2, xml, true) },
            { "length far beyond the block", frame ("VC2!", 0xffffffffu, xml, true) },
            { "zero missing, other byte there", frame ("VC2!", (juce::uint32) xml.size() - 1, xml, true) },
            { "not UTF-8", frame ("VC2!", 4, "\xc3\x28\xff\xfe", true) },
            { "overlong UTF-8", frame ("VC2!", 12, "<a x=\"\xe0\x9a\x91\"/>", true) },
            { "not XML", frame ("VC2!", 5, "hello", true) },
            { "text is only a zero", frame ("VC2!", 1, std::string (1, '\0'), true) },
        };

        ASSERT_NE (KivStateBlock::read (valid.data(), valid.size()), nullptr);

        // A block that ends right after its text (8 + n bytes) is whole without the zero.
        const auto noZero = frame ("VC2!", (juce::uint32) xml.size(), xml, false);
        EXPECT_NE (KivStateBlock::read (noZero.data(), noZero.size()), nullptr);

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            EXPECT_EQ (KivStateBlock::read (c.bytes.data(), c.bytes.size()), nullptr);
        }

        // A null pointer is refused even when a nonzero size comes with it.
        EXPECT_EQ (KivStateBlock::read (nullptr, 100), nullptr);
    }
}
