/*
 * Opens the real editor with the pad editor page shown on one pad, then gives short ways to the
 * page's strips, the pad's model and the parameters. Every accessor goes through the rig and the
 * fixed pad number.
 */
#pragma once

// The real editor with the pad editor page open on one pad, and short ways to its strips and to
// the pad's mapping parameters.

#include "editor/padeditor/KivPadEditorComponent.h"
#include "editor/pads/KivDrumPadsComponent.h"
#include "editor/shell/KivSubComponent.h"
#include "model/KivPad.h"
#include "model/KivSampler.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"
#include "support/KivEditorTestRig.h"

struct KivPadEditorFixture
{
    explicit KivPadEditorFixture (int padToShow) : pad (padToShow)
    {
        rig.openEditor();
        rig.content().padGrid->showPadEditor (pad);
    }

    KivPadEditorComponent& page() { return *rig.content().padGrid->padEditor; }
    KivMappingEditorComponent& tabs() { return *page().mappingEditor; }
    KivMappingDetailsComponent& details() { return *page().mappingDetails; }
    KivPad& padModel() { return rig.core->getSampler().getPad (pad); }
    Params& params() { return rig.core->getParams(); }

    // Reads the parameter built from the stem, this fixture's pad and the given mapping index.
    float value (const juce::String& stem, int mapping)
    {
        return params().getParameterValue (makeMappingParameterId (stem, pad, mapping));
    }

    // Clicks the tabs' add button once per mapping, as a user would; a count of zero or less adds
    // nothing.
    void addMappings (int count)
    {
        for (int i = 0; i < count; ++i)
            rig.click (tabs().addButton);
    }

    // Turns a point local to c into window coordinates, ready for the rig's mouse input.
    juce::Point<float> inWindow (juce::Component& c, juce::Point<int> local)
    {
        return rig.window().getLocalPoint (&c, local).toFloat();
    }

    KivEditorTestRig rig;
    const int pad;
};
