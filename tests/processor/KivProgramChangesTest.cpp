// Program numbers count in the preset folder as it is when the program change is loaded. The
// read-ahead runs first here and the folder changes after it, so what it prepared (the presets
// around the current one, by the listing it made) no longer matches the listing: the race a host
// meets when a preset is deleted, added or renamed while it plays.

#include "support/ActionMessageLog.h"
#include "support/KivCoreRig.h"
#include "support/KivProgramChangeExport.h"

#include "processor/KivFileStamp.h"
#include "processor/KivProgramChanges.h"
#include "support/WaitUntil.h"
#include "model/KivWorkerHold.h"
#include "support/KivHeldWork.h"

namespace programlisting
{
    juce::File homeFolder (const char* name)
    {
        auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (name);
        folder.createDirectory();
        return folder;
    }

    juce::File presetsFolder() { return homeFolder ("Kits"); }
    juce::File spareFolder() { return homeFolder ("Spare"); }

    juce::File preset (const juce::String& name) { return presetsFolder().getChildFile (name + ".kivbeat"); }

    // What the preset browser does to a preset it deletes.
    void deletePreset (const juce::String& name)
    {
        const auto file = preset (name);
        ASSERT_TRUE (file.moveFileTo (file.getSiblingFile (file.getFileName() + ".kivbeat.deleted")));
    }

    void renamePreset (const juce::String& from, const juce::String& to)
    {
        ASSERT_TRUE (preset (from).moveFileTo (preset (to)));
    }

    void addPreset (const juce::String& name)
    {
        ASSERT_TRUE (spareFolder().getChildFile (name + ".kivbeat").copyFileTo (preset (name)));
    }

    // Writes the spare preset's kit into the file itself, as an editor saving in place does: the
    // path and the file stay, the kit changes.
    void saveOver (const juce::String& name, const juce::String& spare)
    {
        juce::MemoryBlock kit;
        ASSERT_TRUE (spareFolder().getChildFile (spare + ".kivbeat").loadFileAsData (kit));
        juce::FileOutputStream out (preset (name));
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (out.setPosition (0));
        ASSERT_TRUE (out.truncate().wasOk());
        ASSERT_TRUE (out.write (kit.getData(), kit.getSize()));
    }

    // The message loop (timers, posted steps) runs until the condition holds, with the shared
    // generous deadline.
    bool waitUntil (const std::function<bool()>& condition)
    {
        return ActionMessageLog::runUntil (condition);
    }

    // The worker prepares the presets around the current one by the folder as it is now. Files
    // written a moment ago count as settled here, so that it keeps what it read of them.
    void readAheadNow (KivCore& core)
    {
        auto& ahead = core.getProgramChanges();
        ahead.setSettleTime (0);
        ahead.readAhead();
        ASSERT_TRUE (waitUntil ([&] { return ahead.isReadAheadDone(); }));
    }

    // Loads the preset as the preset browser does and waits until every pad is read.
    void loadCurrent (KivCore& core, const juce::String& name)
    {
        core.loadPreset (preset (name).getFullPathName());
        ASSERT_TRUE (waitUntil ([&] { return ! core.hasPadsToRead() && core.getPresetName() == name; }));
    }

    // A program change in one block, as the host sends it: in real time the message thread loads
    // it 20 ms later, offline the block loads it.
    void sendProgramChange (KivCoreRig& rig, int program)
    {
        const auto before = rig.core->getPresetPath();
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::programChange (1, program), 0);
        rig.render (midi);

        if (! rig.core->isNonRealtime())
            ASSERT_TRUE (waitUntil ([&] { return rig.core->getPresetPath() != before && ! rig.core->hasPadsToRead(); }));
    }

    float pitchOf (const juce::String& name) { return (float) name.getTrailingIntValue() / 20.0f; }

    class KivProgramChangesListing : public ::testing::Test
    {
    protected:
        // kit1 .. kit4 in the preset folder, kit0 beside it; the pitch of pad 0 tells them apart.
        void SetUp() override
        {
            KivCoreRig maker;

            for (int n = 0; n <= 4; ++n)
            {
                const auto name = "kit" + juce::String (n);
                maker.setParameter ("pitchpad00", pitchOf (name));
                const auto file = (n == 0 ? spareFolder() : presetsFolder()).getChildFile (name + ".kivbeat");
                ASSERT_TRUE (maker.core->savePreset (file.getFullPathName()).wasOk());
            }
        }
    };

    // The current preset is kit3, so the read-ahead holds kit1 .. kit4 by the positions 0 .. 3.
    // Each change moves the program asked for onto another file, or changes the file; the stale
    // answer differs from the current listing's and from the current preset.
    TEST_F (KivProgramChangesListing, AProgramChangeLoadsWhatTheFolderListsNowAfterTheReadAhead)
    {
        struct Case
        {
            const char* what;
            std::function<void()> change;
            int program;
            const char* expected;   // by the listing after the change
            float pitch;            // of the file loaded: a renamed file keeps its kit
        };

        const Case cases[] = {
            { "kit1 deleted: kit2 kit3 kit4", [] { deletePreset ("kit1"); }, 0, "kit2", pitchOf ("kit2") },
            { "kit0 added: kit0 kit1 kit2 kit3 kit4", [] { addPreset ("kit0"); }, 1, "kit1", pitchOf ("kit1") },
            { "kit2 renamed kit9: kit1 kit3 kit4 kit9", [] { renamePreset ("kit2", "kit9"); }, 3, "kit9", pitchOf ("kit2") },
            { "kit4 saved over with kit0's kit", [] { saveOver ("kit4", "kit0"); }, 3, "kit4", pitchOf ("kit0") },
        };

        for (const bool offline : { false, true })
        {
            for (const auto& c : cases)
            {
                SCOPED_TRACE (juce::String (offline ? "offline, " : "real time, ") + c.what);
                const auto kept = presetsFolder().getSiblingFile ("Kept");
                ASSERT_TRUE (presetsFolder().copyDirectoryTo (kept));

                {
                    KivCoreRig rig;
                    loadCurrent (*rig.core, "kit3");
                    rig.core->setNonRealtime (offline);
                    readAheadNow (*rig.core);

                    c.change();
                    sendProgramChange (rig, c.program);

                    EXPECT_EQ (rig.core->getPresetName(), c.expected);
                    EXPECT_EQ (rig.core->getPresetPath(), preset (c.expected).getFullPathName());
                    EXPECT_NEAR (rig.core->getParams().getParameterRealValue ("pitchpad00"), c.pitch, 1.0e-4f);
                }

                ASSERT_TRUE (presetsFolder().deleteRecursively());
                ASSERT_TRUE (kept.moveFileTo (presetsFolder()));
            }
        }
    }

    // The listing a program change counts in is reused while its folders are as they were: a
    // change of nothing walks nothing. A preset added, deleted or renamed in the sub-folder, or
    // added at the top, changes one folder's stamp, and the next program change counts in the
    // folder as it is then.
    TEST_F (KivProgramChangesListing, AProgramChangeReusesTheListingUntilAFolderOfItChanges)
    {
        constexpr int settleMs = 50;
        const auto more = presetsFolder().getChildFile ("More");
        const auto inMore = [more] (const char* name) { return more.getChildFile (juce::String (name) + ".kivbeat"); };

        // kit1 kit2 kit3 More/kit4 More/kit5.
        ASSERT_TRUE (more.createDirectory());
        ASSERT_TRUE (preset ("kit4").moveFileTo (inMore ("kit4")));
        ASSERT_TRUE (spareFolder().getChildFile ("kit0.kivbeat").copyFileTo (inMore ("kit5")));

        struct Case
        {
            const char* what;
            std::function<void()> change;
            int program;
            juce::File expected;
        };

        const Case cases[] = {
            { "kit0 added in More: kit1 kit2 kit3 More/kit0 More/kit4 More/kit5",
              [&] { ASSERT_TRUE (spareFolder().getChildFile ("kit0.kivbeat").copyFileTo (inMore ("kit0"))); }, 3, inMore ("kit0") },
            { "More/kit4 deleted: kit1 kit2 kit3 More/kit5",
              [&] { ASSERT_TRUE (inMore ("kit4").moveFileTo (more.getChildFile ("kit4.kivbeat.deleted"))); }, 3, inMore ("kit5") },
            { "More/kit4 renamed kit9: kit1 kit2 kit3 More/kit5 More/kit9",
              [&] { ASSERT_TRUE (inMore ("kit4").moveFileTo (inMore ("kit9"))); }, 4, inMore ("kit9") },
            { "kit0 added at the top: kit0 kit1 kit2 kit3 More/kit4 More/kit5",
              [] { addPreset ("kit0"); }, 4, inMore ("kit4") },
        };

        const auto settled = [&]
        {
            for (const auto& folder : { presetsFolder(), more })
                if (! KivFileStamp::of (folder).hasSettledBefore (KivFileStamp::nowNs(), (juce::int64) settleMs * 1000000))
                    return false;

            return true;
        };

        for (const bool offline : { false, true })
        {
            for (const auto& c : cases)
            {
                SCOPED_TRACE (juce::String (offline ? "offline, " : "real time, ") + c.what);
                const auto kept = presetsFolder().getSiblingFile ("Kept");
                ASSERT_TRUE (presetsFolder().copyDirectoryTo (kept));

                {
                    KivCoreRig rig;
                    auto& listings = rig.core->getProgramChanges().getListings();
                    loadCurrent (*rig.core, "kit1");
                    rig.core->setNonRealtime (offline);
                    listings.setSettleTime (settleMs);
                    ASSERT_TRUE (KivTestWait::until (settled));

                    sendProgramChange (rig, 1);
                    ASSERT_EQ (rig.core->getPresetName(), "kit2");
                    const auto walks = listings.getNumWalks();

                    sendProgramChange (rig, 2);
                    ASSERT_EQ (rig.core->getPresetName(), "kit3");
                    EXPECT_EQ (listings.getNumWalks(), walks) << "nothing changed: the listing is reused";

                    c.change();
                    sendProgramChange (rig, c.program);

                    EXPECT_EQ (rig.core->getPresetPath(), c.expected.getFullPathName());
                    EXPECT_GT (listings.getNumWalks(), walks);
                }

                ASSERT_TRUE (presetsFolder().deleteRecursively());
                ASSERT_TRUE (kept.moveFileTo (presetsFolder()));
            }
        }

        ASSERT_TRUE (more.deleteRecursively());
    }

    std::vector<float> constantFrames (float value) { return std::vector<float> (48000, value); }

    using KivProgramChangeExport::blocksRendered;
    using KivProgramChangeExport::changeSample;

    // An offline export that starts on kit "b" and sends program 1 (KivProgramChangeExport).
    // Before the render "a" is renamed "z" (b c z: program 1 is c), and the read-ahead ran before
    // the rename or after it. The left output.
    std::vector<float> exportAfterRename (bool readAheadBeforeRename)
    {
        KivCoreRig rig;
        loadCurrent (*rig.core, "b");
        const auto& mapping = rig.core->getSampler().getMapping (0, 0);
        EXPECT_TRUE (waitUntil ([&]
        {
            const auto* sample = mapping.loadedSample.load();
            return sample != nullptr && sample->path.endsWith ("minus.wav") && mapping.length.load() == sample->getLength();
        }));

        rig.core->setNonRealtime (true);

        if (readAheadBeforeRename)
            readAheadNow (*rig.core);

        renamePreset ("a", "z");

        if (! readAheadBeforeRename)
            readAheadNow (*rig.core);

        const auto left = KivProgramChangeExport::render (rig);
        EXPECT_EQ (rig.core->getPresetName(), "c");
        renamePreset ("z", "a");
        return left;
    }

    // The same export gives the same audio whether the read-ahead had run before the rename or
    // not: kit b up to the change, kit c (not b again, which stood at position 1 before) after it.
    TEST_F (KivProgramChangesListing, AnOfflineRenderAfterARenameIsTheSameWhenTheReadAheadRanBefore)
    {
        ASSERT_TRUE (presetsFolder().deleteRecursively());

        {
            KivCoreRig maker;
            const auto save = [&] (const char* name, const char* sample, float value)
            {
                maker.loadSample (0, 0, maker.writeSample (sample, constantFrames (value)));
                ASSERT_TRUE (maker.core->savePreset (preset (name).getFullPathName()).wasOk());
            };

            save ("a", "plus", 0.5f);
            save ("b", "minus", -0.5f);
            save ("c", "quarter", 0.25f);
        }

        std::vector<float> first;

        for (const bool before : { true, false, true })
        {
            SCOPED_TRACE (before ? "read ahead before the rename" : "read ahead after the rename");
            const auto left = exportAfterRename (before);
            ASSERT_EQ (left.size(), (size_t) (blocksRendered * KivCoreRig::blockSize));

            for (int i = changeSample - 200; i < changeSample; ++i)
                ASSERT_LT (left[(size_t) i], 0.0f) << "kit b plays before the change, at " << i;

            for (int i = changeSample + 64; i < (int) left.size(); ++i)
                ASSERT_GT (left[(size_t) i], 0.0f) << "kit c plays from the change on, at " << i;

            KivProgramChangeExport::expectSameAsFirst (first, left);
        }
    }
}

// The read-ahead worker, held at the start of a read-ahead, is asked to end when program changes
// go (with the processor) and waited for: their destructor returns only after the worker has
// returned by itself; the thread is never killed.
TEST (KivProgramChangesThread, AReadAheadStillRunningWhenProgramChangesGoIsWaitedFor)
{
    KivThreadKillWatch kills;
    KivHeldWork work;
    const KivWorkerHold<KivProgramChanges>::Scoped hold ([&work] (const auto& askedToEnd) { work.hold (askedToEnd); });
    auto programs = std::make_unique<KivProgramChanges> ([] (const juce::String&) {}, [] { return juce::String(); },
                                                         [] (const juce::String&, std::unique_ptr<juce::XmlElement>) {});

    stopWithWorkHeld (work, [&] { programs->readAhead(); }, [&] { programs.reset(); });

    KIV_EXPECT_HELD_WORK_WAITED_FOR (work, kills);
}
