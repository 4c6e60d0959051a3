#pragma once

#include "engine/dsp/KivLayerFilter.h"
#include "engine/dsp/KivLayerHighPass.h"
#include "engine/dsp/StateVariableFilter.h"

// A voice layer's filter, high-pass and EQ stages over a run of frames, frame after frame in one
// loop. Each stage is a feedback loop that waits on its own divisions; run one after the other,
// each stage's loop waits on its own; in one loop the processor overlaps them. Every stage
// performs on every frame the operations of its own run path, in the same order, so the frames
// are bit for bit those of the stages run one after the other.
//
// Audio thread only; nothing allocates.
class KivLayerStages
{
public:
    // EQ stages taken into the loop; the stages after them (a steep band, or many bands) run
    // after it, each over the run.
    static constexpr int maxStagesInLoop = 4;

    struct Filter
    {
        KivLayerFilter* filter = nullptr; // null: the filter slot is off or takes its own loop
        int mode = KivLayerFilter::lowPass; // lowPass, highPass or bandPass
        float cutoffTarget = 0.0f;
        const float* cutoffModulation = nullptr;
        const float* resonance = nullptr;
        float drive = 1.0f;
    };

    struct HighPass
    {
        KivLayerHighPass* highPass = nullptr; // null: off
        float cutoff = 0.0f;
    };

    // The stages in this order: filter, high-pass, then eqStages[0 .. numEqStages).
    static void process (float* left, float* right, int n, const Filter& filter, const HighPass& highPass,
                         StateVariableFilter* const* eqStages, int numEqStages) noexcept;
};
