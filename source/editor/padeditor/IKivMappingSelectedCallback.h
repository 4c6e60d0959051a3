#pragma once

/** The pad editor page as its strips see it: show another mapping of the shown pad everywhere,
    or another overlay page. Message thread. */
class IKivMappingSelectedCallback
{
public:
    virtual ~IKivMappingSelectedCallback() = default;
    virtual void mappingSelected (int mapping) = 0;
    virtual void showPage (int page) = 0;
};
