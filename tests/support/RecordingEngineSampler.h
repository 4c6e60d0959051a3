/*
 * Stands in for the sampler in engine tests: each loadOrReplaceSample call is stored as a Load, in
 * call order, instead of loading anything, and view-state queries are answered from its own
 * ViewState, which a test edits directly.
 */
#pragma once

// A kit of 64 default pads for engine tests: it records every sample load the engine asks for
// and keeps a view state of its own.

#include "model/ViewState.h"
#include "support/FakeKivSampler.h"

#include <vector>

class RecordingEngineSampler : public FakeKivSampler
{
public:
    struct Load
    {
        juce::String path;
        int pad = -1;
        int mapping = -1;
        bool readMetaData = false;
        bool notify = false;
        bool purgeUnused = false;

        // All six fields are compared, so an expected load that differs only in one flag still
        // fails.
        bool operator== (const Load& other) const
        {
            return path == other.path && pad == other.pad && mapping == other.mapping
                && readMetaData == other.readMetaData && notify == other.notify && purgeUnused == other.purgeUnused;
        }
    };

    void loadOrReplaceSample (juce::String path, int pad, int mapping,
                              bool readMetaData, bool notify, bool purgeUnused) override
    {
        // Duplicate calls are each appended, so tests can count repeats.
        loads.push_back ({ path, pad, mapping, readMetaData, notify, purgeUnused });
    }

    ViewState& getViewState() override { return viewState; }
    // Follows viewState, so setting viewState.numberOfVisiblePads changes this answer.
    int getNumberOfVisiblePads() override { return viewState.numberOfVisiblePads; }

    std::vector<Load> loads;
    ViewState viewState;
};

// Lets gtest print a mismatched Load; the flags print as 0 or 1.
inline std::ostream& operator<< (std::ostream& os, const RecordingEngineSampler::Load& load)
{
    return os << load.path << " pad " << load.pad << " mapping " << load.mapping << " meta " << load.readMetaData
              << " notify " << load.notify << " purge " << load.purgeUnused;
}
