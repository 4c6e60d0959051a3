// Sample packs unpacked from old archives have Latin-1 names, which are not UTF-8. JUCE reaches a
// file by the UTF-8 of its path and the kit document is UTF-8, so no kit can keep such a name: a
// file so named is listed (its name escaped, see KivFileNameBytes) and refused when it is put on a
// pad, with a message that names it readably and asks for it to be renamed, and the pad keeps what
// it played. Files are made on disk byte for byte and found through JUCE's own listing of their
// folder, as the sample browser and the file dialogs find them.

#include "model/KivFileNameBytes.h"
#include "model/samples/KivSampleFileCheck.h"
#include "processor/KivOutsideFile.h"
#include "support/KivCoreRig.h"
#include "support/StrayByteNames.h"

#include <gtest/gtest.h>

namespace nonutf8
{
    constexpr int frames = 4800;

    juce::MemoryBlock wavOf (float level)
    {
        juce::MemoryBlock block;
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::MemoryOutputStream (block, false),
                                                                              KivCoreRig::sampleRate, 1, 16, {}, 0));
        const auto buffer = KivAudioFixtures::makeBuffer (1, frames, [level] (int, int) { return level; });
        writer->writeFromAudioSampleBuffer (buffer, 0, frames);
        writer.reset();
        return block;
    }

    // The path of the file as JUCE's listing of its folder gives it.
    juce::String listedPath (const juce::File& folder, const std::string& name)
    {
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false))
            if (KivFileNameBytes::toBytes (file.getFileName()) == name)
                return file.getFullPathName();

        return {};
    }

    juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }

    struct Case
    {
        std::string name;
        float level;
        const char* shown;
    };

    const Case strayCases[] {
        { "caf\xe9 noir.wav", 0.5f, "caf\xc3\xa9 noir.wav" },
        { "caf\xf9 noir.wav", -0.5f, "caf\xc3\xb9 noir.wav" },
        { "\xe0 la carte kick 01.wav", 0.25f, "\xc3\xa0 la carte kick 01.wav" } };
}

TEST (KivNonUtf8SamplePaths, EachNameIsRefusedWithItsNoticeAndThePadsKeepTheirOwnAudioThroughSaveAndRestore)
{
    using namespace nonutf8;
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Old pack");
    ASSERT_TRUE (folder.createDirectory());

    for (const auto& c : strayCases)
        ASSERT_TRUE (StrayByteNames::write (folder, c.name, wavOf (c.level)));

    // The UTF-8 spelling of the first name beside it: a different file, which must stay apart.
    const auto utf8Twin = folder.getChildFile (utf8 ("caf\xc3\xa9 noir.wav"));
    ASSERT_TRUE (utf8Twin.replaceWithData (wavOf (-0.25f).getData(), wavOf (-0.25f).getSize()));

    KivCoreRig rig;
    const float before[] { 0.1f, -0.1f, 0.2f };

    for (int pad = 0; pad < 3; ++pad)
        rig.loadSample (pad, 0, rig.writeSample ("pad " + juce::String (pad), std::vector<float> ((size_t) frames, before[pad])));

    for (int pad = 0; pad < 3; ++pad)
    {
        const auto& c = strayCases[pad];
        const auto path = listedPath (folder, c.name);
        ASSERT_TRUE (path.isNotEmpty()) << c.name << " was not listed";
        EXPECT_TRUE (juce::File (path).getFileName() == KivFileNameBytes::fromBytes (c.name.data(), c.name.size()));

        // The way the browser, a drop and the pad menu put a file on a pad; and the parameter store
        // itself, which keeps no such path either.
        EXPECT_FALSE (rig.core->acceptSampleFile (path)) << c.name;
        rig.core->getParams().setSamplePath (pad, 0, path, false, true, true, true);

        const auto told = rig.core->takeUserMessages();
        ASSERT_EQ (told.size(), 1u) << c.name;
        EXPECT_EQ (told[0].title, KivSampleFileCheck::refusedTitle);
        EXPECT_TRUE (told[0].text.contains (utf8 (c.shown))) << told[0].text;
        EXPECT_TRUE (told[0].text.contains ("its name is not UTF-8 text and must be renamed to UTF-8 text")) << told[0].text;
        EXPECT_TRUE (told[0].text.contains ("The sample was left as it was.")) << told[0].text;
        EXPECT_FALSE (KivFileNameBytes::hasEscapes (told[0].text)) << "shown as its letters";
    }

    EXPECT_TRUE (rig.core->acceptSampleFile (utf8Twin.getFullPathName()));
    rig.loadSample (3, 0, utf8Twin);

    const auto check = [&] (KivCoreRig& r, const char* when)
    {
        for (int pad = 0; pad < 3; ++pad)
            EXPECT_NEAR (r.levelOfPad (pad), before[pad], 2.0e-3f) << "pad " << pad << " " << when;

        EXPECT_NEAR (r.levelOfPad (3), -0.25f, 2.0e-3f) << "the UTF-8 twin " << when;
    };

    check (rig, "after the refusals");

    juce::MemoryBlock saved;
    rig.core->getStateInformation (saved);

    KivCoreRig restored;
    restored.core->setStateInformation (saved.getData(), (int) saved.getSize());
    ASSERT_TRUE (KivTestWait::until ([&] { return ! restored.core->getSampler().hasLoadingJobs()
                                                  && restored.core->getSampler().getMapping (3, 0).loadedSample.load() != nullptr; }));
    EXPECT_TRUE (restored.core->takeUserMessages().empty()) << "nothing is missing after the restore";
    EXPECT_TRUE (restored.core->getSampler().getMapping (3, 0).path == utf8Twin.getFullPathName());
    check (restored, "after the restore");
}

// The files a kit, pad, preset or SFZ load reads, and every save's target: a path holding such a
// name is refused with the same words, and nothing is read or written under another name.
TEST (KivNonUtf8SamplePaths, OutsideFilesAndSavesRefuseSuchNamesAndWriteNothingElse)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Old kits");
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (StrayByteNames::write (folder, "D\xe9mo.kivbeat", juce::MemoryBlock ("<x/>", 4)));
    ASSERT_TRUE (StrayByteNames::makeFolder (folder, "s\xe9 tmp"));

    const auto kit = nonutf8::listedPath (folder, "D\xe9mo.kivbeat");
    ASSERT_TRUE (kit.isNotEmpty());

    juce::MemoryBlock bytes;
    const auto read = KivOutsideFile::read (juce::File (kit), bytes);
    EXPECT_TRUE (read.failed());
    EXPECT_TRUE (read.getErrorMessage().contains (nonutf8::utf8 ("D\xc3\xa9mo.kivbeat"))) << read.getErrorMessage();
    EXPECT_TRUE (read.getErrorMessage().contains ("must be renamed to UTF-8 text")) << read.getErrorMessage();

    KivCoreRig rig;
    const auto strayFolder = folder.getChildFile (KivFileNameBytes::fromBytes ("s\xe9 tmp"));
    const auto saved = rig.core->savePreset (strayFolder.getChildFile ("Kit.kivbeat").getFullPathName());
    EXPECT_TRUE (saved.failed());
    EXPECT_TRUE (saved.getErrorMessage().contains (nonutf8::utf8 ("the name of its folder \"s\xc3\xa9 tmp\" is not UTF-8 text"))) << saved.getErrorMessage();

    rig.loadSample (0, 0, rig.writeSample ("kick", std::vector<float> ((size_t) nonutf8::frames, 0.3f)));
    const auto copied = rig.core->copySamplesToDirectory (strayFolder.getFullPathName());
    EXPECT_TRUE (copied.failed());
    EXPECT_TRUE (copied.getErrorMessage().contains (nonutf8::utf8 ("Cannot write into "))) << copied.getErrorMessage();
    EXPECT_TRUE (copied.getErrorMessage().contains (nonutf8::utf8 ("s\xc3\xa9 tmp: its name is not UTF-8 text"))) << copied.getErrorMessage();

    // Nothing anywhere but what the test made: no "s\xed\xb3\xa9 tmp" twin, no copy, no kit.
    std::vector<std::string> names;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
        names.push_back (KivFileNameBytes::toBytes (entry.getFile().getRelativePathFrom (folder)));

    std::sort (names.begin(), names.end());
    EXPECT_EQ (names, (std::vector<std::string> { "D\xe9mo.kivbeat", "s\xe9 tmp" }));
}
