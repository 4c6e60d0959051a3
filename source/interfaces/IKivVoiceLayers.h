#pragma once

/*  What the sampler tells the voices before a mapping gets a sample: the voices make the layer that
    plays mappings in that slot (the mapping's index in its pad) only once some pad is to fill it,
    and they must make it before the audio thread can find a sample there. Called on the thread
    that asks for the load (never the audio thread, unless the host renders offline), before the
    loading job is queued. */
class IKivVoiceLayers
{
public:
    virtual ~IKivVoiceLayers() = default;

    virtual void prepareLayers (int mappingSlot) = 0;
};
