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

/** The multi-selection as the pad-list rows read and change it: the pads picked with CTRL or
    SHIFT together with the current pad. Message thread. */
class IKivPadListSelection
{
public:
    virtual ~IKivPadListSelection() = default;

    virtual bool isSelected (int pad) const = 0;
    virtual bool isSelectionEmpty() const = 0;
    virtual int getCurrentPad() const = 0;
    virtual void setSelected (int pad, bool selected) = 0;
    virtual void selectRange (int pad) = 0;
    virtual void clearSelection() = 0;
};
