/*
 * Checks the sample locator's path helpers and its search for a sample file that has moved.
 * normaliseSamplePath turns backslashes into slashes, isAbsoluteStoredPath accepts rooted and
 * drive-letter paths, and resolveSamplePath joins a subfolder to the document's folder. The
 * SampleSearch fixture makes files in a scratch folder around a document path Kit/A.kivbeat and a
 * sample directory Library. findSample must return the file it finds, or else the stored path with
 * forward slashes.
 */
#include "processor/samples/KivSampleLocator.h"
#include "support/KitModelFixture.h"

#include <gtest/gtest.h>

namespace
{
    TEST (KivSampleLocator, NormalisesSeparatorsAndKnowsAbsoluteForms)
    {
        EXPECT_EQ (KivSampleLocator::normaliseSamplePath ("C:\\Kits\\Samples\\x.wav"), "C:/Kits/Samples/x.wav");
        EXPECT_EQ (KivSampleLocator::normaliseSamplePath ("Samples/x.wav"), "Samples/x.wav");

        EXPECT_TRUE (KivSampleLocator::isAbsoluteStoredPath ("/home/x.wav"));
        EXPECT_TRUE (KivSampleLocator::isAbsoluteStoredPath ("C:/Kits/x.wav"));
        EXPECT_TRUE (KivSampleLocator::isAbsoluteStoredPath ("/Kits/x.wav"));
        EXPECT_FALSE (KivSampleLocator::isAbsoluteStoredPath ("Samples/x.wav"));
        EXPECT_FALSE (KivSampleLocator::isAbsoluteStoredPath ("x.wav"));
        EXPECT_FALSE (KivSampleLocator::isAbsoluteStoredPath (""));
    }

    TEST (KivSampleLocator, ResolvesIntoASubfolderOfTheDocumentsFolder)
    {
        // The sample goes into the named subfolder beside the document; without a document path
        // there is nothing to resolve against, and a default File comes back.
        EXPECT_EQ (KivSampleLocator::resolveSamplePath ("/kits/A.kivbeat", "x.wav", "Samples").getFullPathName(),
                   "/kits/Samples/x.wav");
        EXPECT_EQ (KivSampleLocator::resolveSamplePath ("", "x.wav", "Samples"), juce::File());
    }

    class SampleSearch : public ::testing::Test
    {
    protected:
        juce::String find (const juce::String& stored, const juce::String& storedRelative = {})
        {
            // The document itself is never created; findSample gets only its path.
            return KivSampleLocator::findSample (stored, storedRelative, document.getFullPathName(),
                                                 sampleDirectory.getFullPathName());
        }

        juce::String pathOf (const juce::String& relative) const
        {
            return scratch.root.getChildFile (relative).getFullPathName();
        }

        ScratchFolder scratch;
        juce::File document = scratch.root.getChildFile ("Kit/A.kivbeat");
        juce::File sampleDirectory = scratch.root.getChildFile ("Library");
    };

    struct SearchCase
    {
        const char* sampleAt;      // the file the test makes, under the scratch folder
        const char* stored;        // "path"; "@" stands for the scratch folder
        const char* storedRelative;
    };

    TEST_F (SampleSearch, FindsMovedSamplesWhereKitsKeepThem)
    {
        // In each case the stored path names a place that no longer holds the sample. The file
        // sits where it was, beside the document, in a Samples, samples, audio or Audio folder
        // next to it, or under the sample directory at the stored relative path, whatever the
        // stored separators.
        const SearchCase cases[] = {
            { "Kit/a.wav",          "@/Kit/a.wav",                "" },  // where it was
            { "Kit/Samples/b.wav",  "Samples/b.wav",              "" },  // relative to the document
            { "Kit/Samples/c.wav",  "Samples\\c.wav",             "" },  // ... with Windows separators
            { "Kit/d.wav",          "/gone/Kit/Samples/d.wav",    "" },  // next to the document
            { "Kit/e.wav",          "C:\\Old\\Kit\\Samples\\e.wav", "" },
            { "Kit/samples/f.wav",  "C:\\Old\\f.wav",             "" },  // in a sample sub-folder
            { "Kit/Samples/g.wav",  "\\\\server\\share\\g.wav",   "" },
            { "Kit/audio/h.wav",    "/gone/h.wav",                "" },
            { "Kit/Audio/i.wav",    "D:/x/i.wav",                 "" },
            { "Library/Drums/j.wav", "/gone/j.wav",               "Drums/j.wav" },   // under the sample directory
            { "Library/Drums/k.wav", "C:\\Old\\k.wav",            "Drums\\k.wav" },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.stored);
            const auto sample = scratch.file (c.sampleAt);
            // The first case stores the sample's real absolute path, so it is found where it was.
            const auto stored = juce::String (c.stored).replace ("@", scratch.root.getFullPathName());

            EXPECT_EQ (find (stored, c.storedRelative), sample.getFullPathName());
        }
    }

    TEST_F (SampleSearch, TriesThePlacesInOrder)
    {
        scratch.file ("Kit/x.wav");
        scratch.file ("Kit/samples/x.wav");
        scratch.file ("Kit/Audio/y.wav");
        scratch.file ("Library/y.wav");

        // x.wav is both beside the document and in its samples folder; the one beside the document
        // wins.
        EXPECT_EQ (find ("C:/Old/x.wav"), pathOf ("Kit/x.wav"));
        // y.wav is in Kit/Audio and at the relative path under the sample directory; the folder
        // beside the document wins.
        EXPECT_EQ (find ("C:/Old/y.wav", "y.wav"), pathOf ("Kit/Audio/y.wav"));
    }

    TEST_F (SampleSearch, ASampleThatIsNowhereKeepsItsStoredPath)
    {
        // A folder with the sample's name is no sample.
        scratch.root.getChildFile ("Kit/n.wav").createDirectory();

        // When nothing is found, the stored path comes back with its backslashes turned into
        // slashes, relative ones too.
        EXPECT_EQ (find ("C:\\Nowhere\\n.wav", "Nowhere\\n.wav"), "C:/Nowhere/n.wav");
        EXPECT_EQ (find ("Samples\\n.wav"), "Samples/n.wav");
        EXPECT_EQ (find ("/gone/n.wav"), "/gone/n.wav");
        // An empty stored path stays empty even when a relative path is given.
        EXPECT_EQ (find ("", "Drums/j.wav"), "");
    }

    TEST_F (SampleSearch, WithoutADocumentOnlyTheStoredPathAndTheSampleDirectoryCount)
    {
        const auto inLibrary = scratch.file ("Library/Drums/s.wav");
        const auto absolute = scratch.file ("Elsewhere/t.wav");
        const auto library = sampleDirectory.getFullPathName();

        // With an empty document path, only the stored path and the sample directory joined with
        // the relative path count. A relative stored path is not looked up in the sample
        // directory, and a sample directory that is no folder finds nothing.
        EXPECT_EQ (KivSampleLocator::findSample (absolute.getFullPathName(), {}, {}, library), absolute.getFullPathName());
        EXPECT_EQ (KivSampleLocator::findSample ("/gone/s.wav", "Drums/s.wav", {}, library), inLibrary.getFullPathName());
        EXPECT_EQ (KivSampleLocator::findSample ("Drums/s.wav", {}, {}, library), "Drums/s.wav");
        EXPECT_EQ (KivSampleLocator::findSample ("/gone/s.wav", "Drums/s.wav", {}, "not a folder"), "/gone/s.wav");
    }
}
