// With no editor open the plug-in makes no window and no desktop object (JUCE's constructor forks
// the host to run gsettings, when that program is installed): what it has to tell waits in the
// processor for an editor to take it.

#include "editor/shell/KivEditorFrontEnd.h"
#include "processor/KivCore.h"
#include "processor/document/KivKitDocumentReader.h"
#include "support/ForkCounter.h"
#include "model/KivSampler.h"
#include "support/KivFramedState.h"
#include "support/KivUnreadableKit.h"
#include "support/KivWithoutReadRight.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <string>

namespace juce
{
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    void deliverEverythingPosted()
    {
        auto ran = std::make_shared<std::atomic<bool>> (false);
        juce::MessageManager::callAsync ([ran] { ran->store (true); });
        EXPECT_TRUE (KivTestWait::until ([&] { return ran->load(); }, [] { while (juce::dispatchNextMessageOnSystemQueue (true)) {} }));
    }
}

TEST (KivAlertsWithoutEditor, ARestoreMissingASampleAndARefusedStateMakeNoWindowStartNoProcessAndWait)
{
    const auto forksBefore = ForkCounter::forksSoFar();
    ASSERT_GE (forksBefore, 0);

    auto core = std::make_unique<KivCore> (&KivEditorFrontEnd::instance());
    const auto missing = KivFramedState::kitMissingASample();
    const auto refused = KivFramedState::frame (KivFramedState::entityExpansionDocument());

    core->setStateInformation (missing.getData(), (int) missing.getSize());
    core->setStateInformation (refused.getData(), (int) refused.getSize());
    deliverEverythingPosted();

    EXPECT_EQ (ForkCounter::forksSoFar(), forksBefore) << "the host was forked";
    // Asking JUCE for its windows' peers would make the desktop object itself; a top-level window
    // (an alert window) is counted without it. The fork is the desktop object's own sign.
    EXPECT_EQ (juce::TopLevelWindow::getNumTopLevelWindows(), 0) << "a window was made";

    const auto waiting = core->takePendingAlerts();
    ASSERT_EQ (waiting.size(), 2u);
    EXPECT_EQ (waiting[0].kind, KivAlertNotice::Kind::missingSamples);
    EXPECT_EQ (waiting[0].title, "KIV-Beat: Missing samples");
    EXPECT_EQ (waiting[0].text, "KIV-Beat missing samples alert :(");
    EXPECT_EQ (waiting[1].kind, KivAlertNotice::Kind::problem);
    EXPECT_EQ (waiting[1].title, KivKitDocumentReader::stateRefusedTitle);

    // The delete returns (the module tests time it through the modules).
    core.reset();
    deliverEverythingPosted();
    EXPECT_EQ (ForkCounter::forksSoFar(), forksBefore);
}

// A host restoring a kit with missing files again and again while no editor is open: the refused
// state's problem still waits when the editor opens, beside one missing-samples notice.
TEST (KivAlertsWithoutEditor, RepeatedMissingSamplesNeverPushOutAWaitingProblem)
{
    auto core = std::make_unique<KivCore> (&KivEditorFrontEnd::instance());
    const auto missing = KivFramedState::kitMissingASample();
    const auto refused = KivFramedState::frame (KivFramedState::entityExpansionDocument());

    core->setStateInformation (refused.getData(), (int) refused.getSize());

    for (size_t i = 0; i <= KivPendingAlerts::maxKept; ++i)
        core->setStateInformation (missing.getData(), (int) missing.getSize());

    deliverEverythingPosted();

    const auto waiting = core->takePendingAlerts();
    ASSERT_EQ (waiting.size(), 2u);
    EXPECT_EQ (waiting[0].kind, KivAlertNotice::Kind::problem);
    EXPECT_EQ (waiting[0].title, KivKitDocumentReader::stateRefusedTitle);
    EXPECT_EQ (waiting[1].kind, KivAlertNotice::Kind::missingSamples);

    core.reset();
    deliverEverythingPosted();
}

namespace unreadablekit
{
    enum class Load { hostState, presetFile, padFile };

    struct LoadCase
    {
        const char* what;
        Load load;
        int refusedPad, refusedMapping;   // where the refused file lands
        int readablePad, readableMapping; // and a file of the same load that anybody may read
    };

    // The user who loads may not read the file: the kernel refuses it to every thread of the
    // process, the loading workers included (see KivWithoutReadRight).
    void loadWithoutTheRightToRead (KivCore& core, const KivUnreadableKit::Files& files, Load load)
    {
        switch (load)
        {
            case Load::hostState:
            {
                const auto state = KivFramedState::frame (files.kitDocument());
                core.setStateInformation (state.getData(), (int) state.getSize());
                break;
            }

            case Load::presetFile:
                core.loadPreset (files.folder.getChildFile ("Locked.kivbeat").getFullPathName());
                break;

            case Load::padFile:
                core.loadPad (juce::parseXML (files.padDocument()), 1, files.folder.getChildFile ("Locked.kivbeatpad").getFullPathName());
                break;
        }
    }

    const KivMapping& mappingOf (KivCore& core, int pad, int mapping)
    {
        return core.getSampler().getMapping (pad, mapping);
    }

    bool hasReadOrFailed (KivCore& core, int pad, int mapping)
    {
        const juce::ScopedLock sl (core.getSampler().getLock());
        const auto* sample = mappingOf (core, pad, mapping).loadedSample.load();
        return sample != nullptr && (sample->errorText.isNotEmpty() || sample->getLength() > 0);
    }
}

// A kit, a restored state or a pad file naming a sample file that exists but that this user may
// not read: the pad stays silent and empty, the user is told which file and why, once per load,
// while no editor is open; the file is not missing (no search looks for it), the rest of the kit
// loads and the kit still names the file.
TEST (KivAlertsWithoutEditor, ASampleThisUserMayNotReadIsToldOncePerLoadWithTheSystemsReasonAndTheRestLoads)
{
    using namespace unreadablekit;
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto files = KivUnreadableKit::write (home.getChildFile ("Kit"));
    ASSERT_TRUE (files.refused.existsAsFile());
    ASSERT_TRUE (files.folder.getChildFile ("Locked.kivbeat").replaceWithText (files.kitDocument()));
    ASSERT_TRUE (files.folder.getChildFile ("Locked.kivbeatpad").replaceWithText (files.padDocument()));

    // One after another into one processor (each replaces what the one before loaded); the pad
    // file first, while no pad plays the missing file.
    const LoadCase cases[] { { "a pad file", Load::padFile, 1, 0, 1, 1 },
                             { "a state the host restores", Load::hostState, 1, 0, 0, 0 },
                             { "a preset file", Load::presetFile, 1, 0, 0, 0 } };
    auto core = std::make_unique<KivCore> (&KivEditorFrontEnd::instance());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto pumpMessages = [] { while (juce::dispatchNextMessageOnSystemQueue (true)) {} };
        std::vector<KivAlertNotice> waiting;
        juce::StringArray missing;

        const auto whyNot = KivWithoutReadRight::runInWholeProcess (files.refused, [&]
        {
            loadWithoutTheRightToRead (*core, files, c.load);

            // The loads end while the file is still refused to the workers that read it.
            ASSERT_TRUE (KivTestWait::until ([&]
            {
                return ! core->hasPadsToRead() && ! core->getSampler().hasLoadingJobs()
                    && hasReadOrFailed (*core, c.refusedPad, c.refusedMapping)
                    && hasReadOrFailed (*core, c.readablePad, c.readableMapping);
            }, pumpMessages));

            waiting = core->takePendingAlerts();
            missing = core->getSampler().getMissingSamples();
        });

        if (whyNot.isNotEmpty())
            GTEST_SKIP() << "No user here is refused the file: " << whyNot;

        {
            const juce::ScopedLock sl (core->getSampler().getLock());
            const auto& refused = mappingOf (*core, c.refusedPad, c.refusedMapping);
            EXPECT_EQ (refused.path, files.refused.getFullPathName()) << "the kit keeps naming the file";
            EXPECT_EQ (refused.length.load(), 0) << "the pad is empty";
            EXPECT_FALSE (refused.missing.load()) << "it exists: no search for moved samples is to look for it";
            EXPECT_GT (mappingOf (*core, c.readablePad, c.readableMapping).length.load(), 0) << "the rest of the kit loads";
        }

        EXPECT_FALSE (missing.contains (files.refused.getFullPathName()));
        EXPECT_EQ (missing.contains (files.missing), c.load != Load::padFile);

        std::vector<KivAlertNotice> problems;
        for (const auto& notice : waiting)
            if (notice.kind == KivAlertNotice::Kind::problem)
                problems.push_back (notice);

        ASSERT_EQ (problems.size(), 1u) << "once per load, however many mappings name the file";
        EXPECT_EQ (problems[0].title, "KIV-Beat: Sample not loaded");
        EXPECT_EQ (problems[0].text, files.toldOfRefused());

        // Written back, the kit still names it: a save loses nothing the user may read again later.
        juce::MemoryBlock state;
        core->getStateInformation (state);
        EXPECT_NE (std::string ((const char*) state.getData(), state.getSize()).find (files.refused.getFullPathName().toStdString()),
                   std::string::npos);
    }
}
