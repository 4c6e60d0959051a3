#pragma once

#include "model/params/Params.h"

/*  Marks a kit load as running for as long as it lives (Params::beginKitLoad, endKitLoad). The
    kit-level part of a load holds one on its own thread; a load that goes on in posted steps (the
    pads of a preset, the segments of an SFZ instrument) keeps another until its last step has
    run or been abandoned, so that the history forgets the load only once all of it is written.

    Made and destroyed on any thread. The store is held weakly: a posted step that outlives its
    processor ends nothing. */
class KivKitLoadScope
{
public:
    explicit KivKitLoadScope (Params& paramsToMark) : params (&paramsToMark) { paramsToMark.beginKitLoad(); }

    ~KivKitLoadScope()
    {
        if (auto* live = params.get())
            live->endKitLoad();
    }

private:
    const juce::WeakReference<Params> params;

    JUCE_DECLARE_NON_COPYABLE (KivKitLoadScope)
};
