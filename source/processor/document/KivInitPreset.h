#pragma once

#include <juce_core/juce_core.h>

class Params;
class IKivSampler;

/*  Puts the kit back to its defaults: the options menu's "Load Init Preset", and the first step
    of every kit load and pad-file load.

    What the lock options protect stays as it is: a pad's note while the note mapping is locked,
    pad outputs while they are locked, pad names while they are kept, and, when the pads' own
    locks are respected, everything of a locked pad.

    Neither function clears the undo history, takes the processor's state lock or raises the
    sampler's busy count; the kit loads that call them hold both. Message thread, or the host's
    thread while it restores the plug-in state. */
class KivInitPreset
{
public:
    /** The preset name of a kit that no preset file has named. */
    static inline const juce::String presetName { "Default" };

    /** The init preset: every unprotected parameter of both trees back to its default, every pad
        reset (one mapping, palette colour, no name, no samples, slices, spline or EQ settings),
        the preset name "Default" (the preset path is kept), then "PresetChanged". */
    static void load (Params& params, IKivSampler& sampler, bool respectLock);

    /** Sets every parameter that is not protected back to its default. onlyPad >= 0 protects
        everything but that pad's own parameters; a negative onlyPad leaves only the lock options
        to protect anything. */
    static void resetParameters (Params& params, IKivSampler& sampler, bool respectLock, int onlyPad);
};
