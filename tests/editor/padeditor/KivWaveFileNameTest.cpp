// The sample name line: the neighbour of a sample in its folder (natural order without case,
// wrapping, files outside the pattern, empty folders) and the arrows stepping the mapping's sample.
#include "editor/padeditor/KivFittedFileName.h"
#include "support/KivSampleViewsFixture.h"
#include "support/StrayByteNames.h"

#include <gtest/gtest.h>

namespace
{
    struct Folder
    {
        explicit Folder (const juce::StringArray& names)
        {
            dir.deleteRecursively();
            dir.createDirectory();
            for (const auto& name : names)
                dir.getChildFile (name).replaceWithText ("not decoded here");
        }
        ~Folder() { dir.deleteRecursively(); }

        juce::String path (const juce::String& name) const { return dir.getChildFile (name).getFullPathName(); }
        juce::String neighbour (const juce::String& name, int offset) const
        {
            return juce::File (KivWaveFileNameComponent::getNeighbourSampleFile (path (name), offset)).getFileName();
        }

        juce::File dir { juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("kiv-stepping", "", false) };
    };
}

TEST (KivWaveFileName, StepsInNaturalOrderIgnoringCaseAndWraps)
{
    Folder folder ({ "kick 2.wav", "kick 10.wav", "Kick 1.wav", "SNARE.WAV", "notes.txt", "zz.aif" });

    struct Case { const char* from; int offset; const char* to; };
    const Case cases[] = {
        { "Kick 1.wav", 1, "kick 2.wav" },
        { "kick 2.wav", 1, "kick 10.wav" },
        { "kick 10.wav", 1, "SNARE.WAV" },
        { "zz.aif", 1, "Kick 1.wav" },        // wraps
        { "Kick 1.wav", -1, "zz.aif" },
        { "Kick 1.wav", 5, "Kick 1.wav" },    // the whole list round
        { "Kick 1.wav", 32768, "SNARE.WAV" }, // the shuffle's largest offset
        { "notes.txt", 1, "Kick 1.wav" },     // outside the pattern: the first ...
        { "notes.txt", -1, "zz.aif" },        // ... or the last
    };

    for (const auto& c : cases)
        EXPECT_EQ (folder.neighbour (c.from, c.offset), c.to) << c.from << " " << c.offset;

    EXPECT_EQ (KivWaveFileNameComponent::getNeighbourSampleFile ({}, 1), "");
    EXPECT_EQ (KivWaveFileNameComponent::getNeighbourSampleFile (folder.dir.getFullPathName(), 1), "") << "a folder";
    EXPECT_EQ (KivWaveFileNameComponent::getNeighbourSampleFile (folder.path ("gone.wav"), 1), "");
}

TEST (KivWaveFileName, ALoneSampleStepsToItselfAndAFolderWithoutSamplesToNothing)
{
    Folder lone ({ "only.flac", "readme.txt" });
    EXPECT_EQ (lone.neighbour ("only.flac", 1), "only.flac");
    EXPECT_EQ (lone.neighbour ("only.flac", -1), "only.flac");
    EXPECT_EQ (lone.neighbour ("readme.txt", 1), "only.flac");

    Folder none ({ "readme.txt" });
    EXPECT_EQ (KivWaveFileNameComponent::getNeighbourSampleFile (none.path ("readme.txt"), 1), "");
}

TEST (KivWaveFileName, EachArrowPressStepsTheMappingOnce)
{
    Folder folder ({ "Kick 1.wav", "kick 2.wav", "kick 10.wav" });
    KivSampleViewsFixture f;
    f.show();
    auto& line = f.fileName;
    line.setSample (folder.path ("kick 2.wav"), 1, 3);
    EXPECT_EQ (line.getShownName(), "kick 2.wav");

    f.input->press (line.previous);
    EXPECT_EQ (line.getShownName(), "Kick 1.wav") << "the press steps";
    EXPECT_EQ (f.core->getSamplePath (3, 1), folder.path ("Kick 1.wav")) << "into the shown pad and mapping";
    f.input->release (line.previous);
    EXPECT_EQ (line.getShownName(), "Kick 1.wav") << "the release does nothing";

    f.input->click (line.next);
    f.input->click (line.next);
    EXPECT_EQ (f.core->getSamplePath (3, 1), folder.path ("kick 10.wav"));

    // A step in a folder without samples empties the line and leaves the mapping's sample.
    Folder none ({ "readme.txt" });
    line.setSample (none.path ("readme.txt"), 1, 3);
    f.input->click (line.next);
    EXPECT_EQ (line.getShownName(), "");
    EXPECT_EQ (f.core->getSamplePath (3, 1), folder.path ("kick 10.wav"));

    // A missing sample steps from mapping 0's loaded sample (none here): nothing happens.
    line.setSample ("/no/such/file.wav", 1, 3);
    f.input->click (line.next);
    EXPECT_EQ (line.getPath(), "/no/such/file.wav");
}

// A name longer than the line is drawn on one line inside the box between the arrows: nothing of
// it under the arrows or beyond them, its start and its extension shown around an ellipsis.
TEST (KivWaveFileName, ALongNameStaysInsideItsBoxAndKeepsItsExtension)
{
    KivSampleViewsFixture f;
    f.show();
    auto& line = f.fileName;
    const auto empty = KivEditorTestRig::snapshot (line);
    const auto h = line.getHeight(), w = line.getWidth();

    struct Case { const char* name; const char* starts; const char* ends; };
    const Case cases[] = {
        { "Kick 1.wav", "Kick 1.wav", "Kick 1.wav" },
        { "A very long sample name recorded at the session of the big room with all microphones open 01.wav", "A very", "open 01.wav" },
        { "NoSpacesAtAllInThisVeryLongSampleNameThatJustGoesOnAndOnAndOnAndOnAndOnAndOnAndOn.flac", "NoSpaces", "OnAndOn.flac" },
        { "short.averyveryveryveryveryveryveryveryveryveryveryveryveryveryverylongextension", "", "extension" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        line.setSample ("/samples/" + juce::String (c.name), 0, 0);
        const auto drawn = line.getDrawnName();
        EXPECT_TRUE (drawn.startsWith (c.starts)) << drawn;
        EXPECT_TRUE (drawn.endsWith (c.ends)) << drawn;
        EXPECT_EQ (drawn.contains (KivFittedFileName::ellipsis), drawn != juce::String (c.name)) << drawn;

        // What the name adds to the picture lies inside the box, on the line's middle.
        const auto picture = KivEditorTestRig::snapshot (line);
        int inside = 0, outside = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (picture.getPixelAt (x, y) != empty.getPixelAt (x, y))
                    ++(x >= h && x < w - h ? inside : outside);

        EXPECT_GT (inside, 50);
        EXPECT_EQ (outside, 0);
    }
}

// A folder holding names that are not UTF-8 beside the samples (JUCE's listing of it wrote past its
// block): the arrows step over such names, which no kit can keep, from sample to sample.
TEST (KivWaveFileName, TheArrowsStepOverNamesThatAreNotUtf8)
{
    Folder folder ({ "Kick 1.wav", "kick 2.wav" });

    for (const auto& name : StrayByteNames::names())
        ASSERT_TRUE (StrayByteNames::write (folder.dir, name, juce::MemoryBlock ("x", 1))) << name;

    ASSERT_TRUE (StrayByteNames::makeFolder (folder.dir, "D\xe9mo kit"));

    for (int offset : { -3, -1, 1, 2, 5 })
        EXPECT_TRUE (folder.neighbour ("kick 2.wav", offset) == "Kick 1.wav" || folder.neighbour ("kick 2.wav", offset) == "kick 2.wav")
            << offset << ": " << folder.neighbour ("kick 2.wav", offset);

    KivSampleViewsFixture f;
    f.show();
    auto& line = f.fileName;
    line.setSample (folder.path ("Kick 1.wav"), 1, 3);

    for (const auto* expected : { "kick 2.wav", "Kick 1.wav", "kick 2.wav" })
    {
        f.input->click (line.next);
        EXPECT_EQ (line.getShownName(), expected);
        EXPECT_EQ (f.core->getSamplePath (3, 1), folder.path (expected));
    }

    f.input->click (line.previous);
    EXPECT_EQ (f.core->getSamplePath (3, 1), folder.path ("Kick 1.wav"));
}
