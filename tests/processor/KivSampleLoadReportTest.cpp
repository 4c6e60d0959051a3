// A sample the user chose that passes every look before the change but still fails to load (a
// scrambled file that does not decipher): the user is told which file and why. A kit load's
// unreadable samples are not told one by one.

#include "model/KivSampler.h"
#include "model/samples/KivSampleFileCheck.h"
#include "support/KivCoreRig.h"

#include <gtest/gtest.h>

namespace loadreport
{
    std::vector<KivUserMessage> waitForMessages (KivCore& core)
    {
        std::vector<KivUserMessage> all;
        KivTestWait::until ([&]
        {
            auto more = core.takeUserMessages();
            all.insert (all.end(), more.begin(), more.end());
            return ! all.empty();
        });
        return all;
    }
}

TEST (KivSampleLoadReport, AChosenSampleThatFailsToDecodeIsToldAndAKitsIsNot)
{
    KivCoreRig rig;
    auto& core = *rig.core;
    const auto scrambled = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("garbled.kivwav");
    ASSERT_TRUE (scrambled.replaceWithText (juce::String::repeatedString ("no cipher here ", 100)));
    ASSERT_TRUE (KivSampleFileCheck::check (scrambled.getFullPathName()).wasOk()) << "only a decode can tell";

    // Loaded the way a kit loads its samples: the mapping shows the failure, no message.
    core.getParams().setSamplePath (2, 0, scrambled.getFullPathName(), false, true, false, true);
    ASSERT_TRUE (KivTestWait::until ([&]
    {
        const juce::ScopedLock sl (core.getSampler().getLock());
        const auto* sample = core.getSampler().getMapping (2, 0).loadedSample.load();
        return sample != nullptr && sample->errorText.isNotEmpty();
    }));
    EXPECT_TRUE (core.takeUserMessages().empty());

    // Chosen by the user (a drop, a chosen file): told.
    core.getParams().assignSampleToMapping (3, 0, scrambled.getFullPathName());
    const auto messages = loadreport::waitForMessages (core);
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_EQ (messages[0].title, "KIV-Beat: Sample not loaded");
    EXPECT_EQ (messages[0].text, "Failed to read file: " + scrambled.getFullPathName()
                                 + " (no decoder can read it: it is not a scrambled sample that this installation can decipher, or it is damaged).")
        << "the decoder's reason, as a kit load tells it";
}
