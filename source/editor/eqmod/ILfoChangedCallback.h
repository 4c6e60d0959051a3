#pragma once

/** Told by the LFO controls after every change they make. Message thread. */
class ILfoChangedCallback
{
public:
    virtual ~ILfoChangedCallback() = default;
    virtual void lfoChanged() = 0;
};
