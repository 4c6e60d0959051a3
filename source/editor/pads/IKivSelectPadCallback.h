#pragma once

/** What a pad-list row asks of the list's owner: open the pad editor on a pad (or close it) and
    make a pad the current one. */
class IKivSelectPadCallback
{
public:
    virtual ~IKivSelectPadCallback() = default;

    virtual void openPad (int pad) = 0;
    virtual void selectPad (int pad) = 0;
};
