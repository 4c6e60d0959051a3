/*
 * Shapes the five EQ bands of pad 63, mapping 7 into one band of each kind and photographs the EQ
 * overlay four times: band 2's popup with a hover read-out, the filter-type strip open, a
 * multi-selection with band 1 bypassed and notch band 4 selected, and all bands disabled. `shoot`
 * copies the bands' settings first and copies them back at the end, so the kit is left as it was.
 * `write` is shared by every picture and reports each file on stdout.
 */
#pragma once

// Pictures of the EQ page: bands of every kind with the popup of the selected one and the read-out,
// the type strip open, and a multi-selection with a bypassed band.
#include "editor/eqmod/KivEqOverlay.h"
#include "interfaces/IKivSampler.h"
#include "model/KivMapping.h"
#include "support/KivEditorTestRig.h"
#include "support/KivEqBandShape.h"

namespace KivEqScreenshots
{
    inline void setBand (KivMapping& mapping, int index, int type, float hz, float db, float q, int slope = 0, int mode = 0)
    {
        // The band is edited through a wrapper that also takes the mapping's `eqEdits`.
        KivEqBand b (mapping.eqBands.getReference (index), &mapping.eqEdits);
        shapeEqBand (b, type, hz, db, q, slope, mode);
    }

    inline bool write (juce::Component& component, const juce::File& folder, const juce::String& name)
    {
        const auto file = folder.getChildFile (name + ".png");
        // Returns false if the PNG could not be written; the caller folds this into its overall
        // result.
        const auto ok = KivEditorTestRig::writePng (KivEditorTestRig::snapshot (component), file);
        std::printf ("%s %s\n", ok ? "wrote" : "FAILED", file.getFullPathName().toRawUTF8());
        return ok;
    }

    /** Pad 63, mapping 7 of the kit (left as they were afterwards). */
    inline bool shoot (IKivSampler& sampler, Params& params, const juce::File& folder)
    {
        auto& mapping = sampler.getMapping (63, 7);
        // Copies of the bands, taken before any are reshaped, so the later restore has the
        // original values.
        juce::Array<EqSetting> saved;
        for (const auto& band : mapping.eqBands)
            saved.add (band);

        setBand (mapping, 0, KivEqBand::lowCut, 40.0f, 0.0f, 0.7f, 3);
        setBand (mapping, 1, KivEqBand::bell, 250.0f, -6.0f, 1.5f);
        setBand (mapping, 2, KivEqBand::bell, 1200.0f, 9.0f, 0.9f);
        setBand (mapping, 3, KivEqBand::highShelf, 6000.0f, 4.5f, 0.7f, 0, 1);
        setBand (mapping, 4, KivEqBand::notch, 12000.0f, 0.0f, 4.0f, 0, 4);
        mapping.eqBands.getReference (0).displayRange = 18.0f;

        KivEqOverlay page (sampler, params);
        page.setBounds (0, 0, 1006, 360);
        page.setPadAndMapping (63, 7);
        auto& graph = *page.getGraph();
        graph.selectBand (2);
        graph.showPopup();
        graph.hoverX = graph.geometry().xForFrequency (440.0f);
        // Later pictures are still taken after a failure; `&=` only makes the final result false.
        auto ok = write (page, folder, "eq-page");

        graph.popup->filterTypeSlider->setVisible (true);
        // Puts the hover just past three eighths of the strip; for a width of 400 that is 150 + 5
        // = 155.
        graph.popup->filterTypeSlider->hoverX = 3 * graph.popup->filterTypeSlider->getWidth() / 8 + 5;
        ok &= write (page, folder, "eq-page-type-strip");

        graph.popup->filterTypeSlider->setVisible (false);
        mapping.eqBands.getReference (1).setOn (false);
        graph.multiSelection.selection = { 1, 3 };
        graph.selectBand (4);
        // Set again after `selectBand (4)` so the picture shows bands 1 and 3 selected, whatever
        // `selectBand` did to the selection.
        graph.multiSelection.selection = { 1, 3 };
        graph.showPopup();
        // A hover position of -1 lies left of the graph's area.
        graph.hoverX = -1.0f;
        graph.selectionRect = { 600.0f, 40.0f, 200.0f, 120.0f };
        ok &= write (page, folder, "eq-page-selection-notch");

        // An empty mapping: the flat line, the grid and the labels only.
        for (auto& band : mapping.eqBands)
            band.setEnabled (false);
        page.setPadAndMapping (63, 7);
        ok &= write (page, folder, "eq-page-empty");

        for (int i = 0; i < saved.size(); ++i)
            mapping.eqBands.getReference (i).copySettingsFrom (saved.getReference (i));

        return ok;
    }
}
