#pragma once

#include "editor/pads/KivPadListEntryComponent.h"

/** The 64 rows of the pad list, the top row pad 64 and the bottom row pad 1, 54 high every 56.
    Message thread only. */
class KivPadListComponent : public juce::Component
{
public:
    KivPadListComponent (IKivSampler& sampler, juce::Component& viewport, IKivSelectPadCallback& selectPad,
                         Params& params, KivPadMultiSelectionNotifier& selection);
    ~KivPadListComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The row of the pad (0..63). */
    KivPadListEntryComponent& getRowOfPad (int pad) { return *rows.getUnchecked (63 - pad); }

    static constexpr int rowPitch = 56;
    static constexpr int rowHeight = 54;

private:
    juce::OwnedArray<KivPadListEntryComponent> rows;
    IKivSampler& sampler;
    juce::Component& viewport;
    IKivSelectPadCallback& selectPadCallback;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivPadListComponent)
};
