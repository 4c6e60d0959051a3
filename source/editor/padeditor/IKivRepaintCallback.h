#pragma once

/** Whoever shows sample views that depend on pad settings outside them (the pad editor page):
    told to redraw them, e.g. after the pad's pitch changed. Message thread. */
class IKivRepaintCallback
{
public:
    virtual ~IKivRepaintCallback() = default;
    virtual void repaintViews() = 0;
};
