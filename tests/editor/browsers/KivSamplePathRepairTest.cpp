// The missing-samples panel's repair takes only the mappings whose path is the missing one byte for
// byte. Names that are not UTF-8 reach the kit by no way a user has (they are refused, see
// KivFileNameText), but JUCE's equality decodes raw bytes leniently: "caf\xe9 0.wav" and
// "caf\xf9 0.wav" (e acute, u grave) compare equal. So the repair's comparison must not depend
// on what reaches the kit. The paths are put on the mappings directly here.
#include "editor/browsers/KivSamplePathRepair.h"
#include "model/KivSampler.h"
#include "model/params/Params.h"
#include "support/KivCoreRig.h"

#include <gtest/gtest.h>

#include <string>

TEST (KivSamplePathRepair, ARepairRepointsOnlyTheMappingsWhosePathIsTheMissingOneByteForByte)
{
    const auto pathOfBytes = [] (const std::string& bytes) { return juce::String::fromUTF8 (bytes.data(), (int) bytes.size()); };
    const auto missing = pathOfBytes ("/music/caf\xe9 0.wav");
    const auto present = pathOfBytes ("/music/caf\xf9 0.wav");
    ASSERT_TRUE (missing == present) << "the fixture needs two paths JUCE's equality takes for one";

    KivCoreRig rig;
    auto& sampler = rig.core->getSampler();
    {
        const juce::ScopedLock sl (sampler.getLock());
        sampler.getMapping (0, 0).path = missing;
        sampler.getMapping (2, 3).path = missing;
        sampler.getMapping (1, 0).path = present;
    }

    KivSamplePathRepair::repoint (sampler, rig.core->getParams(), missing, "/music/found/cafe 0.wav");

    auto& params = rig.core->getParams();
    EXPECT_EQ (params.getRequestedSamplePath (0, 0), "/music/found/cafe 0.wav");
    EXPECT_EQ (params.getRequestedSamplePath (2, 3), "/music/found/cafe 0.wav");
    EXPECT_TRUE (params.getRequestedSamplePath (1, 0).isEmpty()) << "the pad on the present file keeps it";
}
