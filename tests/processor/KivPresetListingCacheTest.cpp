// The preset listing is reused only while every folder it walked is unchanged: a preset added,
// removed or renamed, at the top or two folders down, is listed by the next call; nothing
// changed walks nothing.

#include "support/WaitUntil.h"

#include "engine/KivPresetFiles.h"
#include "processor/KivFileStamp.h"
#include "processor/KivPresetListingCache.h"

#include <gtest/gtest.h>

namespace presetlistingcache
{
    // More than a tick of any local file system's clock; the tests wait for their folders to settle.
    constexpr int settleMs = 50;

    class PresetListingCache : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            for (auto* name : { "a.kivbeat", "c.kivbeat", "Deep/b.kivbeat", "Deep/Deeper/d.kivbeat", "Deep/notes.txt" })
                add (name);

            cache.setSettleTime (settleMs);
        }

        void TearDown() override { folder.deleteRecursively(); }

        void add (const juce::String& relativePath)
        {
            auto file = folder.getChildFile (relativePath);
            ASSERT_TRUE (file.getParentDirectory().createDirectory());
            ASSERT_TRUE (file.replaceWithText ("<kivbeat/>"));
        }

        void rename (const juce::String& from, const juce::String& to)
        {
            ASSERT_TRUE (folder.getChildFile (from).moveFileTo (folder.getChildFile (to)));
        }

        // Every folder of the tree has settled: a listing made now may be kept.
        bool settled() const
        {
            for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findDirectories))
                if (! KivFileStamp::of (entry.getFile()).hasSettledBefore (KivFileStamp::nowNs(), (juce::int64) settleMs * 1000000))
                    return false;

            return KivFileStamp::of (folder).hasSettledBefore (KivFileStamp::nowNs(), (juce::int64) settleMs * 1000000);
        }

        juce::StringArray relative (const juce::Array<juce::File>& files) const
        {
            juce::StringArray names;

            for (const auto& file : files)
                names.add (file.getRelativePathFrom (folder));

            return names;
        }

        juce::StringArray cached() { return relative (*cache.list (folder.getFullPathName())); }
        juce::StringArray walkedNow() const { return relative (listPresetFiles (folder.getFullPathName(), true)); }

        juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getChildFile ("kiv-listing-" + juce::Uuid().toString()) };
        KivPresetListingCache cache;
    };

    TEST_F (PresetListingCache, AChangeAnywhereInTheTreeIsListedByTheNextCall)
    {
        struct Case
        {
            const char* what;
            std::function<void()> change;
            const char* listed;   // the new entry, or the one gone
            bool present;
        };

        const Case cases[] = {
            { "added at the top", [this] { add ("b.kivbeat"); }, "b.kivbeat", true },
            { "added two folders down", [this] { add ("Deep/Deeper/e.kivbeat"); }, "Deep/Deeper/e.kivbeat", true },
            { "deleted in a folder", [this] { rename ("Deep/b.kivbeat", "Deep/b.kivbeat.deleted"); }, "Deep/b.kivbeat", false },
            { "renamed two folders down", [this] { rename ("Deep/Deeper/d.kivbeat", "Deep/Deeper/z.kivbeat"); }, "Deep/Deeper/z.kivbeat", true },
            { "removed at the top", [this] { ASSERT_TRUE (folder.getChildFile ("a.kivbeat").deleteFile()); }, "a.kivbeat", false },
            { "a folder renamed", [this] { rename ("Deep/Deeper", "Deep/Other"); }, "Deep/Other/z.kivbeat", true },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            ASSERT_TRUE (KivTestWait::until ([this] { return settled(); }));

            // The first call walks and keeps the walk; the second walks nothing.
            ASSERT_EQ (cached(), walkedNow());
            const auto walks = cache.getNumWalks();
            ASSERT_EQ (cached(), walkedNow());
            ASSERT_EQ (cache.getNumWalks(), walks) << "nothing changed: the listing is reused";

            c.change();

            const auto after = cached();
            EXPECT_EQ (after, walkedNow());
            EXPECT_EQ (after.contains (c.listed), c.present);
            EXPECT_EQ (cache.getNumWalks(), walks + 1);
        }
    }

    // A folder changed a moment before the walk may change again within the same tick of its
    // clock without its stamp showing it: such a walk is not kept. Nor is one asked to stop, nor
    // the empty listing of a folder that is not there (it would not notice the folder appear).
    TEST_F (PresetListingCache, WalksThatCannotBeTrustedAreNotKept)
    {
        const auto walksOf = [this] (const std::function<void()>& calls)
        {
            const auto before = cache.getNumWalks();
            calls();
            return cache.getNumWalks() - before;
        };

        cache.setSettleTime (60 * 60 * 1000);
        EXPECT_EQ (walksOf ([this] { cached(); cached(); }), 2) << "folders changed within the settle time";

        cache.setSettleTime (settleMs);
        ASSERT_TRUE (KivTestWait::until ([this] { return settled(); }));

        int asked = 0;
        const auto partial = cache.list (folder.getFullPathName(), [&asked] { return ++asked > 2; });
        EXPECT_LT (partial->size(), walkedNow().size());
        EXPECT_EQ (walksOf ([this] { EXPECT_EQ (cached(), walkedNow()); }), 1) << "a stopped walk is walked again";
        EXPECT_EQ (walksOf ([this] { cached(); }), 0);

        const auto missing = folder.getChildFile ("Later");
        EXPECT_EQ (walksOf ([&] { cache.list (missing.getFullPathName()); cache.list (missing.getFullPathName()); }), 2);
        ASSERT_TRUE (missing.getChildFile ("x.kivbeat").create().wasOk());
        EXPECT_EQ (cache.list (missing.getFullPathName())->size(), 1);
    }
}
