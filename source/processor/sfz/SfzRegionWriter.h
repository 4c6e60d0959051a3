#pragma once

#include "processor/sfz/SfzParser.h"

class Params;
class KivNamedSamples;
class IKivSampler;

/*  Puts one SFZ region into the kit: into the first free mapping of the pad that answers the
    region's key (the last such pad when several answer it; locked pads take nothing), its settings through the mapping
    and pad parameters, its sample through the mapping's sample path in the kit state, so the
    parameter listeners and the engine's sample loading do the rest.

    A region is taken only when its sample can be read: a skipped region changes nothing, so
    neither its settings nor a raised mapping count are left on a mapping that stays empty (the
    next region of that key takes that mapping and would inherit them). The sample of a region
    that has a mapping is named as a kit load names its samples (KivNamedSamples), so that what
    will not play is told: one that cannot be read by the line the user reads (SfzSampleRefusal),
    one that is taken by its path, whose load alone tells whether it holds audio. A region with no
    key or no free mapping is passed over without a word.

    Message thread: writes parameters, the kit state and the live pad's mapping count and path. */
class SfzRegionWriter
{
public:
    SfzRegionWriter (Params& params, IKivSampler& sampler);

    /** Returns false when the region was skipped: no key, no pad with a free mapping for it, or
        a sample that cannot be read as audio (missing, a folder or anything but a regular file).
        Names the sample in named unless the region has no key or no free mapping. */
    bool write (const SfzParser::Region& region, const juce::File& sfzFile, KivNamedSamples& named);

    /** Normalised "tune" and "finetune" for a shift in cents: whole semitones in "tune" (+-48),
        the rest (+-50 cents) in "finetune", so both together sound the whole shift. */
    static std::pair<float, float> tuneValuesFor (double cents);

private:
    struct Target
    {
        int pad = -1;
        int mapping = -1;
    };

    Target findFreeMapping (int note);
    void setMappingValue (const juce::String& stem, const Target& target, float normalised);
    void setPadValue (const juce::String& stem, int pad, float normalised);

    void writeLevels (const SfzParser::Region& region, const Target& target);
    void writeLoop (const SfzParser::Region& region, const Target& target, int length);
    void writeWindow (const SfzParser::Region& region, const Target& target, int length);

    Params& params;
    IKivSampler& sampler;
};
