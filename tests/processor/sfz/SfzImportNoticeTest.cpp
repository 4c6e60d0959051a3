// An SFZ instrument loaded as a preset tells what will not play as a kit does: the samples its
// regions name that cannot be read, and those taken whose loads find no audio in them, in one
// notice in the instrument's order, however soon those loads end.

#include "model/KivConstants.h"
#include "model/params/KivParamIds.h"
#include "model/samples/KivSampleFileCheck.h"
#include "processor/sfz/SfzImporter.h"
#include "support/ActionMessageLog.h"
#include "support/KivCoreRig.h"
#include "support/KivUndecodableKit.h"
#include "support/KivUnreadableKit.h"
#include "support/SfzPausedCancel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace sfznotice
{
    // Turns the file into bytes no decoder reads the first time the parameter changes: the
    // importer writes a region's levels after it has read its sample's length and before it puts
    // the sample on the pad, so the file changes on disk between the two, as a file being
    // replaced by another program may.
    struct SpoilOnFirstChange : juce::AudioProcessorParameter::Listener
    {
        explicit SpoilOnFirstChange (juce::File f) : file (std::move (f)) {}

        void parameterValueChanged (int, float) override
        {
            if (! std::exchange (spoilt, true))
                EXPECT_TRUE (KivUndecodableKit::write (file, KivUndecodableKit::Kind::randomBytesWav));
        }

        void parameterGestureChanged (int, bool) override {}

        const juce::File file;
        bool spoilt = false;
    };
}

namespace sfznotice
{
    // Starts the import of the instrument (spoilt.wav, kick.wav, gone.wav on three pads) that
    // start loads, and checks what the user is told once it has ended.
    void expectOneNoticeInTheInstrumentsOrder (const std::function<void (KivCore&, const juce::File& sfz)>& start)
    {
        const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("instrument");
        ASSERT_TRUE (folder.createDirectory());
        const auto spoilt = folder.getChildFile ("spoilt.wav");
        const auto kick = folder.getChildFile ("kick.wav");
        ASSERT_TRUE (KivUnreadableKit::writeWav (spoilt));
        ASSERT_TRUE (KivUnreadableKit::writeWav (kick));

        const auto sfz = folder.getChildFile ("kit.sfz");
        ASSERT_TRUE (sfz.replaceWithText ("<region> sample=spoilt.wav key=36\n<region> sample=kick.wav key=37\n"
                                          "<region> sample=gone.wav key=38\n"));

        KivCoreRig rig;
        auto& sampler = rig.core->getSampler();
        start (*rig.core, sfz);

        // Only the import's steps, which run from here on, change the first region's volume.
        sfznotice::SpoilOnFirstChange spoil (spoilt);
        auto* volume = rig.core->getParams().getParameter (makeMappingParameterId (KivConstants::MappingStem::volume, 0, 0));
        ASSERT_NE (volume, nullptr);
        volume->addListener (&spoil);

        // Posted after the first step, so run before the second: the load of the first region's
        // sample has ended, finding no audio, long before the import's last step.
        bool firstLoadEnded = false;
        juce::MessageManager::callAsync ([&] { firstLoadEnded = KivTestWait::until ([&] { return ! sampler.hasLoadingJobs(); }); });

        std::vector<KivUserMessage> told;
        const auto collect = [&]
        {
            auto more = rig.core->takeUserMessages();
            told.insert (told.end(), more.begin(), more.end());
        };

        ASSERT_TRUE (ActionMessageLog::runUntil ([&] { collect(); return ! told.empty() && ! sampler.hasLoadingJobs(); }));
        volume->removeListener (&spoil);
        EXPECT_TRUE (spoil.spoilt);
        EXPECT_TRUE (firstLoadEnded);
        ActionMessageLog::deliverPending();
        collect();

        ASSERT_EQ (told.size(), 1u);
        EXPECT_EQ (told[0].title, KivSampleFileCheck::refusedTitle);
        EXPECT_EQ (told[0].text, "Failed to read file: " + spoilt.getFullPathName() + " (" + KivUndecodableKit::samples()[0].why + ").\n"
                                 "Failed to read file: " + folder.getChildFile ("gone.wav").getFullPathName() + " (nothing exists at this path).");

        const juce::ScopedLock sl (sampler.getLock());
        EXPECT_EQ (sampler.getMapping (1, 0).path, kick.getFullPathName()) << "the rest of the instrument loads";
        EXPECT_NE (sampler.getMapping (1, 0).loadedSample.load(), nullptr);
    }
}

TEST (SfzImportNotice, ASampleTakenWhoseLoadFindsNoAudioIsToldWithTheUnreadableOnesInTheInstrumentsOrder)
{
    sfznotice::expectOneNoticeInTheInstrumentsOrder ([] (KivCore& core, const juce::File& sfz) { core.loadPreset (sfz.getFullPathName()); });
}

// A host restoring its state cancels any import on its own thread; an import the message thread
// starts while that cancel runs comes after it, keeps its hold on the loading run to its last
// step and is told in full.
TEST (SfzImportNotice, AnImportStartedWhileAHostThreadCancelsIsToldInFull)
{
    sfznotice::expectOneNoticeInTheInstrumentsOrder ([] (KivCore& core, const juce::File& sfz)
    {
        // An empty state is no state: the host's call only cancels.
        SfzPausedCancel hostCancel;
        EXPECT_TRUE (hostCancel.start ([&core] { core.setStateInformation (nullptr, 0); })) << "the host's cancel never began";
        core.loadPreset (sfz.getFullPathName());
        hostCancel.finish();
    });
}
