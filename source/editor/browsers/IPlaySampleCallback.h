#pragma once

/*  What the preview controls ask of the sample browser panel. Message thread only. */
class IPlaySampleCallback
{
public:
    virtual ~IPlaySampleCallback() = default;

    virtual void playSample (float volume) = 0;
    virtual void stopSample() = 0;
    virtual void setLoadOnSelect (bool loadOnSelect) = 0;
    virtual void targetSampleRemembered() = 0;
    virtual void targetSampleRestored() = 0;
};
