#include "model/KivStringHash.h"
#include "model/KivUniqueStrings.h"
#include "model/samples/KivLoadRefusals.h"
#include "model/samples/KivNamedSamples.h"

#include <gtest/gtest.h>

namespace
{
    // A name as the file system hands it over, bytes and all (see KivSampleContainerTest).
    juce::String rawName (const std::string& bytes)
    {
        return juce::String (juce::CharPointer_UTF8 (bytes.c_str()));
    }

    // Pairs of paths that differ only in a Latin-1 byte (e acute, u grave), which JUCE's equality
    // decodes alike: two files each.
    constexpr int pairs = 1000;

    juce::String acute (int n) { return rawName ("/pack/caf\xe9 " + std::to_string (n) + ".wav"); }
    juce::String grave (int n) { return rawName ("/pack/caf\xf9 " + std::to_string (n) + ".wav"); }
}

TEST (KivStringHash, EqualIsByteForByteAndAgreesWithTheHash)
{
    ASSERT_TRUE (acute (0) == grave (0)) << "JUCE no longer decodes them alike: the fixture shows nothing";

    const KivStringHash hash;
    const KivStringHash::Equal equal;
    EXPECT_FALSE (equal (acute (0), grave (0)));
    EXPECT_TRUE (equal (acute (0), rawName ("/pack/caf\xe9 0.wav")));
    EXPECT_EQ (hash (acute (0)), hash (rawName ("/pack/caf\xe9 0.wav")));

    // Unicode in two spellings is two byte sequences too, as it is two names on disk.
    EXPECT_FALSE (equal (juce::String (juce::CharPointer_UTF8 ("/caf\xc3\xa9")), juce::String (juce::CharPointer_UTF8 ("/cafe\xcc\x81"))));
}

// The sets a kit load keeps of its paths count each of two such files: the files of the run, the
// files a kit names, the decoder's reason of each.
TEST (KivStringHash, TheKitLoadsSetsCountNamesThatDifferOnlyInBytesThatAreNotUtf8Apart)
{
    KivUniqueStrings unique;
    KivNamedSamples named;
    int lostByUnique = 0, lostByNamed = 0;

    for (int n = 0; n < pairs; ++n)
    {
        lostByUnique += unique.add (acute (n)) && unique.add (grave (n)) ? 0 : 1;
        lostByNamed += named.addOpened (acute (n)) && named.addOpened (grave (n)) ? 0 : 1;
    }

    EXPECT_EQ (lostByUnique, 0);
    EXPECT_EQ (lostByNamed, 0);
    EXPECT_FALSE (unique.add (acute (3)));
    EXPECT_FALSE (named.addOpened (grave (3)));

    KivLoadRefusals refusals;
    refusals.begin();
    refusals.named (named);

    for (int n = 0; n < pairs; ++n)
    {
        refusals.failedToDecode (acute (n), "it holds no audio");
        refusals.failedToDecode (grave (n), "its header is damaged");
    }

    const auto told = refusals.end().unreadable;
    ASSERT_EQ (told.size(), 2 * pairs);
    int wrongReason = 0;

    for (int n = 0; n < pairs; ++n)
        wrongReason += told[2 * n].endsWith ("(it holds no audio).") && told[2 * n + 1].endsWith ("(its header is damaged).") ? 0 : 1;

    EXPECT_EQ (wrongReason, 0);
}
