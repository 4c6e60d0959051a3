#pragma once

/*  Switches the preview's play toggle off without running its handler. Message thread only. */
class IStopPreviewCallback
{
public:
    virtual ~IStopPreviewCallback() = default;

    virtual void stopPreview() = 0;
};
