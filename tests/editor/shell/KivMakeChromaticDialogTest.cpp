#include "editor/shell/KivFileUtilities.h"
#include "editor/shell/KivMakeChromaticDialog.h"
#include "model/KivConstants.h"
#include "model/KivPad.h"
#include "model/KivSampler.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"
#include "model/samples/LoadedSample.h"
#include "support/KivEditorTestRig.h"
#include "support/XOtherProgramWindow.h"
#include "support/XvfbTestDisplay.h"
#include "KivShellTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    using namespace KivShellTestSupport;

    struct MakeChromatic : public ::testing::Test
    {
        MakeChromatic()
        {
            rig.openEditor().setSize (1400, 1002);
            dialog = std::make_unique<KivMakeChromaticDialog> (rig.core->getSampler(), params(), *rig.content().padGrid);

            kick = writeTone (makeFolder ("chromatic"), "kick.wav");
            params().setSamplePath (10, 0, kick.getFullPathName(), false, true, true, true);
            rig.core->getSampler().getPad (10).colour = 0xff8040c0;
            params().clearUndoHistory();
        }

        ~MakeChromatic() override { dialog.reset(); }

        Params& params() { return rig.core->getParams(); }
        float pitchOf (int pad) { return params().getParameterRealValue (makePadParameterId (KivConstants::PadStem::pitch, pad)); }
        juce::String pathOf (int pad) { return rig.core->getSamplePath (pad, 0); }
        juce::uint32 colourOf (int pad) { return rig.core->getSampler().getPad (pad).colour; }
        void lock (int pad) { rig.core->getSampler().getPad (pad).lockenabled = 1.0f; }

        KivEditorTestRig rig;
        std::unique_ptr<KivMakeChromaticDialog> dialog;
        juce::File kick;
    };
}

TEST_F (MakeChromatic, OpensCentredOverTheGridWithEveryPadSelected)
{
    dialog->open (10);
    // Centred over the grid, held by the editor's content.
    auto& padGrid = *rig.content().padGrid;
    EXPECT_EQ (dialog->getParentComponent(), &rig.content());
    EXPECT_EQ (dialog->getBounds(), juce::Rectangle<int> (173, 20, 689, 732) + padGrid.getPosition());
    EXPECT_EQ (dialog->grid.getWidth(), 649);

    // It follows the grid when the browser column is hidden.
    const auto shownAt = padGrid.getPosition();
    rig.click (rig.content().topBar->browserToggle);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return padGrid.getPosition() != shownAt; }));
    EXPECT_EQ (dialog->getBounds(), juce::Rectangle<int> (173, 20, 689, 732) + padGrid.getPosition());
    EXPECT_EQ (dialog->grid.entryOf (0).getBounds(), juce::Rectangle<int> (0, 7 * 69, 81, 69));

    for (int p = 0; p < 64; ++p)
        EXPECT_EQ (dialog->grid.entryOf (p).state, p == 10 ? 2 : 1) << p;
}

TEST_F (MakeChromatic, PressesMoveTheEndsOfTheRunAroundTheStartPad)
{
    dialog->open (10);
    dialog->grid.clicked (20);
    dialog->grid.clicked (4);

    for (int p = 0; p < 64; ++p)
        EXPECT_EQ (dialog->grid.entryOf (p).state, p == 10 ? 2 : (p >= 4 && p <= 20 ? 1 : 0)) << p;

    dialog->grid.clicked (10);

    for (int p = 0; p < 64; ++p)
        EXPECT_EQ (dialog->grid.entryOf (p).state, p == 10 ? 2 : 0) << p;
}

TEST_F (MakeChromatic, ApplyPitchesAndColoursTheRunInRangeAndSkipsLockedPads)
{
    lock (5);
    dialog->open (10);
    rig.click (dialog->applyButton);
    EXPECT_FALSE (dialog->isVisible());

    for (int p = 0; p < 64; ++p)
    {
        const auto w = p - 10;

        if (p == 5 || w > 24)
        {
            EXPECT_TRUE (pathOf (p).isEmpty()) << p;
            EXPECT_FLOAT_EQ (pitchOf (p), 0.5f) << p;
            continue;
        }

        EXPECT_EQ (pathOf (p), kick.getFullPathName()) << p;
        EXPECT_NEAR (pitchOf (p), (w + 24) / 48.0f, 1.0e-4f) << p;
    }

    // 8 above: halfway to white; 8 below: half as bright.
    EXPECT_EQ (colourOf (18), 0xffbf9fdfu);
    EXPECT_EQ (colourOf (2), 0xff402060u);
    EXPECT_EQ (colourOf (10), 0xff8040c0u);
}

TEST_F (MakeChromatic, StretchModesPitchThroughTheLoaderAndKeepThePadPitch)
{
    dialog->stretchModeBox.setSelectedId (3, juce::sendNotificationSync);
    dialog->preserveFormantButton.setToggleState (true, juce::dontSendNotification);
    dialog->open (10);
    dialog->grid.clicked (13);
    dialog->apply();

    const auto mapping = [&] (const juce::String& stem, int pad) { return params().getParameterRealValue (makeMappingParameterId (stem, pad, 0)); };

    EXPECT_FLOAT_EQ (pitchOf (13), 0.5f);
    EXPECT_FLOAT_EQ (mapping (KivConstants::MappingStem::offlinePitch, 13), 3.0f);
    EXPECT_FLOAT_EQ (mapping (KivConstants::MappingStem::stretchMode, 13), 1.0f);
    EXPECT_FLOAT_EQ (mapping (KivConstants::MappingStem::stretchEnabled, 13), 1.0f);
    EXPECT_FLOAT_EQ (mapping (KivConstants::MappingStem::preserveFormant, 13), 1.0f);
    EXPECT_TRUE (pathOf (14).isEmpty());
}

TEST_F (MakeChromatic, ALockedStartPadKeepsItsSamples)
{
    lock (10);
    dialog->open (10);
    dialog->grid.clicked (12);
    dialog->apply();

    EXPECT_EQ (pathOf (10), kick.getFullPathName());
    EXPECT_EQ (pathOf (11), kick.getFullPathName());
    EXPECT_EQ (pathOf (12), kick.getFullPathName());
    EXPECT_FLOAT_EQ (pitchOf (10), 0.5f);
}

TEST_F (MakeChromatic, ARunMadeBeforeTheStartPadsLoadBeganGetsItsFile)
{
    // A file dropped on a pad just before the dialog applies: its loading job has not started
    // (the workers are held), so the mapping's own path is not set yet; the run must still get
    // the file asked for.
    auto& sampler = rig.core->getSampler();
    const auto snare = writeTone (makeFolder ("chromatic-pending"), "snare.wav").getFullPathName();

    sampler.holdLoadingJobs();
    params().setSamplePath (20, 0, snare, false, true, true, true);
    ASSERT_TRUE (sampler.hasLoadingJobs()) << "the load waits for its worker";

    dialog->open (20);
    dialog->grid.clicked (22);
    dialog->apply();
    sampler.releaseLoadingJobs();
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return ! sampler.hasLoadingJobs(); }));

    for (int p = 20; p <= 22; ++p)
    {
        EXPECT_EQ (pathOf (p), snare) << p;
        const juce::ScopedLock sl (sampler.getLock());
        const auto* sample = sampler.getMapping (p, 0).loadedSample.load();
        ASSERT_NE (sample, nullptr) << p;
        EXPECT_EQ (sample->path, snare) << p;
    }
}

TEST_F (MakeChromatic, OneUndoStepRestoresThePitchParameters)
{
    dialog->open (10);
    dialog->grid.clicked (12);
    dialog->apply();
    ASSERT_NEAR (pitchOf (12), 26.0f / 48.0f, 1.0e-4f);

    // The parameter store writes parameter changes into its tree (the undoable copy) on a timer.
    auto stored = params().hostTree->getParameterAsValue (makePadParameterId (KivConstants::PadStem::pitch, 12));
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return std::abs ((float) stored.getValue() - 26.0f / 48.0f) < 1.0e-4f; }));

    rig.core->undo();
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return std::abs (pitchOf (12) - 0.5f) < 1.0e-4f; }));
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return std::abs (pitchOf (11) - 0.5f) < 1.0e-4f; }));
    EXPECT_TRUE (pathOf (11).isEmpty());
    EXPECT_EQ (pathOf (10), kick.getFullPathName());
}

TEST_F (MakeChromatic, CancelClosesAtThePressAndChangesNothing)
{
    dialog->open (10);
    rig.input().press (dialog->cancelButton);
    EXPECT_FALSE (dialog->isVisible());
    EXPECT_EQ (dialog->getParentComponent(), nullptr);
    rig.input().release (*rig.content().padGrid);
    EXPECT_TRUE (pathOf (11).isEmpty());
}

// The keys of the dialog as a musician uses them: Tab goes round the dialog itself, the tune,
// CANCEL and APPLY, and the one that has the keyboard is outlined in the palette's teal (the
// dialog all round when it has the keys itself); the arrow keys step the tune while it has them;
// Return applies wherever the keys are but on CANCEL, which cancels; Escape cancels anywhere.
TEST_F (MakeChromatic, TabReachesEveryButtonAndReturnAnswersAsThePartWithTheKeysDoes)
{
    enum class Part { dialog, tune, cancel, apply };
    enum class Outcome { applied, cancelled };
    const auto up = juce::KeyPress (juce::KeyPress::upKey);
    const auto down = juce::KeyPress (juce::KeyPress::downKey);
    const auto returnKey = juce::KeyPress (juce::KeyPress::returnKey);
    const auto escapeKey = juce::KeyPress (juce::KeyPress::escapeKey);

    struct Case
    {
        int tabs;   // shift-Tabs when negative
        Part focused;
        std::vector<juce::KeyPress> keys;
        Outcome outcome;
        int tune;
    };

    const Case cases[] {
        { 0, Part::dialog, { returnKey }, Outcome::applied, 0 },
        { 1, Part::tune, { up, up, returnKey }, Outcome::applied, 2 },
        { 1, Part::tune, { down, returnKey }, Outcome::applied, -1 },
        { 2, Part::cancel, { returnKey }, Outcome::cancelled, 0 },
        { 3, Part::apply, { returnKey }, Outcome::applied, 0 },
        { 4, Part::dialog, { up, returnKey }, Outcome::applied, 0 },
        { -1, Part::apply, { returnKey }, Outcome::applied, 0 },
        { -2, Part::cancel, { returnKey }, Outcome::cancelled, 0 },
        { -3, Part::tune, { up, escapeKey }, Outcome::cancelled, 0 },
        { 3, Part::apply, { escapeKey }, Outcome::cancelled, 0 },
    };

    const auto componentOf = [&] (Part part) -> juce::Component&
    {
        switch (part)
        {
            case Part::dialog: break;
            case Part::tune:   return dialog->tuneControl;
            case Part::cancel: return dialog->cancelButton;
            case Part::apply:  return dialog->applyButton;
        }

        return *dialog;
    };

    // The outline's pixels along each part's top edge, in a picture of the dialog.
    const auto outlined = [&] (const juce::Image& picture, Part part)
    {
        const auto& c = componentOf (part);
        const auto edge = part == Part::dialog ? juce::Rectangle<int> (0, 0, dialog->getWidth(), 2)
                                               : juce::Rectangle<int> (c.getX(), c.getY(), c.getWidth(), 2);
        int teal = 0;

        for (int y = edge.getY(); y < edge.getBottom(); ++y)
            for (int x = edge.getX(); x < edge.getRight(); ++x)
                teal += picture.getPixelAt (x, y).getARGB() == 0xff0a9396 ? 1 : 0;

        return teal == edge.getWidth() * edge.getHeight();
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (std::abs (c.tabs)) + (c.tabs < 0 ? " shift-Tabs, " : " Tabs, ") + juce::String ((int) c.keys.size()) + " keys");

        // Pad 11 empty at pitch 0: an APPLY from pad 10 gives it the kick, one semitone up plus
        // the tune.
        params().setSamplePath (11, 0, {}, false, true, true, true);
        params().setPadParameter (KivConstants::PadStem::pitch, 11, 0.0f);
        ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return pathOf (11).isEmpty() && pitchOf (11) == 0.0f; }));

        rig.click (*rig.content().padGrid);
        dialog->open (10);
        ASSERT_TRUE (dialog->hasKeyboardFocus (false)) << "the dialog came up without the keys";

        for (int i = 0; i < std::abs (c.tabs); ++i)
            rig.pressKey (juce::KeyPress (juce::KeyPress::tabKey, c.tabs < 0 ? juce::ModifierKeys::shiftModifier : juce::ModifierKeys(), 0));

        EXPECT_TRUE (componentOf (c.focused).hasKeyboardFocus (false)) << "Tab took the keys elsewhere";
        const auto picture = KivEditorTestRig::snapshot (*dialog);

        for (const auto part : { Part::dialog, Part::tune, Part::cancel, Part::apply })
            EXPECT_EQ (outlined (picture, part), part == c.focused) << "part " << (int) part;

        for (const auto& key : c.keys)
            rig.pressKey (key);

        EXPECT_FALSE (dialog->isShowing()) << "not answered";

        if (c.outcome == Outcome::applied)
        {
            EXPECT_EQ (pathOf (11), kick.getFullPathName());
            EXPECT_NEAR (pitchOf (11), (1 + c.tune + 24) / 48.0f, 1.0e-4f);
        }
        else
        {
            EXPECT_TRUE (pathOf (11).isEmpty());
            EXPECT_FLOAT_EQ (pitchOf (11), 0.0f);
        }

        dialog->close();
    }
}

// It opens from a pad's menu, after a click in the editor: JUCE gives the menu's window the window
// system's focus while it is up, and the editor's window gets it back when the dialog opens; JUCE
// reads that event later and would then hand the keys back to what had them before the menu. The
// dialog keeps them, whether JUCE read the editor's loss before it opened or not, and Escape alone
// closes it. When another program took the keyboard from the editor instead, opening leaves it
// there; a click on the dialog gives it the keys.
TEST_F (MakeChromatic, TakesTheKeyboardBackFromThePadMenuButNotFromAnotherProgram)
{
    auto& display = XvfbTestDisplay::shared();
    const auto editorWindow = (::Window) (juce::pointer_sized_uint) rig.topLevel().getPeer()->getNativeHandle();

    // JUCE reads the events its window got so far (a wake-up makes its loop look at its connection).
    const auto readWindowEvents = [&]
    {
        display.wakeClientOf (editorWindow);
        return KivEditorTestRig::waitForPostedMessages();
    };

    struct Case
    {
        const char* what;
        bool fromAnotherProgram;
        bool lossRead;
    };

    const Case cases[] {
        { "the menu took the keyboard", false, true },
        { "the menu took the keyboard, the loss not read yet", false, false },
        { "another program took the keyboard", true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        rig.click (*rig.content().padGrid);
        ASSERT_TRUE (readWindowEvents());
        ASSERT_TRUE (rig.topLevel().hasKeyboardFocus (true)) << "the editor has the keyboard";

        {
            // As JUCE shows the pad menu: a window of its own that takes the focus, gone once the
            // item is chosen.
            juce::Component menu;
            std::unique_ptr<XOtherProgramWindow> other;
            menu.setBounds (1500, 0, 300, 300);

            if (c.fromAnotherProgram)
            {
                other = std::make_unique<XOtherProgramWindow> (display.get(), 1500, 0, 300, 300);
                other->takeKeyboardFocus();
            }
            else
            {
                menu.addToDesktop (juce::ComponentPeer::windowIsTemporary);
                menu.setVisible (true);
                menu.toFront (true);
            }

            if (c.lossRead)
            {
                ASSERT_TRUE (readWindowEvents());
                ASSERT_EQ (juce::Component::getCurrentlyFocusedComponent(), nullptr);
            }

            if (c.fromAnotherProgram)
            {
                dialog->open (10);
                ASSERT_TRUE (readWindowEvents());
                EXPECT_FALSE (dialog->hasKeyboardFocus (true));
                EXPECT_TRUE (other->hasKeyboardFocus()) << "the dialog took the keyboard";

                // A click on its title gives it the keys, also once JUCE has read that the click
                // gave its window the keyboard back (it hands them to what had them before then).
                const auto title = rig.topLevel().getLocalPoint (dialog.get(), juce::Point<float> (40.0f, 25.0f));
                rig.input().pressAt (title);
                rig.input().releaseAt (title);
                ASSERT_TRUE (readWindowEvents());
                EXPECT_TRUE (dialog->hasKeyboardFocus (true));
                EXPECT_FALSE (other->hasKeyboardFocus());
            }
        }

        if (! c.fromAnotherProgram)
        {
            dialog->open (10);
            EXPECT_TRUE (dialog->hasKeyboardFocus (true));
            ASSERT_TRUE (readWindowEvents());
            EXPECT_TRUE (dialog->hasKeyboardFocus (true)) << "the keys went back to what had them before the menu";
        }

        EXPECT_TRUE (rig.pressKey (juce::KeyPress (juce::KeyPress::escapeKey)));
        EXPECT_FALSE (dialog->isVisible()) << "Escape closes it";
    }
}
