// Writes pictures of the editor for people to look at: the whole editor at scale 1 and at the
// first-open size, with and without the browser column, with the pad editor and the preset
// browser open, the pad grid in its three layouts, the save chooser of a kit with the longest
// name, and every shared widget in its states. Runs on a private X server with a fresh
// HOME and a small kit of generated samples loaded.
//
//     kivbeat_screenshots <output folder>
#include "editor/browsers/KivPresetBrowserComponent.h"
#include "editor/browsers/KivPresetMetadataWriter.h"
#include "editor/browsers/KivSampleSearchComponent.h"
#include "editor/padeditor/KivPadEditorComponent.h"
#include "editor/padeditor/KivRecordOverlay.h"
#include "editor/pads/KivDrumPadsComponent.h"
#include "editor/shell/KivColourDialog.h"
#include "editor/shell/KivColourTable.h"
#include "editor/shell/KivFileUtilities.h"
#include "editor/shell/KivMakeChromaticDialog.h"
#include "editor/shell/KivSubComponent.h"
#include "editor/shell/KivToolbarRoom.h"
#include "editor/shell/PresetAccessUtility.h"
#include "editor/shell/platform/KivOverwriteQuestion.h"
#include "model/KivConstants.h"
#include "model/KivPad.h"
#include "model/KivSampler.h"
#include "model/ViewState.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"
#include "processor/KivPropertiesBase.h"
#include "support/KivEditorTestRig.h"
#include "support/KivFramedState.h"
#include "support/KivUndecodableKit.h"
#include "support/KivUnreadableKit.h"
#include "support/KivWithoutReadRight.h"
#include "KivEqScreenshots.h"
#include "support/KivModPagesBench.h"
#include "support/KivSampleViewsFixture.h"
#include "support/StrayByteNames.h"
#include "support/KivWidgetGallery.h"
#include "support/XvfbTestDisplay.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace
{
    // A decaying tone, different per pad, so the kit has samples to show.
    juce::File writeTone (const juce::File& folder, const juce::String& name, float frequency)
    {
        constexpr int length = 22050;
        std::vector<float> left (length), right (length);

        for (int i = 0; i < length; ++i)
        {
            const auto decay = std::exp (-6.0f * (float) i / length);
            left[(size_t) i] = 0.8f * decay * std::sin (juce::MathConstants<float>::twoPi * frequency * (float) i / 44100.0f);
            right[(size_t) i] = left[(size_t) i];
        }

        const auto file = folder.getChildFile (name + ".wav");
        writeWavFile (file, 0, length, left.data(), right.data(), 44100.0f);
        return file;
    }

    void loadFixtureKit (KivCore& core, const juce::File& folder)
    {
        const juce::StringArray names { "kick", "snare", "hat", "clap", "tom" };

        for (int pad = 0; pad < names.size(); ++pad)
            core.loadFile (writeTone (folder, names[pad], 60.0f * (float) (pad + 1)).getFullPathName(), pad, 0, false);
    }

    // A few real kit documents in nested folders of the music folder (the browser's presets
    // folder while no preset is current), some with descriptive attributes.
    void saveFixturePresets (KivCore& core, const juce::File& music)
    {
        struct Preset { const char* path; const char* author; const char* tags; };
        const Preset presets[] = {
            { "Factory/Drums/Acoustic Kit.kivbeat", "Kivora", nullptr },
            { "Factory/Drums/Tight Snare 2.kivbeat", nullptr, "snare tight" },
            { "Factory/Drums/Tight Snare 10.kivbeat", nullptr, nullptr },
            { "Factory/Loops/Groove 90.kivbeat", "Kivora", "loop groove" },
            { "Factory/Electronic/Techno/Warehouse.kivbeat", nullptr, nullptr },
            { "Factory/Electronic/House/Deep Room.kivbeat", nullptr, "house deep" },
            { "User/Kicks/My Kick.kivbeat", "Me", "kick" },
            { "Scratch.kivbeat", nullptr, nullptr },
        };

        for (const auto& p : presets)
        {
            const auto file = music.getChildFile (p.path);
            file.getParentDirectory().createDirectory();
            core.savePreset (file.getFullPathName());

            KivPresetMetadataWriter::Changes changes;
            if (p.author != nullptr) changes.author = p.author;
            if (p.tags != nullptr) changes.tags = p.tags;
            if (changes.any())
                KivPresetMetadataWriter::applyToFile (file, changes);
        }

        music.getChildFile ("favorite.txt").replaceWithText ("Factory Drums Acoustic Kit\r\nFactory loop Groove 90");
        core.setPresetPath ({});
        core.setPresetName ({});
    }

    // The kit has finished what it was doing: no pad of a kit waits to be read, no sample loads,
    // no job (loads, pad outlines) is queued or running, and what they posted has been delivered.
    // Checked again after the delivery, since a delivered message may start new work.
    bool settleLoads (KivCore& core)
    {
        auto idle = [&core] {
            return ! core.hasPadsToRead() && ! core.getSampler().isLoading()
                && core.getSampler().getThreadPool().getNumJobs() == 0;
        };

        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) KivTestWait::defaultTimeoutMs;

        while (juce::Time::getMillisecondCounter() < end)
        {
            if (! KivEditorTestRig::waitUntil (idle) || ! KivEditorTestRig::waitForPostedMessages())
                break;

            if (idle())
                return true;
        }

        std::fprintf (stderr, "the kit's loads never settled\n");
        return false;
    }

    // Every showing pad with a sample has its outline (computed by the pool's jobs). The pad
    // editor page lies over the whole grid: pads under it are not redrawn and not in the picture.
    bool outlinesDrawn (KivSubComponent& content)
    {
        auto& grid = *content.padGrid;

        if (grid.isPadEditorShown())
            return true;

        for (int pad = 0; pad < 64; ++pad)
            if (auto& view = grid.getPadView (pad); view.isShowing() && view.hasSample() && view.getThumbnail().getNumOutlines() == 0)
                return false;

        return true;
    }

    // What the editor shows from its timers matches the processor: the preset name, the latency
    // read-out and the page choice for the number of pads.
    bool editorShowsCurrentState (KivEditorTestRig& rig)
    {
        auto& content = rig.content();
        auto& core = *rig.core;
        const auto visible = core.getSampler().getNumberOfVisiblePads();
        const auto pages = visible == 64 ? 1 : (visible == 32 ? 2 : 4);

        return content.toolbar->presetBar->getShownName() == core.getPresetName()
            && content.getShownLatency() == core.getLatencySamples()
            && content.topBar->padPage.getNumItems() == pages
            && outlinesDrawn (content);
    }

    bool shoot (KivEditorTestRig& rig, const juce::File& folder, const juce::String& name)
    {
        auto ready = settleLoads (*rig.core);

        if (! KivEditorTestRig::waitUntil ([&] { return editorShowsCurrentState (rig); }))
        {
            std::fprintf (stderr, "%s: the editor never showed the processor's state\n", name.toRawUTF8());
            ready = false;
        }

        const auto file = folder.getChildFile (name + ".png");
        const auto ok = KivEditorTestRig::writePng (rig.snapshot(), file);
        std::printf ("%s %s (%d x %d)\n", ok ? "wrote" : "FAILED", file.getFullPathName().toRawUTF8(),
                     rig.window().getWidth(), rig.window().getHeight());
        return ok && ready;
    }

    // A component without an editor around it (a fixture of its own): what was posted to it so
    // far has been delivered.
    bool shootComponent (juce::Component& component, const juce::File& folder, const juce::String& name)
    {
        const auto ready = KivEditorTestRig::waitForPostedMessages();
        const auto file = folder.getChildFile (name + ".png");
        const auto ok = KivEditorTestRig::writePng (KivEditorTestRig::snapshot (component), file);
        std::printf ("%s %s\n", ok ? "wrote" : "FAILED", file.getFullPathName().toRawUTF8());
        return ok && ready;
    }

    // The top row of the editor (title, top-bar controls, preset area, gear) at scale 1.
    bool shootTopBar (KivEditorTestRig& rig, const juce::File& folder, const juce::String& name)
    {
        auto& content = rig.content();
        const auto ready = KivEditorTestRig::waitUntil ([&] { return editorShowsCurrentState (rig); });
        const auto file = folder.getChildFile (name + ".png");
        const auto ok = KivEditorTestRig::writePng (content.createComponentSnapshot ({ 0, 0, content.getWidth(), 44 }, true, 1.0f), file);
        std::printf ("%s %s\n", ok ? "wrote" : "FAILED", file.getFullPathName().toRawUTF8());
        return ok && ready;
    }

    // A part of the editor (or a window of its own): the kit's work has settled and every showing
    // pad has its outline; what the part shows from timers the caller has stepped or waited for.
    bool shootComponent (KivEditorTestRig& rig, juce::Component& component, const juce::File& folder, const juce::String& name)
    {
        auto ready = settleLoads (*rig.core);

        if (! KivEditorTestRig::waitUntil ([&] { return outlinesDrawn (rig.content()); }))
        {
            std::fprintf (stderr, "%s: pad outlines never arrived\n", name.toRawUTF8());
            ready = false;
        }

        return shootComponent (component, folder, name) && ready;
    }

    // The settings panel, the make-chromatic dialog over the pad grid (a run from pad 4 to 20
    // around pad 10, tune +2; alone with the keys on the tune and on APPLY) and the colour
    // swatches beside an open colour dialog.
    bool shootDialogs (KivEditorTestRig& rig, const juce::File& folder)
    {
        auto ok = true;
        rig.content().showSettings();
        ok &= shoot (rig, folder, "editor-settings");
        rig.content().settingsPanel->close();

        // The grid's own dialog, opened from pad 11's menu ("Make chromatic...").
        auto& grid = *rig.content().padGrid;
        grid.getPadView (10).padMenuResult (2);
        auto& chromatic = grid.getMakeChromaticDialog();
        chromatic.grid.clicked (20);
        chromatic.grid.clicked (4);
        chromatic.tuneControl.setValue (2.0, juce::sendNotificationSync);
        ok &= shoot (rig, folder, "editor-make-chromatic");

        // The dialog alone with the keyboard on the tune, then on APPLY: the outline on each.
        chromatic.tuneControl.grabKeyboardFocus();
        ok &= shootComponent (rig, chromatic, folder, "make-chromatic-tune-has-the-keys");
        chromatic.applyButton.grabKeyboardFocus();
        ok &= shootComponent (rig, chromatic, folder, "make-chromatic-apply-has-the-keys");
        chromatic.close();

        // The pad menu with its swatches, and "Color..." over pad 11.
        auto& padView = grid.getPadView (10);
        auto& desktop = juce::Desktop::getInstance();
        const auto before = desktop.getNumComponents();
        padView.createPadMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&padView), [] (int) {});
        KivEditorTestRig::waitUntil ([&] { return desktop.getNumComponents() > before; });

        if (desktop.getNumComponents() > before)
            ok &= shootComponent (rig, *desktop.getComponent (desktop.getNumComponents() - 1), folder, "pad-menu");
        else
            ok = false;

        juce::PopupMenu::dismissAllActiveMenus();
        KivEditorTestRig::deliverPending();
        padView.padMenuResult (1);
        ok &= shoot (rig, folder, "editor-pad-colour-dialog");
        padView.getColourDialog().close();

        struct NoPad : IColourChangedCallback { void colourChanged (juce::uint32) override {} } noPad;
        juce::Component host, bigPad;
        host.setSize (320, 360);
        bigPad.setBounds (10, 50, 300, 300);
        host.addAndMakeVisible (bigPad);
        KivColourDialog dialog (noPad, bigPad);
        dialog.setBounds (bigPad.getLocalBounds());
        juce::ReferenceCountedObjectPtr<KivColourTable> table (new KivColourTable (noPad, *rig.core, dialog));
        table->setBounds (10, 5, 300, 40);
        host.addAndMakeVisible (*table);
        dialog.open (juce::Colour (0xff0a9396));
        ok &= shootComponent (rig, host, folder, "colour-table-and-dialog");
        dialog.close();
        return ok;
    }

    // The options menu as the preset bar opens it: the menu is a window of its own on the desktop.
    bool shootOptionsMenu (KivEditorTestRig& rig, const juce::File& folder)
    {
        auto& desktop = juce::Desktop::getInstance();
        const auto before = desktop.getNumComponents();
        rig.click (*rig.content().toolbar->presetBar);
        KivEditorTestRig::waitUntil ([&] { return desktop.getNumComponents() > before; });

        auto ok = false;

        if (desktop.getNumComponents() > before)
            ok = shootComponent (rig, *desktop.getComponent (desktop.getNumComponents() - 1), folder, "options-menu");

        juce::PopupMenu::dismissAllActiveMenus();
        KivEditorTestRig::deliverPending();
        return ok;
    }

    // The grid at 32, 16 and 64 pads (set as the host would, through the parameter): a named pad
    // and a multi-selection at 32, then pad 1 soloed at 64.
    bool shootPadGrid (KivEditorTestRig& rig, const juce::File& folder)
    {
        auto& grid = *rig.content().padGrid;
        auto& sampler = rig.core->getSampler();
        auto& params = rig.core->getParams();
        auto ok = true;

        // The count reaches the grid as a posted message; it takes the grid back to pad 1.
        auto setPads = [&] (float normalised) {
            params.getParameter (KivConstants::GlobalStem::numberOfPadsMode)->setValueNotifyingHost (normalised);
            ok &= KivEditorTestRig::waitForPostedMessages();
            ok &= grid.getCurrentPad() == 0;
        };

        setPads (0.5f);
        sampler.getPad (1).name = "Snare_Tight_01";
        grid.getPadView (1).refreshName();
        grid.padSelected (2);
        grid.setPadInSelection (6, true);
        grid.setPadInSelection (7, true);
        ok &= shootComponent (rig, grid, folder, "pads-32");

        setPads (0.0f);
        grid.padSelected (2);
        ok &= shootComponent (rig, grid, folder, "pads-16");

        // Pad 4 locked, pad 5 under a CTRL drag (cyan frame and "+"), pad 2 muted.
        params.setParameterValue (makePadParameterId (KivConstants::PadStem::lockEnabled, 3), 1.0f);
        params.setParameterValue (makePadParameterId (KivConstants::PadStem::padMute, 1), 1.0f);
        grid.getPadView (4).dragHighlight = true;
        grid.getPadView (4).ctrlHeld = true;
        grid.getPadView (4).repaint();
        ok &= shootComponent (rig, grid, folder, "pads-16-lock-drop");
        grid.getPadView (4).dragHighlight = false;
        params.setParameterValue (makePadParameterId (KivConstants::PadStem::lockEnabled, 3), 0.0f);
        params.setParameterValue (makePadParameterId (KivConstants::PadStem::padMute, 1), 0.0f);

        setPads (1.0f);
        params.setParameterValue (makePadParameterId (KivConstants::PadStem::padSolo, 0), 1.0f);
        grid.padSelected (2);
        grid.step();
        ok &= shootComponent (rig, grid, folder, "pads-64-solo");

        params.setParameterValue (makePadParameterId (KivConstants::PadStem::padSolo, 0), 0.0f);
        setPads (0.0f);
        return ok;
    }

    // The bottom panel on each of its pages (pad 2 renamed, its compressor and bit reduction on,
    // a delayed mapping for the latency read-out), and the automation page on its own.
    bool shootPadPanels (KivEditorTestRig& rig, const juce::File& folder)
    {
        auto& panel = *rig.content().bottomPanel;
        auto& params = rig.core->getParams();
        auto ok = true;

        params.setPadParameter (KivConstants::PadStem::compressorEnabled, 1, 1.0f);
        params.setPadParameter (KivConstants::PadStem::compressorThreshold, 1, 0.6f);
        params.setPadParameter (KivConstants::PadStem::compressorRatio, 1, 0.7f);
        params.setPadParameter (KivConstants::PadStem::compressorKnee, 1, 0.8f);
        params.setPadParameter (KivConstants::PadStem::bitEnabled, 1, 1.0f);
        params.setMappingParameter (KivConstants::MappingStem::delay, 1, 0, -0.2f);
        rig.content().padGrid->padSelected (1);
        panel.midiSelect.setToggleState (true, juce::dontSendNotification);
        ok &= shootComponent (rig, panel, folder, "bottom-main");

        for (auto [button, name] : { std::pair<juce::Button*, const char*> { &panel.loFiButton, "bottom-lofi" },
                                     { &panel.saturationButton, "bottom-saturation" },
                                     { &panel.compressorButton, "bottom-compressor" } })
        {
            rig.click (*button);
            ok &= shootComponent (rig, panel, folder, name);
        }

        rig.click (panel.mainButton);
        panel.midiSelect.setToggleState (false, juce::dontSendNotification);
        params.setMappingParameter (KivConstants::MappingStem::delay, 1, 0, 0.0f);
        rig.content().padGrid->padSelected (0);

        auto& browser = *rig.content().sampleBrowser;
        const auto tab = browser.getTab();
        browser.setTab (3);
        ok &= shootComponent (rig, browser, folder, "browser-automation");

        // The pad list where the browser column shows it: pad 2 current, 4 and 5 selected,
        // pad 3 flashing, pad 1 muted and panned.
        auto& content = rig.content();
        auto& mix = *content.padList;
        browser.setTab (2);
        content.padGrid->padSelected (1);
        content.padGrid->setPadInSelection (3, true);
        content.padGrid->setPadInSelection (4, true);
        params.setPadParameter (KivConstants::PadStem::padMute, 0, 1.0f);
        params.setPadParameter (KivConstants::PadStem::pan, 0, -0.6f);
        rig.core->getSampler().getPad (2).noteOnFlagList.store (true);
        mix.step();
        ok &= shootComponent (rig, browser, folder, "browser-pad-list");
        browser.setTab (tab);
        content.padGrid->clearSelection();
        params.setPadParameter (KivConstants::PadStem::padMute, 0, 0.0f);
        params.setPadParameter (KivConstants::PadStem::pan, 0, 0.0f);
        return ok;
    }

    // The browser column on its samples tab (a folder with sub-folders, two favourites, a row
    // selected), on its kits tab, and the missing-samples panel over the editor after a mapping
    // was pointed at a file that is not there.
    bool shootSampleBrowser (KivEditorTestRig& rig, const juce::File& folder, const juce::File& music)
    {
        auto& browser = *rig.content().sampleBrowser;
        auto& navigation = browser.navigation;
        const auto drums = music.getChildFile ("Drums");
        const auto loops = music.getChildFile ("Loops");
        drums.createDirectory();
        loops.createDirectory();
        writeTone (music, "Kick 1", 50.0f);
        writeTone (music, "kick 10", 55.0f);
        writeTone (music, "kick 2", 65.0f);

        browser.setTab (1);
        navigation.addFavorite (drums);
        navigation.addFavorite (loops);
        navigation.changeDirectory (music, {});
        KivEditorTestRig::waitUntil ([&] { return navigation.getPendingScans() == 0 && ! navigation.fileList.rows.isEmpty(); });
        navigation.fileList.selectRow (3);
        auto ok = shootComponent (rig, browser, folder, "browser-samples");

        // "PREVIEW" on and a row chosen: the file plays on the shown pad, which keeps its own
        // sample to give back; its name in the bottom panel turns orange meanwhile.
        {
            auto& content = rig.content();
            auto& name = content.bottomPanel->padName;
            const auto normal = name.findColour (juce::Label::textColourId);
            content.padGrid->padSelected (0);
            rig.click (browser.preview.previewToggle);
            for (int row = 0; row < navigation.fileList.rows.size(); ++row)
                if (navigation.fileList.rows[row]->file.getFileName() == "kick 2.wav")
                    navigation.fileList.selectRow (row);

            ok &= KivEditorTestRig::waitUntil ([&] { return name.findColour (juce::Label::textColourId) == juce::Colour (0xffffaa00); });
            ok &= shootComponent (rig, *content.bottomPanel, folder, "bottom-preview-name");
            rig.click (browser.preview.previewToggle);
            ok &= KivEditorTestRig::waitUntil ([&] { return name.findColour (juce::Label::textColourId) == normal; });
            navigation.fileList.selectRow (3);
        }

        navigation.editFavoriteColour (drums);
        ok &= shootComponent (rig, browser, folder, "browser-colour-dialog");
        navigation.colourDialog.close();

        browser.setTab (0);
        ok &= shootComponent (rig, browser, folder, "browser-kits");
        browser.setTab (1);

        // A sample pack unpacked from an old archive, its names not UTF-8: each drawn as its letters
        // ("café noir.wav"). Removed by its bytes afterwards: by the escaped text it names nothing.
        {
            const auto pack = music.getChildFile ("Old pack");
            pack.createDirectory();

            for (const auto& name : StrayByteNames::names())
                ok &= StrayByteNames::write (pack, name, juce::MemoryBlock ("x", 1));

            ok &= StrayByteNames::makeFolder (pack, "D\xe9mo kit");
            navigation.changeDirectory (pack, {});
            ok &= KivEditorTestRig::waitUntil ([&] { return navigation.getPendingScans() == 0
                                                            && navigation.fileList.rows.size() == (int) StrayByteNames::names().size() + 1; });
            ok &= shootComponent (rig, browser, folder, "browser-samples-stray-names");
            navigation.changeDirectory (music, {});
            std::filesystem::remove_all (KivFileNameBytes::toBytes (pack.getFullPathName()));
        }

        rig.core->loadFile (music.getChildFile ("moved/kick.wav").getFullPathName(), 7, 0, false);
        ok &= KivEditorTestRig::waitUntil ([&] { return rig.content().missingSamplesPanel->isShowing(); });
        ok &= shoot (rig, folder, "editor-missing-samples");
        rig.content().missingSamplesPanel->close();
        return ok;
    }
}

namespace
{
    // The modulation pages over a loaded tone with a note playing: the matrix with three slots
    // in use, the envelope page, the LFO page with its rate ring, the amplitude curve, and the
    // modulation-envelope editor with a few points.
    bool shootModulationPages (const juce::File& folder, const juce::File& music)
    {
        KivCore core;
        core.setRateAndBufferSizeDetails (44100.0, 256);
        core.prepareToPlay (44100.0, 256);
        auto& params = core.getParams();
        const auto tone = writeTone (music, "modulation-tone", 110.0f);
        params.setSamplePath (0, 0, tone.getFullPathName(), false, false, false, false);
        auto& mapping = core.getSampler().getMapping (0, 0);
        KivEditorTestRig::waitUntil ([&] { return mapping.loadedSample.load() != nullptr && mapping.length.load() > 0; });

        const auto set = [&params] (const juce::String& stem, float normalised)
        {
            if (auto* p = params.getParameter (makeMappingParameterId (stem, 0, 0)))
                p->setValueNotifyingHost (normalised);
        };
        const auto setReal = [&params] (const juce::String& stem, float value)
        {
            if (auto* p = params.getParameter (makeMappingParameterId (stem, 0, 0)))
                p->setValueNotifyingHost (p->convertTo0to1 (value));
        };
        setReal ("matrix0source", 4.0f);  setReal ("matrix0destination", 9.0f);  set ("matrix0intensity", 0.8f);
        setReal ("matrix1source", 1.0f);  setReal ("matrix1destination", 3.0f);  set ("matrix1intensity", 1.0f);
        setReal ("matrix4source", 7.0f);  setReal ("matrix4destination", 4.0f);  set ("matrix4intensity", 0.3f);
        set ("ampattack", 0.35f); set ("ampsustain", 0.6f); set ("ampdecay", 0.5f); set ("amphold", 0.2f);
        set ("env1attack", 0.2f); set ("env1sustain", 0.3f); set ("env1decay", 0.45f);
        set ("env2attack", 0.55f); set ("env2sustain", 0.8f); set ("env2decay", 0.3f);
        set ("lforate", 0.35f); set ("lfodelay", 0.15f); set ("start", 0.05f);

        SplinePoint p;
        for (const auto& [x, y] : { std::pair { 0.15f, 0.9f }, { 0.4f, 0.2f }, { 0.7f, 0.65f } })
        {
            p.leftHandleX = x - 0.1f; p.rightHandleX = x + 0.1f; p.leftHandleY = y; p.rightHandleY = y;
            p.x = x; p.y = y; p.isSelected = x > 0.3f && x < 0.5f;
            mapping.envelope.addPoint (p);
        }
        mapping.envelope.sortPoints();
        mapping.envelope.publish();

        KivModPagesBench bench (core);
        bench.openOnDesktop();
        bench.setPadAndMapping (0, 0);

        // A note through the processor, as a host plays it, so the knob shows its live ring.
        juce::AudioBuffer<float> buffer (juce::jmax (2, core.getTotalNumOutputChannels()), 8192);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, core.getSampler().getPad (0).midikey.load(), (juce::uint8) 110), 0);
        core.processBlock (buffer, midi);

        auto ok = true;
        const auto shootPage = [&] (KivModPagesBench::Page page, const juce::String& name)
        {
            bench.showPage (page);
            for (int t = 0; t < KivKnobModComponent::targetCheckTicks; ++t)
                bench.lfoPage.controls.rateModulation.tick();
            KivEditorTestRig::deliverPending();
            ok &= shootComponent (bench, folder, name);
        };

        shootPage (KivModPagesBench::matrix, "modulation-matrix");
        shootPage (KivModPagesBench::envelopes, "modulation-envelopes");
        shootPage (KivModPagesBench::lfo, "modulation-lfo");
        {
            // The RATE knob three times as large: its range ring and the live ring of the note.
            auto& rate = bench.lfoPage.controls.rate;
            const auto area = bench.getLocalArea (&rate, rate.getLocalBounds()).expanded (10);
            const auto file = folder.getChildFile ("modulation-lfo-rate-ring.png");
            ok &= KivEditorTestRig::writePng (bench.createComponentSnapshot (area, true, 3.0f), file);
            std::printf ("wrote %s\n", file.getFullPathName().toRawUTF8());
        }
        shootPage (KivModPagesBench::amplitude, "modulation-amp-envelope");
        shootPage (KivModPagesBench::modEnv, "modulation-mod-envelope");
        return ok;
    }

    // The record page after a take: REC pressed, two drum-like hits fed through the host's input
    // while blocks render, REC released, the markers moved in and the knob turned down a little.
    bool shootRecordedTake (KivEditorTestRig& rig, KivRecordOverlay& record, const juce::File& folder)
    {
        constexpr double rate = 44100.0;
        constexpr int block = 512;
        rig.core->setRateAndBufferSizeDetails (rate, block);
        rig.core->prepareToPlay (rate, block);
        record.meter.threshold = 0.05f;
        record.recButton.setToggleState (true, juce::sendNotificationSync);

        juce::AudioBuffer<float> buffer (juce::jmax (2, rig.core->getTotalNumInputChannels(), rig.core->getTotalNumOutputChannels()), block);
        juce::MidiBuffer midi;
        for (int b = 0, n = 0; b < 120; ++b)
        {
            buffer.clear();
            for (int i = 0; i < block; ++i, ++n)
            {
                const auto hit = n % 30000;
                const auto decay = std::exp (-(double) hit / 5000.0);
                for (int c = 0; c < 2; ++c)
                    buffer.setSample (c, i, (float) (0.6 * decay * std::sin (juce::MathConstants<double>::twoPi * hit * (c == 0 ? 0.003 : 0.0045))));
            }
            rig.core->processBlock (buffer, midi);
        }

        record.step();
        record.recButton.setToggleState (false, juce::sendNotificationSync);
        record.fakeSampler.recordMapping.start = 0.04f;
        record.fakeSampler.recordMapping.end = 0.85f;
        record.volume.setValue (0.42, juce::sendNotificationSync);
        record.recordView.rebuildPathOnNextPaint();
        record.repaint();
        return shoot (rig, folder, "editor-record-page-take");
    }

    // The right-click sample menu with its truncation items: on the whole file with the markers
    // at a quarter and three quarters, then truncated to them (the overview shows the middle
    // half, "Undo Truncate Sample..." appears and the save item names the truncated sample).
    bool shootTruncation (const juce::File& folder)
    {
        using namespace KivConstants;
        KivSampleViewsFixture f;
        const auto beat = [] (int c, int i)
        {
            const auto hit = i % 30000;
            const auto decay = std::exp (-(double) hit / (c == 0 ? 4000.0 : 6000.0));
            return (float) (0.9 * decay * std::sin (juce::MathConstants<double>::twoPi * hit * (c == 0 ? 0.004 : 0.006)));
        };
        f.loadSample (120000, beat);
        f.setParameter (MappingStem::start, 0.25f);
        f.setParameter (MappingStem::end, 0.75f);
        f.show();
        f.deliverPending();

        const auto shootSampleMenu = [&] (const juce::String& name)
        {
            auto& desktop = juce::Desktop::getInstance();
            const auto before = desktop.getNumComponents();
            f.waveform.createSampleMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&f.waveform)
                                                                                   .withMinimumWidth (300), [] (int) {});
            KivEditorTestRig::waitUntil ([&] { return desktop.getNumComponents() > before; });
            const auto shot = desktop.getNumComponents() > before
                              && shootComponent (*desktop.getComponent (desktop.getNumComponents() - 1), folder, name);
            juce::PopupMenu::dismissAllActiveMenus();
            KivEditorTestRig::deliverPending();
            return shot;
        };

        auto ok = shootComponent (f, folder, "sample-views-markers-quarter");
        ok &= shootSampleMenu ("sample-menu");

        // What "Truncate Sample" sets; the fixture's sample is in memory, so it is shown again
        // instead of being read back from a file.
        f.setParameter (MappingStem::truncateStart, 0.25f);
        f.setParameter (MappingStem::truncateEnd, 0.75f);
        f.loadSample (120000, beat);
        f.overview.setMapping (0, 0);
        f.deliverPending();
        ok &= shootComponent (f, folder, "sample-views-truncated");
        ok &= shootSampleMenu ("sample-menu-truncated");
        return ok;
    }

    // The sample views of a mapping whose file no format could read, and of one whose file has
    // moved away: the waveform view says why it shows no waveform.
    bool shootSamplesWithoutAudio (const juce::File& folder, const juce::File& music)
    {
        const auto broken = music.getChildFile ("Crash 16 inch.wav");
        broken.replaceWithText ("not audio");
        const auto moved = music.getChildFile ("Old Kit/Ride Bell.wav");
        auto ok = true;

        for (auto [file, name] : { std::pair { broken, "sample-views-failed" }, std::pair { moved, "sample-views-missing" } })
        {
            KivSampleViewsFixture f;
            f.core->getParams().setSamplePath (0, 0, file.getFullPathName(), false, true, false, false);
            ok &= KivEditorTestRig::waitUntil ([&]
            {
                const juce::ScopedLock lock (f.sampler().getLock());
                const auto* sample = f.mapping().loadedSample.load();
                return ! f.sampler().hasLoadingJobs() && (f.mapping().missing.load() || (sample != nullptr && sample->errorText.isNotEmpty()));
            });
            f.showMapping (0, 0);
            f.show();
            ok &= shootComponent (f, folder, name);
        }

        return ok;
    }

    // The sample views as the pad editor page lays them out, with a beat-like stereo sample:
    // markers, loop, fades, the overview box, the sample settings and the file name line; then
    // zoomed in to single samples, and the settings with FIX and the granular algorithm.
    bool shootSampleViews (const juce::File& folder)
    {
        using namespace KivConstants;
        KivSampleViewsFixture f;
        f.loadSample (120000, [] (int c, int i)
        {
            const auto beat = i % 30000;
            const auto decay = std::exp (-(double) beat / (c == 0 ? 4000.0 : 6000.0));
            return (float) (0.9 * decay * std::sin (juce::MathConstants<double>::twoPi * beat * (c == 0 ? 0.004 : 0.006)));
        });
        f.setParameter (MappingStem::start, 0.08f);
        f.setParameter (MappingStem::end, 0.9f);
        f.setParameter (MappingStem::loopEnabled, 1.0f);
        f.setParameter (MappingStem::loopStart, 0.3f);
        f.setParameter (MappingStem::loopEnd, 0.6f);
        f.setParameter (MappingStem::fadeIn, 0.2f);
        f.setParameter (MappingStem::fadeOut, 0.1f);
        f.fileName.setSample ("/samples/Break 120 bpm.wav", 0, 0);
        f.show();
        f.overview.setVisibleRange (4000, 116000);
        f.overview.updateVisibleRange();
        f.deliverPending();
        auto ok = shootComponent (f, folder, "sample-views");

        f.overview.setVisibleRange (30000, 30400);
        f.overview.updateVisibleRange();
        ok &= shootComponent (f, folder, "sample-views-zoomed");

        // A name far longer than its line: shortened in the middle, the extension kept.
        f.fileName.setSample ("/samples/Drum Room Session 2024-03-17 Overheads and Room Mics Blended Take 12 Final.wav", 0, 0);
        ok &= shootComponent (f.fileName, folder, "sample-name-long");
        f.fileName.setSample ("/samples/Break 120 bpm.wav", 0, 0);

        f.input->click (f.settings.fix);
        f.settings.stretchMode.setSelectedId (3, juce::sendNotificationSync);
        ok &= shootComponent (f.settings, folder, "sample-settings-fix-ak4i");
        f.input->click (f.settings.fix);
        f.input->click (f.settings.captionToggle);
        f.settings.stretchMode.setSelectedId (1, juce::sendNotificationSync);
        ok &= shootComponent (f.settings, folder, "sample-settings-beats");

        return ok;
    }

    // The slice page over a two-second drum loop: an eighth-note grid of slices, the slice under
    // the mouse lit, and the onsets a detection found drawn with its curve.
    bool shootSlicePage (const juce::File& folder, const juce::File& music)
    {
        constexpr int length = 88200;
        std::vector<float> loop ((size_t) length);
        for (int i = 0; i < length; ++i)
        {
            const int hit = i % 11025;
            const int which = (i / 11025) % 4;
            const float pitch = which == 0 ? 0.006f : (which == 2 ? 0.02f : 0.05f);
            loop[(size_t) i] = 0.8f * std::exp (-(float) hit / (which == 0 ? 3000.0f : 900.0f)) * std::sin ((float) hit * pitch * 6.2832f);
        }

        const auto file = music.getChildFile ("Loop 120.wav");
        writeWavFile (file, 0, length, loop.data(), loop.data(), 44100.0f);

        KivEditorTestRig rig;
        rig.core->loadFile (file.getFullPathName(), 0, 0, false);
        KivEditorTestRig::waitUntil ([&] { return rig.core->getSampler().getMapping (0, 0).length.load() == length; });

        rig.openEditor();
        rig.window().setSize (1400, 1002);
        rig.pressKey (juce::KeyPress ('e'));
        auto& page = *rig.content().padGrid->padEditor;
        if (! page.mappingDetails->pressPageButton (KivPadEditorComponent::slicePage))
            return false;

        auto& slices = *page.sliceOverlay;
        rig.click (slices.eighthButton);
        const auto& detection = slices.getDetection();
        const int posted = detection.getPostedRuns();
        slices.thresholdKnob.setValue (0.6, juce::sendNotificationSync);
        KivEditorTestRig::waitUntil ([&] { return detection.getPostedRuns() > posted && detection.isIdle(); });
        KivEditorTestRig::waitForPostedMessages();

        rig.input().moveTo (rig.window().getLocalPoint (&slices.view, juce::Point<int> (page.overview->sampleToX (30000), 200)).toFloat());
        return shoot (rig, folder, "editor-slice-page");
    }

    // Alerts over the editor: a problem naming a long path (wrapped inside the box), then the
    // missing samples of a restored kit beside the missing-samples panel.
    bool shootAlerts (KivEditorTestRig& rig, const juce::File& folder)
    {
        auto& alerts = *rig.content().alerts;
        juce::String path ("/home/user/Music/KIV-Beat");
        while (path.length() < 300)
            path << "/Drum Kits From A Friend Of Mine";

        rig.core->reportProblem ("KIV-Beat: Preset not saved", "The folder \"" + path + "\" does not exist. The kit was not saved.");
        auto ok = KivEditorTestRig::waitUntil ([&] { return alerts.isShowingAlert(); });
        ok &= shoot (rig, folder, "editor-alert-long-path");
        rig.closeAlerts();

        const auto state = KivFramedState::kitMissingASample();
        rig.core->setStateInformation (state.getData(), (int) state.getSize());
        ok &= KivEditorTestRig::waitUntil ([&] { return alerts.isShowingAlert() && rig.content().missingSamplesPanel->isShowing(); });
        ok &= shoot (rig, folder, "editor-alert-missing-samples");
        rig.closeAlerts();

        // A restored kit naming a sample file that this user may not read: its own box, ahead of
        // the missing samples' one. The picture is taken once root's rights are back (it is
        // written into root's folder).
        const auto files = KivUnreadableKit::write (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Unreadable Kit"));
        const auto unreadable = KivFramedState::frame (files.kitDocument());
        const auto whyNot = KivWithoutReadRight::runInWholeProcess (files.refused, [&]
        {
            rig.core->setStateInformation (unreadable.getData(), (int) unreadable.getSize());
            const auto& rows = rig.content().missingSamplesPanel->list.rows;
            ok &= KivEditorTestRig::waitUntil ([&]
            {
                return alerts.isShowingAlert() && ! rig.core->getSampler().hasLoadingJobs()
                    && rows.size() == 1 && rows[0]->missingPath == files.missing;
            });
        });

        if (whyNot.isEmpty())
            ok &= shoot (rig, folder, "editor-alert-unreadable-sample");
        else
            std::printf ("skipped editor-alert-unreadable-sample: %s\n", whyNot.toRawUTF8());

        rig.closeAlerts();

        // A restored kit naming a file of each kind in which no decoder finds audio: one box, a
        // line for each file with the decoder's reason. The kit misses nothing: the panel of the
        // kit before is closed first.
        if (auto& panel = *rig.content().missingSamplesPanel; panel.isShowing())
            rig.click (panel.closeButton);

        const auto undecodableFolder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Undecodable Kit");
        std::vector<juce::StringArray> pads;
        undecodableFolder.createDirectory();

        for (const auto& sample : KivUndecodableKit::samples())
        {
            const auto file = undecodableFolder.getChildFile (sample.fileName);
            ok &= KivUndecodableKit::write (file, sample.kind);
            pads.push_back ({ file.getFullPathName() });
        }

        const auto undecodable = KivFramedState::frame (KivUndecodableKit::kitDocument (pads));
        rig.core->setStateInformation (undecodable.getData(), (int) undecodable.getSize());
        ok &= KivEditorTestRig::waitUntil ([&] { return alerts.isShowingAlert() && ! rig.core->getSampler().hasLoadingJobs(); });
        ok &= shoot (rig, folder, "editor-alert-undecodable-samples");
        rig.closeAlerts();
        return ok;
    }
}

namespace
{
    // The toolbar's Save with a kit named as long as a name read from outside may be (the host's
    // state restored it): the chooser opens over the editor proposing a file name cut to what the
    // file system takes.
    bool shootLongNameSave (const juce::File& folder)
    {
        KivEditorTestRig rig;
        juce::XmlElement kit ("kivbeat");
        kit.setAttribute ("version", 13);
        kit.setAttribute ("name", juce::String::repeatedString ("Very Long Kit Name ", 4096).substring (0, 4096));
        kit.createNewChildElement ("pads");
        juce::MemoryBlock state;
        juce::AudioProcessor::copyXmlToBinary (kit, state);
        rig.core->setStateInformation (state.getData(), (int) state.getSize());

        rig.openEditor();
        rig.window().setSize (1400, 1002);
        rig.click (*rig.content().toolbar->saveButton);

        const auto dialogShown = []
        {
            return KivEditorTestRig::openFileDialog() != nullptr;
        };

        auto ok = KivEditorTestRig::waitUntil (dialogShown);
        KivEditorTestRig::waitForPostedMessages();
        ok &= shoot (rig, folder, "editor-save-long-kit-name");
        KivEditorTestRig::closeFileDialogs();
        return ok;
    }
}

namespace
{
    bool chooserShown()
    {
        return KivEditorTestRig::openFileDialog() != nullptr;
    }

    void closeChooser()
    {
        KivEditorTestRig::closeFileDialogs();
    }
}

namespace
{
    // "Save and use sample..." of a pad playing a FLAC file: the chooser opens over the pad editor
    // in the folder of the last sample save, proposing the sample's name as the WAV file it writes.
    bool shootSaveSampleChooser (const juce::File& folder, const juce::File& music)
    {
        const auto sample = music.getChildFile ("bd_01.flac");
        const auto saves = music.getChildFile ("Saved samples");
        saves.createDirectory();
        {
            juce::AudioBuffer<float> audio (2, 22050);
            for (int i = 0; i < audio.getNumSamples(); ++i)
                for (int c = 0; c < 2; ++c)
                    audio.setSample (c, i, 0.8f * std::exp (-(float) i / 3000.0f) * std::sin (0.02f * (float) i));

            juce::FlacAudioFormat flac;
            std::unique_ptr<juce::AudioFormatWriter> writer (flac.createWriterFor (sample.createOutputStream().release(), 44100.0, 2, 16, {}, 0));

            if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
                return false;
        }

        KivEditorTestRig rig;
        rig.core->loadFile (sample.getFullPathName(), 0, 0, false);
        auto ok = KivEditorTestRig::waitUntil ([&] { return rig.core->getSampler().getMapping (0, 0).length.load() > 0; });
        rig.core->setProperty (KivConstants::SettingsKey::currentSamplesPath, saves.getFullPathName());

        rig.openEditor();
        rig.window().setSize (1400, 1002);
        rig.pressKey (juce::KeyPress ('e'));
        rig.content().padGrid->padEditor->waveform->sampleMenuResult (KivWaveformComponent::saveSample);
        ok &= KivEditorTestRig::waitUntil (chooserShown);
        KivEditorTestRig::waitForPostedMessages();
        ok &= shoot (rig, folder, "editor-save-and-use-sample-chooser");
        closeChooser();
        return ok;
    }
}

namespace
{

    // Overlays over one another, each opened by a click: the toolbar's Save over the
    // missing-samples panel, the question before that save replaces a kit, an alert that arrives while the panel's folder chooser is open, and
    // that chooser opened while an alert is up.
    bool shootOverlays (const juce::File& folder)
    {
        KivEditorTestRig rig;
        rig.openEditor();
        rig.window().setSize (1400, 1002);
        auto& content = rig.content();
        auto& panel = *content.missingSamplesPanel;
        const auto state = KivFramedState::kitMissingASample();
        rig.core->setStateInformation (state.getData(), (int) state.getSize());

        auto ok = KivEditorTestRig::waitUntil ([&] { return panel.isShowing(); });
        rig.closeAlerts();
        rig.click (*content.toolbar->saveButton);
        ok &= KivEditorTestRig::waitUntil (chooserShown);
        ok &= shoot (rig, folder, "editor-save-chooser-over-missing-samples");
        closeChooser();

        // A name typed without its extension over a kit that exists: the question over the chooser.
        const auto kits = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Kits");
        ok &= kits.createDirectory().wasOk() && kits.getChildFile ("MyJazz.kivbeat").replaceWithText ("a kit");
        rig.core->setPresetPath ({});
        rig.core->getProperties().setValue (PresetAccessUtility::settingsKey, kits.getFullPathName());
        rig.click (*content.toolbar->saveButton);
        ok &= KivEditorTestRig::waitUntil (chooserShown);

        if (auto* dialog = KivEditorTestRig::openFileDialog(); dialog != nullptr)
        {
            juce::TextEditor* name = nullptr;
            juce::Button* save = nullptr;

            std::function<void (juce::Component&)> find = [&] (juce::Component& c)
            {
                for (auto* child : c.getChildren())
                {
                    if (auto* field = dynamic_cast<juce::TextEditor*> (child); field != nullptr && name == nullptr)
                        name = field;
                    else if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == "Save")
                        save = button;

                    find (*child);
                }
            };
            find (*dialog);
            ok &= name != nullptr && save != nullptr;

            if (name != nullptr && save != nullptr)
            {
                name->setText ("MyJazz");
                KivEditorTestRig::deliverPending();
                rig.click (*save);
                ok &= KivEditorTestRig::waitUntil ([&]
                {
                    for (auto* child : dialog->getParentComponent()->getChildren())
                        if (dynamic_cast<KivOverwriteQuestion*> (child) != nullptr && child->isShowing())
                            return true;

                    return false;
                });
                ok &= shoot (rig, folder, "editor-save-overwrite-question");

                // An alert arriving while the question waits: over the question, over the chooser.
                rig.core->reportProblem ("KIV-Beat: Preset not saved", "The folder \"/nowhere\" does not exist. The kit was not saved.");
                ok &= KivEditorTestRig::waitUntil ([&] { return content.alerts->isShowingAlert(); });
                ok &= shoot (rig, folder, "editor-alert-over-overwrite-question");
                rig.closeAlerts();
            }
        }

        closeChooser();

        // "New Folder" in the save chooser: its question, in the editor, a name typed.
        rig.click (*content.toolbar->saveButton);
        ok &= KivEditorTestRig::waitUntil (chooserShown);

        if (auto* dialog = KivEditorTestRig::openFileDialog(); dialog != nullptr)
        {
            juce::Button* newFolder = nullptr;

            std::function<void (juce::Component&)> find = [&] (juce::Component& c)
            {
                for (auto* child : c.getChildren())
                {
                    if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == "New Folder")
                        newFolder = button;

                    find (*child);
                }
            };
            find (*dialog);
            ok &= newFolder != nullptr;

            if (newFolder != nullptr)
            {
                rig.click (*newFolder);

                for (auto c : juce::String ("Drums"))
                    rig.pressKey (juce::KeyPress ((int) c, {}, c));

                ok &= shoot (rig, folder, "editor-save-new-folder-question");

                // Tab stays inside the question: the name field keeps the keyboard, the chooser
                // beneath takes none.
                rig.pressKey (juce::KeyPress (juce::KeyPress::tabKey));
                ok &= shoot (rig, folder, "editor-save-new-folder-question-after-tab");
            }
        }

        closeChooser();

        rig.click (panel.searchButton);
        ok &= KivEditorTestRig::waitUntil (chooserShown);
        rig.core->reportProblem ("KIV-Beat: Preset not saved", "The folder \"/nowhere\" does not exist. The kit was not saved.");
        ok &= KivEditorTestRig::waitUntil ([&] { return content.alerts->isShowingAlert(); });
        ok &= shoot (rig, folder, "editor-alert-over-folder-chooser");

        // Tabs keep the keyboard inside the alert: the chooser beneath shows no focus.
        rig.pressKey (juce::KeyPress (juce::KeyPress::tabKey));
        rig.pressKey (juce::KeyPress (juce::KeyPress::tabKey));
        ok &= shoot (rig, folder, "editor-alert-over-folder-chooser-after-tabs");
        closeChooser();

        ok &= KivEditorTestRig::waitUntil ([&] { return content.alerts->isShowingAlert(); });
        rig.click (panel.searchButton);
        ok &= KivEditorTestRig::waitUntil (chooserShown);
        ok &= shoot (rig, folder, "editor-folder-chooser-over-alert");
        closeChooser();
        rig.closeAlerts();

        // The editor closed with the chooser open and opened again: whole, no dialog left over.
        rig.click (*content.toolbar->saveButton);
        ok &= KivEditorTestRig::waitUntil (chooserShown);
        rig.closeEditor();
        ok &= KivEditorTestRig::openFileDialog() == nullptr;
        rig.openEditor();
        rig.window().setSize (1400, 1002);
        rig.closeAlerts();
        ok &= shoot (rig, folder, "editor-reopened-after-closing-with-chooser");
        return ok;
    }
}

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }

    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    output.createDirectory();

    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("kivbeat-screenshots-" + juce::Uuid().toString());
    home.getChildFile ("Music").createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_MUSIC_DIR", home.getChildFile ("Music").getFullPathName().toRawUTF8(), 1);

    auto& server = XvfbTestDisplay::shared();

    if (! server.isOpen())
    {
        std::fprintf (stderr, "no X server: %s\n", server.startError().toRawUTF8());
        return 1;
    }

    auto ok = true;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        {
            KivEditorTestRig rig;
            loadFixtureKit (*rig.core, home.getChildFile ("Music"));
            saveFixturePresets (*rig.core, home.getChildFile ("Music"));

            rig.openEditor();
            ok &= shoot (rig, output, "editor-first-open");

            rig.window().setSize (1400, 1002);
            ok &= shoot (rig, output, "editor-scale1");
            ok &= shootTopBar (rig, output, "topbar-browser-shown");

            rig.click (rig.content().topBar->browserToggle);
            ok &= shoot (rig, output, "editor-scale1-no-browser");
            ok &= shootTopBar (rig, output, "topbar-browser-hidden");

            rig.closeEditor();
            rig.core->getProperties().getUserSettings().removeValue ("scale");
            rig.openEditor();
            ok &= shoot (rig, output, "editor-first-open-no-browser");

            rig.click (rig.content().topBar->browserToggle);
            rig.window().setSize (1400, 1002);
            rig.pressKey (juce::KeyPress ('e'));
            ok &= shoot (rig, output, "editor-pad-editor");
            if (auto& grid = *rig.content().padGrid; grid.isPadEditorShown()
                && grid.padEditor->mappingDetails->pressPageButton (KivPadEditorComponent::matrixPage))
            {
                ok &= shoot (rig, output, "editor-pad-editor-matrix");
                grid.padEditor->mappingDetails->pressPageButton (KivPadEditorComponent::samplePage);
            }
            {
                // Three velocity layers split upwards, mapping 2 shown with mapping 0 in its
                // multi-selection, the filter on and the LFO page chosen.
                auto& page = *rig.content().padGrid->padEditor;
                auto& tabs = *page.mappingEditor;
                rig.click (tabs.addButton);
                rig.click (tabs.addButton);
                tabs.getTab (0).handleVelocityMenu (3);
                tabs.getMultiSelection().toggleMapping (0);
                tabs.refreshMappingButtons();
                page.mappingDetails->filterType.setSelectedId (2, juce::sendNotificationSync);
                ok &= shoot (rig, output, "editor-pad-editor-mappings");
                rig.click (*page.mappingDetails->pageButtons[2]);
                ok &= shoot (rig, output, "editor-pad-editor-lfo-page");
                rig.click (*page.mappingDetails->pageButtons[0]);
            }
            {
                auto& page = *rig.content().padGrid->padEditor;
                // Through its page button, as a user opens it, so the button is lit.
                ok &= page.mappingDetails->pressPageButton (KivPadEditorComponent::recordPage);
                page.recordOverlay->meter.threshold = 0.3f;
                page.recordOverlay->meter.upperLevel = 0.6f;
                page.recordOverlay->meter.lowerLevel = 0.5f;
                ok &= shoot (rig, output, "editor-record-page");
                ok &= shootRecordedTake (rig, *page.recordOverlay, output);
                page.mappingDetails->pressPageButton (KivPadEditorComponent::samplePage);
            }
            rig.pressKey (juce::KeyPress ('e'));

            // Opened by the toolbar's document button, as a user opens it.
            rig.click (*rig.content().toolbar->fileButton);
            {
                auto& browser = *rig.content().toolbar->presetBrowser;
                KivEditorTestRig::waitUntil ([&] { return ! browser.isListLoading() && ! browser.table->rows.isEmpty(); });

                if (browser.getDialog() != nullptr && browser.getDialog()->isShowing())
                    browser.getDialog()->getButton (0)->setToggleState (true, juce::sendNotificationSync);

                browser.table->getTable().selectRow (1);
                KivEditorTestRig::waitUntil ([&] { return browser.nameField.getText().isNotEmpty(); });
                ok &= shoot (rig, output, "editor-preset-browser");

                browser.tagFilter->getList().entries[2]->mouseUp ({ juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                                                    &browser, &browser, juce::Time(), {}, juce::Time(), 1, false });
                browser.setScale (1.0f);
                ok &= shoot (rig, output, "editor-preset-browser-filtered-scale1");

                browser.table->getTable().selectRow (0);
                KivEditorTestRig::waitUntil ([&] { return browser.nameField.getText() == "Groove 90"; });
                browser.deleteButton->setToggleState (true, juce::sendNotificationSync);
                browser.deleteButton->setToggleState (false, juce::sendNotificationSync);
                ok &= shoot (rig, output, "editor-preset-browser-delete");
                browser.getDialog()->getButton (0)->setToggleState (true, juce::sendNotificationSync);
                browser.setScale (0.41f);
                ok &= shoot (rig, output, "editor-preset-browser-smallest");

                // A search deselects the rows: the name and info fields then take no text until a
                // row is chosen again, and the author field clicked into shows no caret.
                browser.tagFilter->getList().entries[2]->mouseUp ({ juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                                                    &browser, &browser, juce::Time(), {}, juce::Time(), 1, false });
                browser.setScale (1.0f);
                browser.table->getTable().selectRow (0);
                KivEditorTestRig::waitUntil ([&] { return browser.nameField.getText() == browser.table->getSelectedEntry().name; });
                rig.click (*browser.searchField);
                for (auto c : juce::String ("snare"))
                    rig.pressKey (juce::KeyPress ((int) c, {}, c));
                rig.click (browser.info->getField (PresetInfoComponent::author));
                ok &= shoot (rig, output, "editor-preset-browser-searched-scale1");
                rig.click (*browser.searchField);
                rig.pressKey (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0));
                rig.pressKey (juce::KeyPress (juce::KeyPress::deleteKey));
                browser.setScale (0.75f);
            }
            rig.click (*rig.content().toolbar->fileButton);

            ok &= shootPadGrid (rig, output);
            ok &= shootPadPanels (rig, output);
            ok &= shootSampleBrowser (rig, output, home.getChildFile ("Music"));
            ok &= shootDialogs (rig, output);
            ok &= shootOptionsMenu (rig, output);

            ok &= KivEqScreenshots::shoot (rig.core->getSampler(), rig.core->getParams(), output);

            rig.core->setLatencySamples (512);
            ok &= shoot (rig, output, "editor-latency");
            ok &= shootAlerts (rig, output);
        }
        {
            KivWidgetGallery gallery;
            const auto file = output.getChildFile ("widgets.png");
            ok &= KivEditorTestRig::writePng (KivEditorTestRig::snapshot (gallery), file);
            std::printf ("wrote %s\n", file.getFullPathName().toRawUTF8());
        }
        ok &= shootSampleViews (output);
        ok &= shootTruncation (output);
        ok &= shootSamplesWithoutAudio (output, home.getChildFile ("Music"));
        ok &= shootSlicePage (output, home.getChildFile ("Music"));
        ok &= shootLongNameSave (output);
        ok &= shootOverlays (output);
        ok &= shootModulationPages (output, home.getChildFile ("Music"));
        ok &= shootSaveSampleChooser (output, home.getChildFile ("Music"));
    }

    home.deleteRecursively();
    return ok ? 0 : 1;
}
