/*
 * Chooses, from the filter mode, whether a high-pass is present and how many EQ stages fit, one
 * instance of runLoop, so each frame runs only the stages in use with no per-frame tests for them.
 * EQ stages past maxStagesInLoop then run after the loop, each over the whole run. The result
 * matches running every stage in turn over the run, because every frame still passes filter,
 * high-pass and EQ in that order.
 */
#include "engine/voice/KivLayerStages.h"

#include <algorithm>
#include <array>
#include <optional>

namespace
{
    // No filter in the loop.
    constexpr int noFilter = -1;

    // Builds each stage's kernel before the loop, steps them frame by frame, and finishes each
    // once after the last frame.
    template <int filterMode, bool withHighPass, int eqStagesInLoop>
    void runLoop (float* left, float* right, int n, const KivLayerStages::Filter& f,
                  const KivLayerStages::HighPass& h, StateVariableFilter* const* eqStages) noexcept
    {
        // The kernels of the stages in the loop, made in place (they bind to their stages).
        using FilterRun = KivLayerFilter::SvfRun<filterMode == noFilter ? KivLayerFilter::lowPass : filterMode>;
        std::optional<FilterRun> filterRun;
        std::optional<KivLayerHighPass::Run> highPassRun;
        // At least one element, so an instance without EQ stages still declares a usable array
        // whose element stays empty.
        std::array<std::optional<StateVariableFilter::StereoRun>, (size_t) std::max (1, eqStagesInLoop)> eq;

        if constexpr (filterMode != noFilter)
            filterRun.emplace (*f.filter, f.cutoffTarget, f.drive);

        if constexpr (withHighPass)
            highPassRun.emplace (*h.highPass, h.cutoff);

        // eqStages must hold at least eqStagesInLoop valid stages.
        for (int s = 0; s < eqStagesInLoop; ++s)
            eq[(size_t) s].emplace (*eqStages[s]);

        for (int i = 0; i < n; ++i)
        {
            // Both channels go through every stage before being written back, keeping the stage
            // order within each frame.
            float l = left[i], r = right[i];

            if constexpr (filterMode != noFilter)
                filterRun->step (l, r, f.cutoffModulation[i], f.resonance[i]);

            if constexpr (withHighPass)
                highPassRun->step (l, r);

            for (int s = 0; s < eqStagesInLoop; ++s)
                eq[(size_t) s]->step (l, r);

            left[i] = l;
            right[i] = r;
        }

        if constexpr (filterMode != noFilter)
            filterRun->finish();

        if constexpr (withHighPass)
            highPassRun->finish();

        for (int s = 0; s < eqStagesInLoop; ++s)
            eq[(size_t) s]->finish();
    }

    template <int filterMode, bool withHighPass>
    void withEqStages (int stages, float* left, float* right, int n, const KivLayerStages::Filter& f,
                       const KivLayerStages::HighPass& h, StateVariableFilter* const* eqStages) noexcept
    {
        static_assert (KivLayerStages::maxStagesInLoop == 4);

        // process passes at most maxStagesInLoop, so 4 arrives through the default branch.
        switch (stages)
        {
            case 0:  runLoop<filterMode, withHighPass, 0> (left, right, n, f, h, eqStages); return;
            case 1:  runLoop<filterMode, withHighPass, 1> (left, right, n, f, h, eqStages); return;
            case 2:  runLoop<filterMode, withHighPass, 2> (left, right, n, f, h, eqStages); return;
            case 3:  runLoop<filterMode, withHighPass, 3> (left, right, n, f, h, eqStages); return;
            default: runLoop<filterMode, withHighPass, 4> (left, right, n, f, h, eqStages); return;
        }
    }

    template <int filterMode>
    void withFilter (bool highPass, int stages, float* left, float* right, int n, const KivLayerStages::Filter& f,
                     const KivLayerStages::HighPass& h, StateVariableFilter* const* eqStages) noexcept
    {
        // Each filter mode has a high-pass and a no-high-pass instance of every stage count.
        if (highPass)
            withEqStages<filterMode, true> (stages, left, right, n, f, h, eqStages);
        else
            withEqStages<filterMode, false> (stages, left, right, n, f, h, eqStages);
    }
}

void KivLayerStages::process (float* left, float* right, int n, const Filter& filter, const HighPass& highPass,
                              StateVariableFilter* const* eqStages, int numEqStages) noexcept
{
    // An empty run leaves the buffers alone and builds no kernels.
    if (n <= 0)
        return;

    // Example: six EQ stages give four in the loop, with stages 4 and 5 run afterwards.
    const int inLoop = std::min (numEqStages, maxStagesInLoop);
    const bool withHighPass = highPass.highPass != nullptr;

    // A mode other than highPass or bandPass runs as lowPass.
    if (filter.filter == nullptr)
        withFilter<noFilter> (withHighPass, inLoop, left, right, n, filter, highPass, eqStages);
    else if (filter.mode == KivLayerFilter::highPass)
        withFilter<KivLayerFilter::highPass> (withHighPass, inLoop, left, right, n, filter, highPass, eqStages);
    else if (filter.mode == KivLayerFilter::bandPass)
        withFilter<KivLayerFilter::bandPass> (withHighPass, inLoop, left, right, n, filter, highPass, eqStages);
    else
        withFilter<KivLayerFilter::lowPass> (withHighPass, inLoop, left, right, n, filter, highPass, eqStages);

    // These stages see frames that have already passed every earlier stage, so running them after
    // the loop keeps the overall order.
    for (int s = inLoop; s < numEqStages; ++s)
        eqStages[s]->processStereoRun (left, right, n);
}
