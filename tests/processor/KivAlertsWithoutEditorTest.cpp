// With no editor open the plug-in makes no window and no desktop object (JUCE's constructor forks
// the host to run gsettings, when that program is installed): what it has to tell waits in the
// processor for an editor to take it.

#include "editor/shell/KivEditorFrontEnd.h"
#include "processor/KivCore.h"
#include "processor/KivProgramChanges.h"
#include "processor/document/KivKitDocumentReader.h"
#include "support/ForkCounter.h"
#include "support/KivCoreRig.h"
#include "model/KivSampler.h"
#include "model/samples/KivSampleFileCheck.h"
#include "support/KivFramedState.h"
#include "support/KivUndecodableKit.h"
#include "support/KivUnreadableKit.h"
#include "support/KivWithoutReadRight.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <optional>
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

namespace undecodablekit
{
    enum class Route { hostState, presetFile, programChange, offlineProgramChange, padFile };

    struct RouteCase
    {
        const char* what;
        Route route;
        int pad, mapping;                  // where the undecodable file lands (the first time)
        int readablePad, readableMapping;  // and the file of the same load that plays
        int onlyKind;                      // -1: every kind; else the one kind this route loads
    };

    struct Kit
    {
        juce::File sample, readable, readableOnly, undecodable;
        juce::String padDocument;
    };

    // Each kind's kit in a folder of its own, as two presets: "1 Readable" (program 0) plays only
    // the readable file, "2 Undecodable" (program 1) has the readable file on pad 0 and the
    // undecodable one on pad 1 and twice on pad 2. The pad file names it, then the readable file.
    Kit write (const juce::File& folder, const juce::File& readable, const KivUndecodableKit::Sample& sample)
    {
        Kit kit;
        kit.readable = readable;
        kit.sample = folder.getChildFile (sample.fileName);
        kit.readableOnly = folder.getChildFile ("1 Readable.kivbeat");
        kit.undecodable = folder.getChildFile ("2 Undecodable.kivbeat");
        const auto path = kit.sample.getFullPathName();
        kit.padDocument = KivUndecodableKit::padDocument ({ path, readable.getFullPathName() });

        EXPECT_TRUE (folder.createDirectory());
        EXPECT_TRUE (KivUndecodableKit::write (kit.sample, sample.kind));
        EXPECT_TRUE (kit.readableOnly.replaceWithText (KivUndecodableKit::kitDocument ({ { readable.getFullPathName() } })));
        EXPECT_TRUE (kit.undecodable.replaceWithText (KivUndecodableKit::kitDocument ({ { readable.getFullPathName() },
                                                                                         { path },
                                                                                         { path, path } })));
        return kit;
    }

    void pumpMessages()
    {
        while (juce::dispatchNextMessageOnSystemQueue (true)) {}
    }

    bool loadsEnded (KivCore& core)
    {
        return ! core.hasPadsToRead() && ! core.getSampler().hasLoadingJobs();
    }

    // A program change as a host sends it in real time: the message thread loads it.
    void changeProgram (KivCore& core, int program, const juce::File& expected)
    {
        renderProgramChange (core, program);
        ASSERT_TRUE (KivTestWait::until ([&] { return core.getPresetPath() == expected.getFullPathName() && loadsEnded (core); },
                                         pumpMessages));
    }

    void load (KivCore& core, const Kit& kit, Route route)
    {
        switch (route)
        {
            case Route::hostState:
            {
                const auto state = KivFramedState::frame (kit.undecodable.loadFileAsString());
                core.setStateInformation (state.getData(), (int) state.getSize());
                break;
            }

            case Route::presetFile:
                core.loadPreset (kit.undecodable.getFullPathName());
                break;

            case Route::programChange:
                // From the other preset of the folder, so that the change is seen to arrive.
                changeProgram (core, 0, kit.readableOnly);
                ASSERT_TRUE (core.takePendingAlerts().empty()) << "the readable kit tells nothing";
                changeProgram (core, 1, kit.undecodable);
                break;

            case Route::offlineProgramChange:
            {
                // The block that meets the change loads the kit itself and waits for its samples.
                core.setNonRealtime (true);
                auto& ahead = core.getProgramChanges();
                ahead.readAhead();
                ASSERT_TRUE (KivTestWait::until ([&] { return ahead.isReadAheadDone(); }, pumpMessages));
                renderProgramChange (core, 1);
                core.setNonRealtime (false);
                break;
            }

            case Route::padFile:
                core.loadPad (juce::parseXML (kit.padDocument), 1, kit.sample.getSiblingFile ("Undecodable.kivbeatpad").getFullPathName());
                break;
        }
    }
}

// A kit, a restored state, a program change (in real time and offline) or a pad file naming a
// sample file that this user may read but in which no decoder finds audio: the pad stays silent,
// and the user is told which file and the decoder's reason, once per load however many mappings
// name it, in the box of the samples that were not loaded, while no editor is open. The kit keeps
// naming the file, and the rest of it loads.
TEST (KivAlertsWithoutEditor, ASampleNoDecoderReadsIsToldOncePerLoadWithTheDecodersReasonAndTheKitKeepsIt)
{
    using namespace undecodablekit;
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Undecodable");
    const auto readable = home.getChildFile ("kick.wav");
    ASSERT_TRUE (home.createDirectory() && KivUnreadableKit::writeWav (readable));

    // The two ways a kit arrives, with every kind; the other routes read the same pad elements
    // (each kind's reason is the loader's, whatever the route), one kind each.
    const RouteCase routes[] { { "a state the host restores", Route::hostState, 1, 0, 0, 0, -1 },
                               { "a preset file", Route::presetFile, 1, 0, 0, 0, -1 },
                               { "a program change", Route::programChange, 1, 0, 0, 0, (int) KivUndecodableKit::Kind::scrambled },
                               { "an offline program change", Route::offlineProgramChange, 1, 0, 0, 0, (int) KivUndecodableKit::Kind::m4a },
                               { "a pad file", Route::padFile, 1, 0, 1, 1, (int) KivUndecodableKit::Kind::randomBytesWav } };

    auto core = std::make_unique<KivCore> (&KivEditorFrontEnd::instance());
    core->setRateAndBufferSizeDetails (48000.0, 256);
    core->prepareToPlay (48000.0, 256);

    for (const auto& sample : KivUndecodableKit::samples())
    {
        SCOPED_TRACE (sample.what);
        const auto kit = write (home.getChildFile (juce::String ((int) sample.kind)), readable, sample);
        const auto path = kit.sample.getFullPathName();

        for (const auto& c : routes)
        {
            if (c.onlyKind >= 0 && c.onlyKind != (int) sample.kind)
                continue;

            SCOPED_TRACE (c.what);
            load (*core, kit, c.route);

            if (testing::Test::HasFatalFailure())
                return;

            ASSERT_TRUE (KivTestWait::until ([&]
            {
                return loadsEnded (*core) && unreadablekit::hasReadOrFailed (*core, c.pad, c.mapping)
                    && unreadablekit::hasReadOrFailed (*core, c.readablePad, c.readableMapping);
            }, pumpMessages));

            std::vector<KivAlertNotice> problems;
            for (const auto& notice : core->takePendingAlerts())
                if (notice.kind == KivAlertNotice::Kind::problem)
                    problems.push_back (notice);

            EXPECT_EQ (problems.size(), 1u) << "once per load, however many mappings name the file";

            if (! problems.empty())
            {
                EXPECT_EQ (problems[0].title, "KIV-Beat: Sample not loaded");
                EXPECT_EQ (problems[0].text, KivUndecodableKit::toldOf (kit.sample, sample));
            }

            {
                const juce::ScopedLock sl (core->getSampler().getLock());
                const auto& failed = unreadablekit::mappingOf (*core, c.pad, c.mapping);
                const auto* entry = failed.loadedSample.load();
                EXPECT_EQ (failed.path, path) << "the kit keeps naming the file";
                EXPECT_EQ (failed.length.load(), 0) << "the pad is silent";
                EXPECT_FALSE (failed.missing.load()) << "it exists: no search for moved samples is to look for it";
                ASSERT_NE (entry, nullptr);
                EXPECT_EQ (entry->errorText, "Failed to read file: " + path) << "what the pad shows, as before";
                EXPECT_GT (unreadablekit::mappingOf (*core, c.readablePad, c.readableMapping).length.load(), 0) << "the rest loads";
            }

            // Written back, the kit names the same file: a save loses nothing.
            juce::MemoryBlock state;
            core->getStateInformation (state);
            EXPECT_NE (std::string ((const char*) state.getData(), state.getSize()).find ("path=\"" + path.toStdString() + "\""),
                       std::string::npos);
        }
    }

    // The reason is the one a file dropped on a pad is refused with (a scrambled file's header
    // is not checked on a drop: only its decipher tells).
    for (const auto& sample : KivUndecodableKit::samples())
    {
        if (sample.kind == KivUndecodableKit::Kind::scrambled)
            continue;

        SCOPED_TRACE (sample.what);
        const auto file = home.getChildFile (juce::String ((int) sample.kind)).getChildFile (sample.fileName);
        EXPECT_EQ (KivSampleFileCheck::check (file.getFullPathName()).getErrorMessage(), juce::String (sample.why));
    }
}

// One preset naming a file of each kind on its own pad, each on two mappings, in an order that is
// not that of their kinds (an empty file, which its reader refuses, between files that only their
// loads find no audio in), its pads read one per turn of the message loop: one notice for the
// whole load, each file once, in the kit's order. The first pad's loads end before the next pad
// is read, so the loading work would end between.
TEST (KivAlertsWithoutEditor, UndecodableSamplesOfOnePresetAreToldInOneNoticeInTheKitsOrder)
{
    using namespace undecodablekit;
    using Kind = KivUndecodableKit::Kind;
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Every kind");
    ASSERT_TRUE (folder.createDirectory());

    const auto sampleOf = [] (Kind kind)
    {
        for (const auto& sample : KivUndecodableKit::samples())
            if (sample.kind == kind)
                return sample;

        return KivUndecodableKit::Sample {};
    };

    std::vector<juce::StringArray> pads;
    juce::StringArray told;

    // No kind: the empty file.
    for (const auto kind : { std::optional<Kind> (Kind::noFrames), std::optional<Kind> (Kind::randomBytesWav), std::optional<Kind>(),
                             std::optional<Kind> (Kind::scrambled), std::optional<Kind> (Kind::m4a) })
    {
        if (! kind.has_value())
        {
            const auto empty = folder.getChildFile ("empty.wav");
            ASSERT_TRUE (empty.replaceWithText ({}));
            pads.push_back ({ empty.getFullPathName(), empty.getFullPathName() });
            told.add ("Failed to read file: " + empty.getFullPathName() + " (the file is empty).");
            continue;
        }

        const auto sample = sampleOf (*kind);
        const auto file = folder.getChildFile (sample.fileName);
        ASSERT_TRUE (KivUndecodableKit::write (file, sample.kind));
        pads.push_back ({ file.getFullPathName(), file.getFullPathName() });
        told.add (KivUndecodableKit::toldOf (file, sample));
    }

    const auto preset = folder.getChildFile ("Every kind.kivbeat");
    ASSERT_TRUE (preset.replaceWithText (KivUndecodableKit::kitDocument (pads)));

    auto core = std::make_unique<KivCore> (&KivEditorFrontEnd::instance());
    core->loadPreset (preset.getFullPathName());
    ASSERT_TRUE (core->hasPadsToRead()) << "the later pads wait for the message loop";
    ASSERT_TRUE (KivTestWait::until ([&] { return ! core->getSampler().hasLoadingJobs(); })) << "the first pad's loads end";
    ASSERT_TRUE (core->hasPadsToRead());

    ASSERT_TRUE (KivTestWait::until ([&]
    {
        return loadsEnded (*core) && unreadablekit::hasReadOrFailed (*core, 4, 1);
    }, pumpMessages));

    const auto waiting = core->takePendingAlerts();
    ASSERT_EQ (waiting.size(), 1u);
    EXPECT_EQ (waiting[0].title, "KIV-Beat: Sample not loaded");
    EXPECT_EQ (waiting[0].text, told.joinIntoString ("\n"));
}

// A restored state naming a file of each kind, then "Reload Samples": the reload tells each file
// in the words the restore told it with (a WAV of no frames "it holds no audio", random bytes the
// decoder's reason), once however many mappings it reads it again for, as the restore told it,
// and the rest of the kit plays again.
TEST (KivAlertsWithoutEditor, ReloadSamplesTellsAFileNoDecoderReadsInTheWordsOfTheKitLoad)
{
    using namespace undecodablekit;
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Reloaded");
    const auto readable = home.getChildFile ("kick.wav");
    ASSERT_TRUE (home.createDirectory() && KivUnreadableKit::writeWav (readable));

    auto core = std::make_unique<KivCore> (&KivEditorFrontEnd::instance());
    const auto problemsOf = [] (const std::vector<KivAlertNotice>& notices)
    {
        juce::StringArray texts;
        for (const auto& notice : notices)
            if (notice.kind == KivAlertNotice::Kind::problem)
                texts.add (notice.title + ": " + notice.text);
        return texts;
    };

    for (const auto& sample : KivUndecodableKit::samples())
    {
        SCOPED_TRACE (sample.what);
        const auto kit = write (home.getChildFile (juce::String ((int) sample.kind)), readable, sample);
        const auto told = "KIV-Beat: Sample not loaded: " + KivUndecodableKit::toldOf (kit.sample, sample);

        load (*core, kit, Route::hostState);
        ASSERT_TRUE (KivTestWait::until ([&] { return loadsEnded (*core) && unreadablekit::hasReadOrFailed (*core, 2, 1); },
                                         pumpMessages));
        EXPECT_EQ (problemsOf (core->takePendingAlerts()).joinIntoString ("\n"), told) << "the restore";

        core->reloadSamples();

        // Pad 1 and both mappings of pad 2 name the file: it is told once, when the reload's
        // last job has ended.
        ASSERT_TRUE (KivTestWait::until ([&] { return loadsEnded (*core); }, pumpMessages));
        const auto reloaded = problemsOf (core->takePendingAlerts());

        EXPECT_EQ (reloaded.joinIntoString ("\n"), told) << "the reload, in the restore's words";

        const juce::ScopedLock sl (core->getSampler().getLock());
        EXPECT_GT (unreadablekit::mappingOf (*core, 0, 0).length.load(), 0) << "the readable file plays again";
        EXPECT_EQ (unreadablekit::mappingOf (*core, 1, 0).length.load(), 0);
    }
}

// The same with a file this user may not read: the reload tells the system's reason, as the
// restore did, once for the two pads that name it.
TEST (KivAlertsWithoutEditor, ReloadSamplesTellsASampleThisUserMayNotReadInTheWordsOfTheKitLoad)
{
    using namespace unreadablekit;
    const auto files = KivUnreadableKit::write (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Reloaded kit"));
    const auto pumpMessages = [] { while (juce::dispatchNextMessageOnSystemQueue (true)) {} };
    const auto problemsOf = [] (const std::vector<KivAlertNotice>& notices)
    {
        juce::StringArray texts;
        for (const auto& notice : notices)
            if (notice.kind == KivAlertNotice::Kind::problem)
                texts.add (notice.text);
        return texts;
    };

    auto core = std::make_unique<KivCore> (&KivEditorFrontEnd::instance());
    juce::StringArray restored, reloaded;

    const auto whyNot = KivWithoutReadRight::runInWholeProcess (files.refused, [&]
    {
        const auto loadsEnded = [&]
        {
            return ! core->hasPadsToRead() && ! core->getSampler().hasLoadingJobs()
                && hasReadOrFailed (*core, 1, 0) && hasReadOrFailed (*core, 2, 0) && hasReadOrFailed (*core, 0, 0);
        };

        loadWithoutTheRightToRead (*core, files, Load::hostState);
        ASSERT_TRUE (KivTestWait::until (loadsEnded, pumpMessages));
        restored = problemsOf (core->takePendingAlerts());

        core->reloadSamples();
        ASSERT_TRUE (KivTestWait::until (loadsEnded, pumpMessages));
        reloaded = problemsOf (core->takePendingAlerts());
    });

    if (whyNot.isNotEmpty())
        GTEST_SKIP() << "No user here is refused the file: " << whyNot;

    EXPECT_EQ (restored.joinIntoString ("\n"), files.toldOfRefused());
    EXPECT_EQ (reloaded.joinIntoString ("\n"), files.toldOfRefused());
}

// A kit of two files that do not load, a WAV of no frames and random bytes named ".wav", each on
// two mappings, beside one that does: "Reload Samples" tells both in one notice, each once, in the
// kit's order, as the restore did. An editor shows one box a title, the newest notice of a title
// replacing the one shown: a notice a file left every file but the last unread.
TEST (KivAlertsWithoutEditor, ReloadSamplesTellsEveryFileItCouldNotLoadInOneNoticeInTheKitsOrder)
{
    using namespace undecodablekit;
    using Kind = KivUndecodableKit::Kind;
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Two that fail");
    const auto readable = folder.getChildFile ("kick.wav");
    ASSERT_TRUE (folder.createDirectory() && KivUnreadableKit::writeWav (readable));

    juce::StringArray told;
    std::vector<juce::StringArray> pads { { readable.getFullPathName() } };

    // The random bytes come second in the kit though they come first in the kinds' list.
    for (const auto kind : { Kind::noFrames, Kind::randomBytesWav })
        for (const auto& sample : KivUndecodableKit::samples())
            if (sample.kind == kind)
            {
                const auto file = folder.getChildFile (sample.fileName);
                ASSERT_TRUE (KivUndecodableKit::write (file, kind));
                pads.push_back ({ file.getFullPathName(), file.getFullPathName() });
                told.add (KivUndecodableKit::toldOf (file, sample));
            }

    const auto problemsOf = [] (const std::vector<KivAlertNotice>& notices)
    {
        std::vector<KivAlertNotice> problems;
        for (const auto& notice : notices)
            if (notice.kind == KivAlertNotice::Kind::problem)
                problems.push_back (notice);
        return problems;
    };

    auto core = std::make_unique<KivCore> (&KivEditorFrontEnd::instance());
    const auto state = KivFramedState::frame (KivUndecodableKit::kitDocument (pads));
    core->setStateInformation (state.getData(), (int) state.getSize());
    ASSERT_TRUE (KivTestWait::until ([&] { return loadsEnded (*core) && unreadablekit::hasReadOrFailed (*core, 2, 1); }, pumpMessages));

    const auto restored = problemsOf (core->takePendingAlerts());
    ASSERT_EQ (restored.size(), 1u);
    ASSERT_EQ (restored[0].text, told.joinIntoString ("\n")) << "the restore";

    for (int reload = 0; reload < 2; ++reload)
    {
        SCOPED_TRACE ("reload " + juce::String (reload + 1));
        core->reloadSamples();
        ASSERT_TRUE (KivTestWait::until ([&] { return loadsEnded (*core); }, pumpMessages));

        const auto reloaded = problemsOf (core->takePendingAlerts());
        ASSERT_EQ (reloaded.size(), 1u) << "one notice for the whole reload";
        EXPECT_EQ (reloaded[0].title, "KIV-Beat: Sample not loaded");
        EXPECT_EQ (reloaded[0].text, told.joinIntoString ("\n"));

        const juce::ScopedLock sl (core->getSampler().getLock());
        EXPECT_GT (unreadablekit::mappingOf (*core, 0, 0).length.load(), 0) << "the readable file plays again";
    }
}
