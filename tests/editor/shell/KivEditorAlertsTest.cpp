// The alerts the plug-in shows: inside the open editor's own window (a box of the editor's
// content, never a window of the desktop), with the texts the user must read inside the box,
// one at a time, each editor its own instance's; and with no editor open, none at all until
// one opens.

#include "editor/browsers/KivSampleSearchComponent.h"
#include "editor/padeditor/KivPadEditorComponent.h"
#include "editor/padeditor/KivWaveformComponent.h"
#include "editor/pads/KivDrumPadComponent.h"
#include "editor/pads/KivDrumPadsComponent.h"
#include "editor/shell/KivFileUtilities.h"
#include "editor/shell/platform/KivFileChooser.h"
#include "model/KivSampler.h"
#include "model/params/Params.h"
#include "editor/shell/KivEditorAlerts.h"
#include "editor/shell/KivUserMessageAlert.h"
#include "processor/document/KivKitDocumentReader.h"
#include "support/KivEditorTestRig.h"
#include "support/KivFramedState.h"
#include "support/KivUndecodableKit.h"
#include "support/KivUnreadableKit.h"
#include "support/KivWithoutReadRight.h"
#include "support/XOtherProgramWindow.h"
#include "support/XvfbTestDisplay.h"

#include <gtest/gtest.h>

namespace
{
    juce::MemoryBlock refusedState()
    {
        juce::MemoryOutputStream out;
        out.write ("VC2!", 4);
        out.writeInt (1000);
        out.write ("<kivbeat", 8);
        return out.getMemoryBlock();
    }

    bool alertUp (KivEditorTestRig& rig)
    {
        return rig.content().alerts->isShowingAlert();
    }

    // The box is the editor's: inside its window, within the content's area.
    void expectInsideTheEditor (KivEditorTestRig& rig)
    {
        auto& box = rig.content().alerts->box;
        EXPECT_TRUE (box.isShowing());
        EXPECT_EQ (box.getTopLevelComponent(), &rig.window());
        EXPECT_EQ (box.getParentComponent(), &rig.content());
        EXPECT_TRUE (rig.content().getLocalBounds().contains (box.getBounds())) << box.getBounds().toString();
    }
}

TEST (KivEditorAlerts, MissingSamplesOfAKitRestoredWhileTheEditorIsOpenShowOverItAndOkClosesIt)
{
    KivEditorTestRig rig;
    rig.openEditor().setSize (1400, 1002);
    auto& desktop = juce::Desktop::getInstance();
    const auto windows = desktop.getNumComponents();

    rig.core->setStateInformation (KivFramedState::kitMissingASample().getData(), (int) KivFramedState::kitMissingASample().getSize());
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return alertUp (rig); }));

    auto& box = rig.content().alerts->box;
    expectInsideTheEditor (rig);
    EXPECT_EQ (desktop.getNumComponents(), windows) << "no window of its own";
    EXPECT_EQ (box.getNotice().title, "KIV-Beat: Missing samples");
    EXPECT_EQ (box.text.getText(), "KIV-Beat missing samples alert :(");
    EXPECT_EQ (box.getNotice().kind, KivAlertNotice::Kind::missingSamples);

    // The missing-samples panel comes up beside it and its X still works.
    auto& panel = *rig.content().missingSamplesPanel;
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return panel.isShowing(); }));
    EXPECT_TRUE (alertUp (rig)) << "the alert stays over the panel";
    rig.click (panel.closeButton);
    EXPECT_FALSE (panel.isShowing());

    rig.click (box.okButton);
    EXPECT_FALSE (alertUp (rig));
    EXPECT_FALSE (box.isShowing());
}

TEST (KivEditorAlerts, WithNoEditorOpenNothingIsShownUntilOneOpensWhichShowsTheProblemsButNotTheMissingSamples)
{
    KivEditorTestRig rig;
    auto& desktop = juce::Desktop::getInstance();
    const auto windows = desktop.getNumComponents();
    const auto peers = juce::ComponentPeer::getNumPeers();

    rig.core->setStateInformation (KivFramedState::kitMissingASample().getData(), (int) KivFramedState::kitMissingASample().getSize());
    rig.core->setStateInformation (refusedState().getData(), (int) refusedState().getSize());
    ASSERT_TRUE (KivEditorTestRig::waitForPostedMessages());
    EXPECT_EQ (desktop.getNumComponents(), windows);
    EXPECT_EQ (juce::ComponentPeer::getNumPeers(), peers);

    rig.openEditor().setSize (1400, 1002);
    ASSERT_TRUE (alertUp (rig));
    expectInsideTheEditor (rig);
    EXPECT_EQ (rig.content().alerts->box.getNotice().title, KivKitDocumentReader::stateRefusedTitle);
    EXPECT_EQ (rig.content().alerts->getNumWaiting(), 0u) << "the missing samples are the panel's";

    EXPECT_EQ (rig.closeAlerts(), 1);
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return rig.content().missingSamplesPanel->isShowing(); }));
}

TEST (KivEditorAlerts, ALongPathWrapsInsideTheBoxBesideTheIcon)
{
    KivEditorTestRig rig;
    rig.openEditor().setSize (1400, 1002);

    juce::String path ("/home/user/Music");
    while (path.length() < 400)
        path << "/a-folder-with-a-rather-long-name";

    rig.core->reportProblem ("KIV-Beat: Preset not saved", "The folder \"" + path + "\" does not exist. The kit was not saved.");
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return alertUp (rig); }));
    expectInsideTheEditor (rig);

    auto& box = rig.content().alerts->box;
    EXPECT_LE (box.getWidth(), KivAlertBox::maxWidth);
    EXPECT_LE (box.text.getTextWidth(), box.text.getWidth()) << "no line runs past the box";
    EXPECT_GE (box.text.getHeight(), box.text.getTextHeight()) << "every line shows";
    EXPECT_GT (box.text.getTextHeight(), 3 * (int) box.text.getFont().getHeight()) << "wrapped onto several lines";
    EXPECT_GE (box.getTextArea().getX(), KivAlertBox::margin + KivAlertBox::iconSize) << "the icon covers no letter";
    EXPECT_TRUE (box.getLocalBounds().contains (box.getTextArea()));
    EXPECT_TRUE (box.getLocalBounds().contains (box.okButton.getBounds()));
    EXPECT_FALSE (box.getTextArea().intersects (box.okButton.getBounds()));
}

TEST (KivEditorAlerts, OneAlertAtATimeTheSameProblemReplacedAnotherWaitingBehind)
{
    KivEditorTestRig rig;
    rig.openEditor().setSize (1400, 1002);
    auto& alerts = *rig.content().alerts;

    for (int i = 0; i < 5; ++i)
        rig.core->reportProblem ("KIV-Beat: Sample not loaded", "file " + juce::String (i));

    rig.core->reportProblem ("KIV-Beat: Preset not loaded", "a preset");
    rig.core->reportProblem ("KIV-Beat: Sample not loaded", "file 5");
    ASSERT_TRUE (KivEditorTestRig::waitForPostedMessages());

    EXPECT_EQ (alerts.box.getNotice().text, "file 5") << "the newest of one kind replaces the shown one";
    EXPECT_EQ (alerts.getNumWaiting(), 1u);

    int boxes = 0;
    for (auto* child : rig.content().getChildren())
        boxes += dynamic_cast<KivAlertBox*> (child) != nullptr ? 1 : 0;
    EXPECT_EQ (boxes, 1);

    rig.click (alerts.box.okButton);
    ASSERT_TRUE (alertUp (rig));
    EXPECT_EQ (alerts.box.getNotice().title, "KIV-Beat: Preset not loaded");
    rig.click (alerts.box.okButton);
    EXPECT_FALSE (alertUp (rig));
}

TEST (KivEditorAlerts, EachOpenEditorShowsItsOwnInstancesAlerts)
{
    KivEditorTestRig first, second;
    // Side by side: input goes to the window under the pointer, as for the user.
    first.openEditor().setBounds (0, 0, 558, 501);
    second.openEditor().setBounds (600, 0, 558, 501);

    second.core->reportProblem ("KIV-Beat: Sample not loaded", "the second's");
    ASSERT_TRUE (KivEditorTestRig::waitForPostedMessages());
    EXPECT_FALSE (alertUp (first));
    ASSERT_TRUE (alertUp (second));
    expectInsideTheEditor (second);

    // A panel's own message reaches the editor that holds the panel, whichever was clicked last.
    first.click (*first.content().padGrid);
    showUserMessageAlertIn (*second.content().padGrid, "KIV-Beat: Pad file not loaded", "to the second");
    EXPECT_FALSE (alertUp (first));
    EXPECT_EQ (second.content().alerts->getNumWaiting(), 1u);

    showUserMessageAlertIn (*first.content().padGrid, "KIV-Beat: Pad file not loaded", "the first's");
    ASSERT_TRUE (alertUp (first));
    EXPECT_EQ (first.content().alerts->box.getNotice().text, "the first's");
    EXPECT_EQ (second.content().alerts->box.getNotice().text, "the second's");
}

// A save dialog answers later; meanwhile the user may have clicked another instance's editor.
// The failure is told in the editor the save was asked from, never in the one clicked since.
TEST (KivEditorAlerts, AFailedSaveIsToldInTheEditorItWasAskedFromWhenAnotherWasClickedSince)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("kiv-alerts", "", false);
    ASSERT_TRUE (folder.createDirectory());
    const auto tone = folder.getChildFile ("tone.wav");
    std::vector<float> samples (4000, 0.25f);
    ASSERT_TRUE (writeWavFile (tone, 0, (int) samples.size(), samples.data(), samples.data(), 44100.0f).wasOk());
    // A path below a plain file: nothing can be written there.
    const auto plainFile = folder.getChildFile ("plain");
    ASSERT_TRUE (plainFile.replaceWithText ("not a folder"));
    KivFileChoosers::ScopedAnswerer answer ([&] (const KivFileChooserRequest&) { return juce::Array<juce::File> { plainFile.getChildFile ("out") }; });

    struct Case
    {
        const char* action;
        juce::String title;
        std::function<void (KivSubComponent&)> ask;
    };

    const Case cases[] {
        { "Save Pad", "Pad not saved", [] (KivSubComponent& c) { c.padGrid->getPadView (0).padMenuResult (5); } },
        { "Save Sample", SaveSampleTruncated::failureTitle, [] (KivSubComponent& c)
          {
              c.padGrid->showPadEditor (0);
              c.padGrid->padEditor->waveform->sampleMenuResult (5);
          } },
    };

    for (const auto& c : cases)
    {
        KivEditorTestRig asked, clicked;
        asked.openEditor().setBounds (0, 0, 558, 501);
        clicked.openEditor().setBounds (600, 0, 558, 501);
        asked.core->getParams().assignSampleToMapping (0, 0, tone.getFullPathName());
        ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return asked.core->getSampler().getMapping (0, 0).loadedSample.load() != nullptr; }));

        clicked.click (*clicked.content().padGrid);
        c.ask (asked.content());
        clicked.click (*clicked.content().padGrid);

        ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return alertUp (asked) || alertUp (clicked); })) << c.action;
        EXPECT_FALSE (alertUp (clicked)) << c.action;
        ASSERT_TRUE (alertUp (asked)) << c.action;
        EXPECT_EQ (asked.content().alerts->box.getNotice().title, c.title) << c.action;
        expectInsideTheEditor (asked);
    }

    folder.deleteRecursively();
}

// A restored kit names a sample file that this user may not read (the kernel refuses it to every
// thread, see KivWithoutReadRight): the open editor tells which file and why in one box, apart
// from the missing samples, whose panel does not list it; an editor opened only later shows the
// same box.
TEST (KivEditorAlerts, ASampleThisUserMayNotReadIsToldInOneBoxApartFromTheMissingOnes)
{
    const auto files = KivUnreadableKit::write (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Kit"));
    ASSERT_TRUE (files.refused.existsAsFile());
    const auto state = KivFramedState::frame (files.kitDocument());

    for (const bool editorOpen : { true, false })
    {
        SCOPED_TRACE (editorOpen ? "restored while the editor is open" : "restored before the editor opens");
        KivEditorTestRig rig;

        if (editorOpen)
            rig.openEditor().setSize (1400, 1002);

        const auto whyNot = KivWithoutReadRight::runInWholeProcess (files.refused, [&]
        {
            rig.core->setStateInformation (state.getData(), (int) state.getSize());
            ASSERT_TRUE (KivEditorTestRig::waitUntil ([&]
            {
                const auto& refused = rig.core->getSampler().getMapping (1, 0);
                return ! rig.core->getSampler().hasLoadingJobs() && refused.loadedSample.load() != nullptr;
            }));
            ASSERT_TRUE (KivEditorTestRig::waitForPostedMessages());
        });

        if (whyNot.isNotEmpty())
            GTEST_SKIP() << "No user here is refused the file: " << whyNot;

        if (! editorOpen)
            rig.openEditor().setSize (1400, 1002);

        auto& alerts = *rig.content().alerts;
        ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return alertUp (rig) && rig.content().missingSamplesPanel->isShowing(); }));
        expectInsideTheEditor (rig);

        const auto& rows = rig.content().missingSamplesPanel->list.rows;
        ASSERT_EQ (rows.size(), 1);
        EXPECT_EQ (rows[0]->missingPath, files.missing) << "only the file found nowhere is looked for";

        // While the editor was open the missing samples' own alert comes too, before or after the
        // box of the samples not loaded: that box is told when the kit's last loading job ends,
        // which on a busy machine may be after the load itself has told what is missing. An
        // editor opened later leaves the missing ones to the panel. Nothing is told twice.
        juce::StringArray titles;

        for (int box = 0; box < (editorOpen ? 2 : 1); ++box)
        {
            ASSERT_TRUE (alertUp (rig));
            titles.add (alerts.box.getNotice().title);

            if (alerts.box.getNotice().title == "KIV-Beat: Sample not loaded")
            {
                EXPECT_EQ (alerts.box.getNotice().kind, KivAlertNotice::Kind::problem);
                EXPECT_EQ (alerts.box.text.getText(), files.toldOfRefused());
            }

            rig.click (alerts.box.okButton);
        }

        titles.sort (false);
        EXPECT_EQ (titles, editorOpen ? juce::StringArray ("KIV-Beat: Missing samples", "KIV-Beat: Sample not loaded")
                                      : juce::StringArray ("KIV-Beat: Sample not loaded"));

        EXPECT_FALSE (alertUp (rig));
        EXPECT_EQ (rig.closeAlerts(), 0);
        EXPECT_EQ (alerts.getNumWaiting(), 0u);
    }
}

// A kit naming a sample file that this user may read but in which no decoder finds audio (random
// bytes named ".wav", an ".m4a", a scrambled file that does not decipher), restored by the host or
// loaded as a preset, while the editor is open or before it opens: the box of the samples that
// were not loaded tells which file and the decoder's reason, once, however many mappings name it.
TEST (KivEditorAlerts, ASampleNoDecoderReadsIsToldInTheBoxOfTheSamplesNotLoaded)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Undecodable");
    const auto readable = folder.getChildFile ("kick.wav");
    ASSERT_TRUE (folder.createDirectory() && KivUnreadableKit::writeWav (readable));

    for (const bool editorOpen : { true, false })
    {
        SCOPED_TRACE (editorOpen ? "loaded while the editor is open" : "loaded before the editor opens");
        KivEditorTestRig rig;

        if (editorOpen)
            rig.openEditor().setSize (1400, 1002);

        for (const auto& sample : KivUndecodableKit::samples())
        {
            SCOPED_TRACE (sample.what);
            const auto file = folder.getChildFile (sample.fileName);
            const auto preset = folder.getChildFile ("Undecodable.kivbeat");
            ASSERT_TRUE (KivUndecodableKit::write (file, sample.kind));
            ASSERT_TRUE (preset.replaceWithText (KivUndecodableKit::kitDocument ({ { readable.getFullPathName() },
                                                                                  { file.getFullPathName(), file.getFullPathName() } })));

            for (const bool hostState : { true, false })
            {
                SCOPED_TRACE (hostState ? "a state the host restores" : "a preset file");

                if (hostState)
                {
                    const auto state = KivFramedState::frame (preset.loadFileAsString());
                    rig.core->setStateInformation (state.getData(), (int) state.getSize());
                }
                else
                {
                    rig.core->loadPreset (preset.getFullPathName());
                }

                ASSERT_TRUE (KivEditorTestRig::waitUntil ([&]
                {
                    const juce::ScopedLock sl (rig.core->getSampler().getLock());
                    const auto* failed = rig.core->getSampler().getMapping (1, 0).loadedSample.load();
                    return ! rig.core->hasPadsToRead() && ! rig.core->getSampler().hasLoadingJobs()
                        && failed != nullptr && failed->errorText.isNotEmpty();
                }));
                ASSERT_TRUE (KivEditorTestRig::waitForPostedMessages());

                if (! editorOpen)
                    rig.openEditor().setSize (1400, 1002);

                auto& alerts = *rig.content().alerts;
                ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return alertUp (rig); }));
                expectInsideTheEditor (rig);
                EXPECT_EQ (alerts.box.getNotice().kind, KivAlertNotice::Kind::problem);
                EXPECT_EQ (alerts.box.getNotice().title, "KIV-Beat: Sample not loaded");
                EXPECT_EQ (alerts.box.text.getText(), KivUndecodableKit::toldOf (file, sample));

                rig.click (alerts.box.okButton);
                EXPECT_FALSE (alertUp (rig)) << "told once";
                EXPECT_EQ (alerts.getNumWaiting(), 0u);

                if (! editorOpen)
                    rig.closeEditor();
            }
        }
    }
}

// The box takes the keyboard when it comes up: Return, Escape and Space each answer it as "OK"
// does (the next notice, then none), other keys leave it up; once it goes, the keyboard is back
// where it was.
TEST (KivEditorAlerts, ReturnEscapeAndSpaceCloseTheBoxAsOkDoes)
{
    KivEditorTestRig rig;
    rig.openEditor().setSize (1400, 1002);
    auto& alerts = *rig.content().alerts;
    rig.click (*rig.content().padGrid);
    auto* focusedBefore = juce::Component::getCurrentlyFocusedComponent();
    ASSERT_NE (focusedBefore, nullptr);

    for (const auto key : { juce::KeyPress::returnKey, juce::KeyPress::escapeKey, juce::KeyPress::spaceKey })
    {
        SCOPED_TRACE (juce::KeyPress (key).getTextDescription().toStdString());
        rig.core->reportProblem ("KIV-Beat: Sample not loaded", "a sample");
        rig.core->reportProblem ("KIV-Beat: Preset not loaded", "a preset");
        ASSERT_TRUE (KivEditorTestRig::waitForPostedMessages());
        ASSERT_TRUE (alertUp (rig));
        EXPECT_TRUE (alerts.box.hasKeyboardFocus (true));

        EXPECT_FALSE (rig.pressKey (juce::KeyPress ('x', {}, 'x'))) << "not an answer: it goes on to the editor";
        EXPECT_TRUE (alertUp (rig));

        EXPECT_TRUE (rig.pressKey (juce::KeyPress (key)));
        ASSERT_TRUE (alertUp (rig)) << "the next notice";
        EXPECT_EQ (alerts.box.getNotice().title, "KIV-Beat: Preset not loaded");
        EXPECT_TRUE (alerts.box.hasKeyboardFocus (true));

        EXPECT_TRUE (rig.pressKey (juce::KeyPress (key)));
        EXPECT_FALSE (alertUp (rig));
        EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), focusedBefore) << "the keyboard is back";
    }
}

// Another program has the keyboard when a problem is told (the host's own window: the editor had
// the keys, then the user went on in the host): the box shows but the keys stay there, also before
// JUCE has read that its window lost them, and with the editor inside a window of a wrapper's
// component, as JUCE's VST3 and VST2 wrappers hold it. A click on the box gives it the keys.
TEST (KivEditorAlerts, WhileAnotherProgramHasTheKeyboardTheBoxLeavesItThereUntilClicked)
{
    auto& display = XvfbTestDisplay::shared();
    using Layout = KivEditorTestRig::Layout;

    struct Case
    {
        const char* what;
        Layout layout;
        bool lossRead;
    };

    const Case cases[] {
        { "on the desktop", Layout::onDesktop, true },
        { "on the desktop, the loss not read yet", Layout::onDesktop, false },
        { "inside a wrapper", Layout::insideWrapper, true },
        { "inside a wrapper, the loss not read yet", Layout::insideWrapper, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        KivEditorTestRig rig;
        rig.openEditor (c.layout).setSize (1400, 1002);
        auto& box = rig.content().alerts->box;

        // JUCE reads the events its window got so far (a wake-up makes its loop look at its
        // connection).
        const auto readWindowEvents = [&]
        {
            display.wakeClientOf ((::Window) (juce::pointer_sized_uint) rig.topLevel().getPeer()->getNativeHandle());
            return KivEditorTestRig::waitForPostedMessages();
        };

        rig.click (*rig.content().padGrid);
        ASSERT_TRUE (readWindowEvents());
        ASSERT_TRUE (rig.topLevel().hasKeyboardFocus (true)) << "the editor has the keyboard";

        XOtherProgramWindow other (display.get(), 1500, 0, 400, 300);
        other.takeKeyboardFocus();

        if (c.lossRead)
        {
            ASSERT_TRUE (readWindowEvents());
            ASSERT_EQ (juce::Component::getCurrentlyFocusedComponent(), nullptr);
        }

        rig.content().alerts->show ({ KivAlertNotice::Kind::problem, "KIV-Beat: Sample not loaded", "a sample" });
        ASSERT_TRUE (alertUp (rig));
        EXPECT_FALSE (box.hasKeyboardFocus (true));
        EXPECT_TRUE (other.hasKeyboardFocus()) << "the box took the keyboard";

        // A click on the box gives it the keys, on its icon beside the text or on its text, also
        // when the editor had them before the other program took them: JUCE reads that the click
        // gave its window the keyboard back only afterwards, and then hands the keys to what had
        // them before.
        for (const auto point : { juce::Point<int> (40, 40), box.getTextArea().getCentre() })
        {
            rig.content().grabKeyboardFocus();
            ASSERT_TRUE (readWindowEvents());
            other.takeKeyboardFocus();
            ASSERT_TRUE (readWindowEvents());

            const auto clicked = rig.topLevel().getLocalPoint (&box, point).toFloat();
            rig.input().pressAt (clicked);
            rig.input().releaseAt (clicked);
            ASSERT_TRUE (readWindowEvents());
            EXPECT_TRUE (box.hasKeyboardFocus (true)) << point.toString();
            EXPECT_FALSE (other.hasKeyboardFocus());
        }

        EXPECT_TRUE (rig.pressKey (juce::KeyPress (juce::KeyPress::returnKey)));
        EXPECT_FALSE (alertUp (rig));
    }
}
