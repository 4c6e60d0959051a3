#pragma once

#include "editor/eqmod/KivMatrixEntryComponent.h"

class IKivSampler;
class Params;

/** The pad editor's modulation-matrix page: six slot rows in two columns, bound to the matrix
    parameters of the shown mapping. The pad editor's mapping switch sets the pair and calls
    setPadAndMapping. Message thread only. */
class KivMatrixOverlay : public juce::Component
{
public:
    static constexpr int numRows = 6;

    KivMatrixOverlay (IKivSampler& sampler, Params& params);
    ~KivMatrixOverlay() override;

    /** Stores the pair and re-binds every row to the same slot of that mapping. */
    void setPadAndMapping (int pad, int mapping);

    void paint (juce::Graphics&) override;
    void resized() override;

    IKivSampler& sampler;
    Params& params;
    int padIndex = 0;
    int mappingIndex = 0;
    KivMatrixEntryComponent rows[numRows];

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivMatrixOverlay)
};
