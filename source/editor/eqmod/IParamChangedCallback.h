#pragma once

/** The band editor popup tells its owner about every change it made to its band.
    closePopup: the band was removed, the popup should go; notify: a type was picked on the strip. */
class IParamChangedCallback
{
public:
    virtual ~IParamChangedCallback() = default;
    virtual void paramChanged (bool closePopup, bool notify) = 0;
};
