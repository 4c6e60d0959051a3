/*
 * Tests the colour table of eight swatches and the dialog it opens. A swatch's colour comes from
 * its "ColorTable_N" property, with the fallback palette used when none is set. A left press hands
 * the colour to the pad callback and writes the property. A right press opens the dialog over the
 * pad view, where edits flow live to the pad, the swatch and its setting. Host puts the pad view,
 * the table and an outside strip on the desktop, and RecordingPad keeps every colour the pad
 * received, in order.
 */
#include "editor/shell/KivColourDialog.h"
#include "editor/shell/KivColourTable.h"
#include "editor/shell/KivSharedLookAndFeel.h"
#include "support/KivEditorTestRig.h"

#include <gtest/gtest.h>

namespace
{
    struct RecordingPad : public IColourChangedCallback
    {
        void colourChanged (juce::uint32 argb) override { colours.push_back (argb); }
        std::vector<juce::uint32> colours;
    };

    // A pad view stand-in on the desktop: the dialog opens over it, the table sits below it.
    struct Host : public juce::Component
    {
        explicit Host (IKivProcessor& processor)
        {
            setSize (400, 400);
            padView.setBounds (0, 0, 400, 300);
            addAndMakeVisible (padView);
            outside.setBounds (0, 350, 400, 50);
            addAndMakeVisible (outside);
            // The table is built in the body, after all members exist, because it takes pad and
            // dialog; dialog in turn needs pad and padView, which are declared ahead of it.
            table = new KivColourTable (pad, processor, dialog);
            table->setBounds (50, 305, 300, 40);
            addAndMakeVisible (*table);
            // The dialog covers the pad view's whole area and is only parented to it while open.
            dialog.setBounds (padView.getLocalBounds());
            addToDesktop (0);
            setVisible (true);
        }

        ~Host() override { removeFromDesktop(); }

        KivSharedLookAndFeel lookAndFeel;
        RecordingPad pad;
        juce::Component padView, outside;
        KivColourDialog dialog { pad, padView };
        juce::ReferenceCountedObjectPtr<KivColourTable> table;
    };

    struct ColourTable : public ::testing::Test
    {
        // core is declared before host, so *core is already built when Host takes the processor;
        // input is built last, from the finished host.
        ColourTable() : host (*core), input (host) {}

        std::unique_ptr<KivCore> core = std::make_unique<KivCore>();
        Host host;
        KivTestInput input;
    };

    // Expected colours of swatches 0 to 7 while no ColorTable_N property is set.
    const juce::uint32 fallback[] { 0xffaa1219, 0xff005f73, 0xff0a9396, 0xff94d2bd, 0xffe9d8a6, 0xffee9b00, 0xffca6702, 0xffbb3e03 };
}

TEST_F (ColourTable, SwatchesFallBackToThePaletteAndReadTheirSettings)
{
    auto& table = *host.table;

    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (table.getColour (i), fallback[i]) << i;

    // Properties are read when asked for, so setting them after the table exists still changes
    // getColour.
    core->setProperty ("ColorTable_3", "ff123456");
    core->setProperty ("ColorTable_4", "zz-12ab");   // hex digits only: 0x12ab
    EXPECT_EQ (table.getColour (3), 0xff123456u);
    EXPECT_EQ (table.getColour (4), 0x12abu);

    table.setVisible (false);
    EXPECT_EQ (table.entries[3]->colour, 0xff123456u);
    EXPECT_EQ (table.entries[3]->getBounds(), juce::Rectangle<int> (111, 0, 35, 34));
}

TEST_F (ColourTable, ALeftPressGivesThePadTheSwatchAndWritesItsSetting)
{
    input.click (*host.table->entries[1]);
    ASSERT_EQ (host.pad.colours.size(), 1u);
    EXPECT_EQ (host.pad.colours[0], fallback[1]);
    EXPECT_EQ (core->getProperty ("ColorTable_1"), "ff005f73");
    // A left press gives the colour directly and never opens the dialog.
    EXPECT_FALSE (host.dialog.isVisible());
}

TEST_F (ColourTable, ARightPressEditsTheSwatchLiveAndAnOutsidePressClosesTheDialogAfterItsDelay)
{
    auto& entry = *host.table->entries[2];
    const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
    // The dialog watches application-wide presses only while open, so the closed state must show
    // no listening.
    EXPECT_FALSE (host.dialog.isListeningToMouse()) << "closed, it listens to no press of the application";
    input.press (entry, right);
    input.release (entry, right);

    ASSERT_TRUE (host.dialog.isVisible());
    EXPECT_EQ (host.dialog.getParentComponent(), &host.padView);
    EXPECT_TRUE (host.dialog.isListeningToMouse());

    // The selector's first message gives the pad the swatch colour.
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return ! host.pad.colours.empty(); }));
    EXPECT_EQ (host.pad.colours.back(), fallback[2]);

    // An edit reaches the pad and the swatch, and the swatch's setting.
    host.dialog.selector.setCurrentColour (juce::Colour (0xff336699));
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return host.pad.colours.back() == 0xff336699u; }));
    EXPECT_EQ (entry.colour, 0xff336699u);
    EXPECT_EQ (core->getProperty ("ColorTable_2"), "ff336699");

    // Presses inside never close it; outside ones do once it is armed.
    input.click (host.dialog.selector);
    EXPECT_TRUE (host.dialog.isVisible());
    // Outside presses are ignored until the dialog arms after its delay, so the test waits for
    // that before pressing elsewhere.
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return host.dialog.isArmed(); }));
    // A press on the dialog's own area, outside the selector, still keeps it open.
    input.click (host.dialog);
    EXPECT_TRUE (host.dialog.isVisible());
    input.click (host.outside);
    EXPECT_FALSE (host.dialog.isVisible());
    EXPECT_EQ (host.dialog.getParentComponent(), nullptr);
    EXPECT_FALSE (host.dialog.isListeningToMouse());

    // Closed: later selector changes reach nobody. The selector tells all its listeners in one
    // asynchronous call, so once a listener of the test heard the change, the dialog had it too.
    struct Heard : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    } heard;
    // The listener is added only after closing, so it counts just the change below; pad's size is
    // taken before it to prove nothing new arrived.
    host.dialog.selector.addChangeListener (&heard);
    const auto count = host.pad.colours.size();
    host.dialog.selector.setCurrentColour (juce::Colour (0xff000000));
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return heard.count > 0; }));
    host.dialog.selector.removeChangeListener (&heard);
    EXPECT_EQ (host.pad.colours.size(), count);
}

TEST_F (ColourTable, ARightPressAnywhereClosesTheArmedDialogButNotBeforeItsDelay)
{
    host.dialog.open (juce::Colour (0xff112233));
    input.click (host.outside);
    EXPECT_TRUE (host.dialog.isVisible());   // not armed yet

    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return host.dialog.isArmed(); }));
    // Once armed, a right press closes the dialog even when it lands on its own selector.
    input.click (host.dialog.selector, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    EXPECT_FALSE (host.dialog.isVisible());
}
