// Stepping from a sample to the others of its folder, shared by the sample name line, the bottom
// panel's random samples and the options menu's random kit: which files take part, their order,
// and what a path without a neighbour gives.
#include "editor/shell/KivNeighbourSampleFile.h"

#include <gtest/gtest.h>

namespace
{
    struct SampleFolder
    {
        explicit SampleFolder (const juce::StringArray& files, const juce::StringArray& folders = {})
        {
            dir.createDirectory();

            for (const auto& name : files)
                dir.getChildFile (name).replaceWithText ("not decoded here");

            for (const auto& name : folders)
                dir.getChildFile (name).createDirectory();
        }

        ~SampleFolder() { dir.deleteRecursively(); }

        juce::String path (const juce::String& name) const { return dir.getChildFile (name).getFullPathName(); }

        // Every name met stepping `offset` at a time from `first` until the walk comes back.
        juce::StringArray walk (const juce::String& first, int offset) const
        {
            juce::StringArray names;
            auto at = path (first);

            for (int i = 0; i < 20; ++i)
            {
                names.add (juce::File (at).getFileName());
                at = KivNeighbourSampleFile::find (at, offset);

                if (at == path (first) || at.isEmpty())
                    break;
            }

            return names;
        }

        juce::File dir { juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("neighbours", "", false) };
    };
}

TEST (KivNeighbourSampleFile, StepsThroughTheFolderInNaturalOrderIgnoringCase)
{
    // Left out: hidden files (a macOS fork among them), names without an extension, names outside
    // the sample pattern and folders, even one named like a sample.
    SampleFolder folder ({ "kick 10.wav", "Kick 2.WAV", "kick 1.wav", "snare.Flac", "HAT.aif", ".hidden.wav", "._kick 1.wav",
                           "kick", "README", "notes.txt" },
                         { "sub.wav" });

    struct Case { const char* what; const char* from; int offset; juce::StringArray order; };
    const Case cases[] = {
        { "forwards", "HAT.aif", 1, { "HAT.aif", "kick 1.wav", "Kick 2.WAV", "kick 10.wav", "snare.Flac" } },
        { "backwards", "HAT.aif", -1, { "HAT.aif", "snare.Flac", "kick 10.wav", "Kick 2.WAV", "kick 1.wav" } },
        { "two at a time, wrapping", "kick 1.wav", 2, { "kick 1.wav", "kick 10.wav", "HAT.aif", "Kick 2.WAV", "snare.Flac" } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (folder.walk (c.from, c.offset), c.order) << c.what;
}

TEST (KivNeighbourSampleFile, AFileOutsideTheListStepsToItsEndsAndNoFileToNothing)
{
    SampleFolder folder ({ "b.wav", "a.wav", "notes.txt", ".hidden.wav" });
    SampleFolder empty ({ "notes.txt" });

    struct Case { const char* what; juce::String from; int offset; juce::String found, kept; };
    const Case cases[] = {
        { "outside the pattern, forwards", folder.path ("notes.txt"), 1, folder.path ("a.wav"), folder.path ("a.wav") },
        { "outside the pattern, backwards", folder.path ("notes.txt"), -1, folder.path ("b.wav"), folder.path ("b.wav") },
        { "a hidden sample", folder.path (".hidden.wav"), 1, folder.path ("a.wav"), folder.path ("a.wav") },
        { "a largest shuffle step", folder.path ("a.wav"), 32768, folder.path ("a.wav"), folder.path ("a.wav") },
        { "no sample in the folder", empty.path ("notes.txt"), 1, {}, empty.path ("notes.txt") },
        { "a missing file", folder.path ("gone.wav"), 1, {}, folder.path ("gone.wav") },
        { "a folder", folder.dir.getFullPathName(), 1, {}, folder.dir.getFullPathName() },
        { "a relative path", "relative/a.wav", 1, {}, "relative/a.wav" },
        { "no path", {}, 1, {}, {} },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (KivNeighbourSampleFile::find (c.from, c.offset), c.found) << c.what;
        EXPECT_EQ (KivNeighbourSampleFile::findOrKeep (c.from, c.offset), c.kept) << c.what;
    }
}

TEST (KivNeighbourSampleFile, NamesThatDifferOnlyInCaseAreBothVisited)
{
    // Linux keeps both; matching the current file without case would step from either to the
    // same place and never reach one of them.
    SampleFolder folder ({ "Snare.wav", "snare.wav", "a.wav" });
    auto names = folder.walk ("a.wav", 1);
    names.sort (false);
    EXPECT_EQ (names, juce::StringArray ({ "Snare.wav", "a.wav", "snare.wav" }));
}
