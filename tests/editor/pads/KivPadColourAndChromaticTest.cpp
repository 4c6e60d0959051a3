// The pad menu's colour items (the swatches and "Color...") and "Make chromatic..." in the real
// editor, driven through the menu's result function; and a CTRL drop whose new mapping is
// not added.

#include "editor/pads/KivDrumPadsComponent.h"
#include "editor/pads/KivPadMessages.h"
#include "editor/shell/KivSharedLookAndFeel.h"
#include "editor/shell/KivSubComponent.h"
#include "model/KivConstants.h"
#include "model/KivPad.h"
#include "model/KivSampler.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"
#include "processor/KivCore.h"
#include "support/KivAudioFixtures.h"
#include "support/KivEditorTestRig.h"

#include <gtest/gtest.h>

namespace
{
    // Writes a mono sine of 4800 frames at 48 kHz and 24 bits into the home directory, which is
    // 0.1 s of audio. A failed write only marks the test as failed; the file is still returned.
    juce::File writeSample (const juce::String& name)
    {
        const auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (name);
        juce::WavAudioFormat wav;
        EXPECT_TRUE (KivAudioFixtures::writeAudio (file, wav, KivAudioFixtures::makeBuffer (1, 4800, [] (int, int i) {
            return 0.5f * std::sin ((float) i * 0.05f); }), 48000.0, 24));
        return file;
    }

    // A mapping counts as loaded once its atomic sample pointer is set. Loading runs
    // asynchronously, so the tests poll this through waitUntil.
    bool hasSample (KivCore& core, int pad, int mapping = 0)
    {
        return core.getSampler().getMapping (pad, mapping).loadedSample.load() != nullptr;
    }

    // A left press on a component, as the menu window delivers it to a swatch.
    void leftPress (juce::Component& target)
    {
        // The event uses local coordinates, with the target as both the event component and the
        // originator. Calling mouseDown directly reaches the swatch without a real popup window.
        const auto centre = target.getLocalBounds().toFloat().getCentre();
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent press (juce::Desktop::getInstance().getMainMouseSource(), centre,
                                      juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                      juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                      juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                      juce::MouseInputSource::defaultTiltY, &target, &target, now, centre, now, 1, false);
        target.mouseDown (press);
    }

    // Pads 3 and 5 selected with 3 current; pad 7 stays out of it.
    struct SelectedPads
    {
        // Each pad gets its own colour, so every assertion shows which pads were recoloured.
        // padSelected makes 3 current, then 3 and 5 join the selection; pad 7 keeps 0xff303030 as
        // the control.
        explicit SelectedPads (KivEditorTestRig& r) : rig (r), grid (*r.content().padGrid), sampler (r.core->getSampler())
        {
            sampler.getPad (3).colour = 0xff101010u;
            sampler.getPad (5).colour = 0xff202020u;
            sampler.getPad (7).colour = 0xff303030u;

            grid.padSelected (3);
            grid.setPadInSelection (3, true);
            grid.setPadInSelection (5, true);
        }

        // Reads the colour straight from the sampler's pad, so it shows the model rather than what
        // a view paints.
        juce::uint32 colour (int pad) { return sampler.getPad (pad).colour; }

        KivEditorTestRig& rig;
        KivDrumPadsComponent& grid;
        KivSampler& sampler;
    };
}

TEST (KivPadColour, ASwatchRecoloursThePadAndTheSelectedPads)
{
    KivEditorTestRig rig;
    rig.openEditor();
    SelectedPads pads (rig);
    auto& view = pads.grid.getPadView (3);
    // The setting is hex ARGB text, so "ff123456" should read back as 0xff123456u in entry 2. It
    // is written before createPadMenu so the row picks it up.
    rig.core->setProperty ("ColorTable_2", "ff123456");

    // The first item of the menu is the view's row of swatches, which re-reads the settings.
    const auto menu = view.createPadMenu();
    juce::PopupMenu::MenuItemIterator it (menu);
    ASSERT_TRUE (it.next());
    // Id 100 is the swatch row, the same id the menu returns when it closes after a swatch press.
    EXPECT_EQ (it.getItem().itemID, 100);
    ASSERT_EQ (it.getItem().customComponent.get(), &view.getColourTable());
    EXPECT_EQ (view.getColourTable().entries[2]->colour, 0xff123456u);

    // The press on the swatch recolours, the menu then closes with the row's id.
    leftPress (*view.getColourTable().entries[2]);
    // The menu answers after the press has already recoloured, so padMenuResult (100) only has to
    // close the row.
    view.padMenuResult (100);

    EXPECT_EQ (pads.colour (3), 0xff123456u);
    EXPECT_EQ (pads.colour (5), 0xff123456u) << "selected with the pad";
    EXPECT_EQ (pads.colour (7), 0xff303030u);
    // Choosing a swatch leaves its table entry as it was.
    EXPECT_EQ (rig.core->getProperty ("ColorTable_2"), "ff123456");
    EXPECT_FALSE (view.getColourTable().isVisible()) << "the row is hidden once the menu answered";
}

TEST (KivPadColour, ColorOpensTheSelectorOverThePadAndOnlyTheUsersMovesRecolour)
{
    KivEditorTestRig rig;
    rig.openEditor();
    SelectedPads pads (rig);
    auto& view = pads.grid.getPadView (3);
    auto& dialog = view.getColourDialog();

    // Id 1 is "Color...". The dialog is parented to the pad view, fills its local bounds and
    // starts from pad 3's colour.
    view.padMenuResult (1);
    EXPECT_EQ (dialog.getParentComponent(), &view);
    EXPECT_TRUE (dialog.isShowing());
    EXPECT_EQ (dialog.getBounds(), view.getLocalBounds());
    EXPECT_EQ (dialog.selector.getCurrentColour().getARGB(), 0xff101010u);

    // Opening alone changes nothing, not even the other selected pads (the selector held
    // another colour before, whose change message would have recoloured them).
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return dialog.isArmed(); }));
    EXPECT_EQ (pads.colour (5), 0xff202020u);
    EXPECT_EQ (pads.colour (3), 0xff101010u);

    // The selector reports changes through a change message, so the recolour arrives later and is
    // awaited. Pad 5 follows as part of the selection, and pad 7 does not.
    dialog.selector.setCurrentColour (juce::Colour (0xff336699));
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return pads.colour (3) == 0xff336699u; }));
    EXPECT_EQ (pads.colour (5), 0xff336699u);
    EXPECT_EQ (pads.colour (7), 0xff303030u);

    // A press elsewhere in the editor closes it.
    rig.click (*rig.content().bottomPanel);
    // Closing removes the dialog from its parent as well as hiding it.
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_EQ (dialog.getParentComponent(), nullptr);
}

TEST (KivMakeChromatic, TheMenuItemOpensTheGridsDialogAndApplySpreadsThePad)
{
    KivEditorTestRig rig;
    rig.openEditor();
    auto& core = *rig.core;
    auto& grid = *rig.content().padGrid;
    auto& sampler = core.getSampler();
    auto& params = core.getParams();

    const auto file = writeSample ("Bell.wav");
    // Loading is asynchronous, so the colour and names are set only after the sample has arrived.
    params.setSamplePath (10, 0, file.getFullPathName(), false, true, false, false);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return hasSample (core, 10); }));
    sampler.getPad (10).colour = 0xff404040;
    sampler.getPad (10).name = "Bell";
    sampler.getPad (40).name = "Keep";

    // Id 2 is "Make chromatic...". It makes pad 10 current and shows the grid's dialog over the
    // editor content. The expected bounds are given relative to the grid and then shifted by the
    // grid's position.
    grid.getPadView (10).padMenuResult (2);
    auto& dialog = grid.getMakeChromaticDialog();
    EXPECT_EQ (grid.getCurrentPad(), 10);
    EXPECT_EQ (dialog.getParentComponent(), &rig.content());
    EXPECT_TRUE (dialog.isShowing());
    EXPECT_EQ (dialog.getBounds(), juce::Rectangle<int> (173, 20, 689, 732) + grid.getPosition());
    // The source pad's entry has state 2, while the first and last pads, 0 and 63, have state 1.
    EXPECT_EQ (dialog.grid.entryOf (10).state, 2);
    EXPECT_EQ (dialog.grid.entryOf (0).state, 1);
    EXPECT_EQ (dialog.grid.entryOf (63).state, 1);

    rig.click (dialog.applyButton);
    EXPECT_FALSE (dialog.isVisible());

    // Pad 10's colour is 0x40, which is 64. Eight pads up, halfway to white is 64 + (255 − 64) /
    // 2, which gives 0x9f. Eight pads down, half as bright is 64 / 2, which gives 0x20.
    struct Case { int pad; juce::uint32 colour; const char* name; };
    const Case cases[] = {
        { 18, 0xff9f9f9f, "Bell" },   // 8 up: halfway to white
        { 2, 0xff202020, "Bell" },    // 8 down: half as bright
        { 34, 0xffcfcfcf, "Bell" },   // +24, the last in range
        { 40, 0u, "Keep" },           // +30: out of range, untouched
    };

    // A colour of 0 marks a case whose colour is not checked, and only its name is compared.
    for (const auto& c : cases)
    {
        EXPECT_EQ (sampler.getPad (c.pad).name, c.name) << c.pad;
        if (c.colour != 0u)
            EXPECT_EQ (sampler.getPad (c.pad).colour, c.colour) << c.pad;
    }

    // No stretch: the offset is in the pad's pitch, (w + 24) / 48.
    EXPECT_NEAR (params.getParameterValue (makePadParameterId (KivConstants::PadStem::pitch, 14)), 28.0f / 48.0f, 1e-4f);
    // Pad 10 is at offset 0, so its pitch is (0 + 24) / 48 = 0.5.
    EXPECT_NEAR (params.getParameterValue (makePadParameterId (KivConstants::PadStem::pitch, 10)), 0.5f, 1e-4f);
    // The copies load their sample asynchronously, like the source did.
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return hasSample (core, 18) && hasSample (core, 10); }));

    // The views show the copies without another click.
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return grid.getPadView (18).getNameText() == "Bell"; }));
}

namespace
{
    // The real sampler, except that an add of a mapping can be refused (as the sampler refuses
    // one it cannot make): the drop must then leave every mapping alone.
    struct SamplerRefusingAdds : public IKivSampler
    {
        // Every override forwards to the wrapped sampler, except addMapping, which does nothing
        // while refuseAdds is set.
        explicit SamplerRefusingAdds (KivSampler& s) : real (s) {}

        // The flag starts set, so the first drop meets a refused add.
        bool refuseAdds = true;

        // Dropping the add leaves numMappings unchanged. The view must notice this instead of
        // assuming the new mapping exists.
        void addMapping (int pad) override
        {
            if (! refuseAdds)
                real.addMapping (pad);
        }

        juce::CriticalSection& getLock() override { return real.getLock(); }
        void loadOrReplaceSample (juce::String p, int a, int b, bool c, bool d, bool e) override { real.loadOrReplaceSample (p, a, b, c, d, e); }
        int getLengthInSamples (juce::String p) override { return real.getLengthInSamples (p); }
        KivMapping& getMapping (int p, int m) override { return real.getMapping (p, m); }
        KivPad& getPad (int p) override { return real.getPad (p); }
        void setLoading (bool b) override { real.setLoading (b); }
        bool isLoading() override { return real.isLoading(); }
        KivMidiKeyboardState& getKeyboardState() override { return real.getKeyboardState(); }
        void duplicateMapping (int p, int m) override { real.duplicateMapping (p, m); }
        void removeMapping (int p, int m) override { real.removeMapping (p, m); }
        void moveMapping (int p, int a, int b) override { real.moveMapping (p, a, b); }
        void swapPads (int a, int b) override { real.swapPads (a, b); }
        void copyPad (int a, int b) override { real.copyPad (a, b); }
        void clearPads (juce::Array<int> p) override { real.clearPads (p); }
        int getNumberOfVisiblePads() override { return real.getNumberOfVisiblePads(); }
        juce::uint32 getPadColour (int i) override { return real.getPadColour (i); }
        bool isAnyPadSolo() override { return real.isAnyPadSolo(); }
        void actionListenerCallback (const juce::String& m) override { real.actionListenerCallback (m); }
        juce::ThreadPool& getThreadPool() override { return real.getThreadPool(); }
        float getLoadingProgress (int p, int m) override { return real.getLoadingProgress (p, m); }
        float getPadLoadingProgress (int p) override { return real.getPadLoadingProgress (p); }
        KivInputRecorder& getInputRecorder() override { return real.getInputRecorder(); }
        ViewState& getViewState() override { return real.getViewState(); }

        KivSampler& real;
    };

    // Every callback is a no-op, so a pad view can be built and driven without a grid.
    struct NoGrid : public IKivPadSelectedMultiSelectCallback
    {
        void padSelected (int) override {}
        void showPadEditor (int) override {}
        void togglePadEditor (int) override {}
        void renameSelectedPads (juce::String) override {}
        void setPadInSelection (int, bool) override {}
        void selectPadRange (int) override {}
        void setColourOfSelectedPads (juce::uint32) override {}
        void clearSelection() override {}
        void openMakeChromaticDialog (int) override {}
        void clearPadAndSelection (int) override {}
    };
}

TEST (KivPadDrops, ACtrlDropWhoseMappingIsNotAddedReplacesNothing)
{
    KivSharedLookAndFeel lookAndFeel;
    KivCore core;
    auto& params = core.getParams();
    juce::StringArray titles;
    // Titles are collected instead of shown, so the refusal can be asserted by its title.
    KivPadMessages::ScopedRecorder recorder ([&] (const juce::String& title, const juce::String&) { titles.add (title); });

    // Pad 4: seven mappings, the first loaded, the seventh holding its own sample.
    params.setSamplePath (4, 0, writeSample ("first.wav").getFullPathName(), false, true, false, false);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return hasSample (core, 4); }));
    // Six adds bring pad 4 from one mapping to seven.
    for (int m = 1; m < 7; ++m)
        core.getSampler().addMapping (4);
    ASSERT_EQ (core.getSampler().getPad (4).numMappings.load(), 7);
    const auto seventh = writeSample ("seventh.wav").getFullPathName();
    params.setSamplePath (4, 6, seventh, false, true, false, false);

    // Only the view sees the wrapper, while the core and the params still use the real sampler.
    // This lets the assertions read the real state.
    SamplerRefusingAdds sampler (core.getSampler());
    NoGrid grid;
    KivDrumPadComponent view (grid, sampler, params, core, core.getSampler().getPad (4), 2);
    // The true argument is the CTRL drop, which asks for a new mapping before it places the
    // sample.
    view.dropDescription (writeSample ("dropped.wav").getFullPathName(), true);

    // With the add refused, the count stays at 7. The drop neither places the sample into the last
    // existing mapping nor adds a mapping.
    EXPECT_EQ (core.getSampler().getPad (4).numMappings.load(), 7);
    EXPECT_EQ (core.getSamplePath (4, 6), seventh) << "the last mapping keeps its sample";
    // Exactly one message is recorded, titled "Mapping not added".
    EXPECT_EQ (titles, juce::StringArray ("Mapping not added"));

    // Taken, the add puts the sample into the new eighth mapping.
    sampler.refuseAdds = false;
    const auto dropped = writeSample ("taken.wav").getFullPathName();
    view.dropDescription (dropped, true);
    EXPECT_EQ (core.getSampler().getPad (4).numMappings.load(), 8);
    EXPECT_EQ (core.getSamplePath (4, 7), dropped);
    // The seventh mapping's path is unchanged, so the new sample went only into the new mapping.
    EXPECT_EQ (core.getSamplePath (4, 6), seventh);
}
