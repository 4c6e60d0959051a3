// The missing-samples panel's repair takes only the mappings whose path is the missing one byte for
// byte. Sample packs unpacked from old archives have Latin-1 names: "caf\xe9 0.wav" and
// "caf\xf9 0.wav" (e acute, u grave) are two files, which JUCE's equality decodes alike. Here the
// first is missing and the second present on another pad: a file dropped on the missing one's row
// must leave the other pad on its own file.
#include "BrowserTestSupport.h"

#include "editor/shell/KivFileUtilities.h"
#include "model/KivSampler.h"
#include "model/KivStringHash.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace browsertest;

namespace
{
    juce::String pathOfBytes (const std::string& bytes)
    {
        return juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
    }

    // A WAV of `frames` frames at a path given as bytes: written under a plain name, then renamed
    // with no JUCE string on the way.
    bool writeSampleAt (const juce::File& folder, const std::string& path, int frames)
    {
        std::vector<float> left ((size_t) frames, 0.25f), right ((size_t) frames, 0.25f);
        const auto plain = folder.getChildFile ("plain.wav");
        return writeWavFile (plain, 0, frames, left.data(), right.data(), 44100.0f).wasOk()
            && std::rename (plain.getFullPathName().toRawUTF8(), path.c_str()) == 0;
    }
}

TEST (KivSamplePathRepair, ADropRepointsOnlyTheMappingsWhosePathIsTheMissingOneByteForByte)
{
    constexpr int presentFrames = 300, foundFrames = 441;
    const auto folder = freshFolder ("latin-1 names");
    const auto base = std::string (folder.getFullPathName().toRawUTF8()) + "/";
    const auto missing = pathOfBytes (base + "caf\xe9 0.wav");
    const auto presentBytes = base + "caf\xf9 0.wav";
    const auto present = pathOfBytes (presentBytes);
    ASSERT_TRUE (writeSampleAt (folder, presentBytes, presentFrames));
    const auto found = folder.getChildFile ("found/cafe 0.wav");
    ASSERT_TRUE (found.getParentDirectory().createDirectory());
    ASSERT_TRUE (writeSampleAt (folder, found.getFullPathName().toStdString(), foundFrames));
    ASSERT_TRUE (missing == present) << "the fixture needs two paths JUCE's equality takes for one";

    KivEditorTestRig rig;
    rig.openEditor();
    auto& sampler = rig.core->getSampler();
    const auto plays = [&sampler] (int pad, const juce::String& path, int frames)
    {
        const juce::ScopedLock sl (sampler.getLock());
        const auto& mapping = sampler.getMapping (pad, 0);
        const auto* sample = mapping.loadedSample.load();
        return KivStringHash::sameBytes (mapping.path, path) && sample != nullptr && sample->getLength() == frames;
    };

    rig.core->loadFile (missing, 0, 0, false);
    rig.core->loadFile (present, 1, 0, false);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return plays (1, present, presentFrames) && ! sampler.hasLoadingJobs(); }));

    auto& panel = *rig.content().missingSamplesPanel;
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return panel.isShowing() && panel.list.rows.size() == 1; }));
    panel.list.rows[0]->filesDropped ({ found.getFullPathName() }, 0, 0);

    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return plays (0, found.getFullPathName(), foundFrames) && ! sampler.hasLoadingJobs(); }));
    EXPECT_TRUE (plays (1, present, presentFrames)) << "the pad on the present file keeps it, byte for byte";
}
