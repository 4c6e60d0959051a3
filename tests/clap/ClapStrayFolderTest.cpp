#include "clap/ClapTestInstance.h"
#include "support/KivByteTree.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

// The CLAP module installed in a folder whose name is not UTF-8 ("\xC0bc long folder name") and
// opened from there by its bytes, as a CLAP host that scans that folder opens it: the module's JUCE
// built its own path from dladdr with the overrunning construction and the host died at the first
// instance. It must load, play and keep its state, and do without that folder: nothing written in
// it, nothing made under another spelling of its name (listed by bytes).
class ClapStrayFolderTest : public ::testing::Test
{
protected:
    static inline const std::string folderName = "\xC0" "bc long folder name";

    void SetUp() override
    {
        parent = KivByteTree::makeTemporaryFolder ("kivbeat-clap-folder-");
        ASSERT_FALSE (parent.empty());
        folder = parent + "/" + folderName;
        ASSERT_EQ (::mkdir (folder.c_str(), 0755), 0);
        ASSERT_TRUE (KivByteTree::copy (ClapTestModule::builtModulePath(), folder + "/KIV-Beat.clap"));
    }

    void TearDown() override
    {
        // The module goes before its file: clap_entry.deinit, then dlclose.
        instances.clear();
        module.reset();
        KivByteTree::remove (parent);
    }

    ClapTestInstance& newInstance()
    {
        instances.push_back (std::make_unique<ClapTestInstance> (*module, host));
        return *instances.back();
    }

    // A 64-frame click, full scale at its first frame, in the test's own HOME (UTF-8).
    static juce::File writeClick()
    {
        const auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("click.wav");
        juce::AudioBuffer<float> audio (1, 64);
        audio.clear();
        audio.setSample (0, 0, 1.0f);
        juce::WavAudioFormat wav;
        auto stream = file.createOutputStream();
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), 48000.0, 1, 24, {}, 0));

        if (writer == nullptr)
            return {};

        stream.release();
        return writer->writeFromAudioSampleBuffer (audio, 0, 64) ? file : juce::File();
    }

    static bool soundsOnTheFirstOutput (ClapTestInstance& instance)
    {
        ClapTestInputEvents note;
        note.noteOn (0, 36, 1.0).noteOff (64, 36);
        ClapTestOutputEvents out;
        instance.process (128, note, out);
        const auto& left = instance.output (0, 0);
        return std::any_of (left.begin(), left.begin() + 128, [] (float s) { return s != 0.0f; });
    }

    std::string parent, folder;
    ClapTestHost host;
    std::unique_ptr<ClapTestModule> module;
    std::vector<std::unique_ptr<ClapTestInstance>> instances;
};

TEST_F (ClapStrayFolderTest, LoadsPlaysAndKeepsItsStateAndWritesNothingUnderAnotherSpelling)
{
    const auto sample = writeClick();
    ASSERT_TRUE (sample.existsAsFile());
    const auto before = KivByteTree::pathsUnder (parent);

    module = std::make_unique<ClapTestModule> (folder + "/KIV-Beat.clap");
    ASSERT_TRUE (module->isLoaded()) << module->loadError();
    auto& instance = newInstance();
    ASSERT_TRUE (instance.isReady());
    ASSERT_TRUE (instance.start (48000.0, 512));

    // The host restores a kit whose first pad plays the click.
    std::vector<char> state;
    ASSERT_TRUE (instance.saveState (state));
    auto kit = juce::AudioProcessor::getXmlFromBinary (state.data(), (int) state.size());
    ASSERT_NE (kit, nullptr);
    auto* pads = kit->getChildByName ("pads");
    auto* mappings = pads != nullptr && pads->getChildElement (0) != nullptr ? pads->getChildElement (0)->getChildByName ("mappings") : nullptr;
    ASSERT_TRUE (mappings != nullptr && mappings->getChildElement (0) != nullptr);
    mappings->getChildElement (0)->setAttribute ("path", sample.getFullPathName());
    juce::MemoryBlock edited;
    juce::AudioProcessor::copyXmlToBinary (*kit, edited);
    const auto* bytes = static_cast<const char*> (edited.getData());
    ASSERT_TRUE (instance.loadState ({ bytes, bytes + edited.getSize() }));
    EXPECT_TRUE (host.pumpUntil ([&] { return soundsOnTheFirstOutput (instance); })) << "the kit did not play";

    // The state round-trips through a second instance.
    std::vector<char> saved, again;
    ASSERT_TRUE (instance.saveState (saved));
    ASSERT_NE (std::string (saved.begin(), saved.end()).find ("click.wav"), std::string::npos);
    auto& restored = newInstance();
    ASSERT_TRUE (restored.isReady());
    ASSERT_TRUE (restored.loadState (saved));
    ASSERT_TRUE (restored.saveState (again));
    EXPECT_EQ (again, saved) << "the state did not round-trip";

    // Every instance and the module gone (the settings are written as the last instance goes).
    instances.clear();
    module.reset();
    EXPECT_EQ (KivByteTree::pathsUnder (parent), before) << "written in or beside the folder";

    const std::string tail = "bc long folder name";

    for (const auto& path : KivByteTree::pathsUnder (std::getenv ("HOME")))
    {
        const auto name = path.substr (path.find_last_of ('/') + 1);
        EXPECT_FALSE (name.size() >= tail.size() && name.compare (name.size() - tail.size(), tail.size(), tail) == 0)
            << "made under another spelling: " << ::testing::PrintToString (path);
    }
}
