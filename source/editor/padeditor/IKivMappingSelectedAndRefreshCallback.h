#pragma once

/** The mapping tab row as its tabs see it. Message thread. */
class IKivMappingSelectedAndRefreshCallback
{
public:
    virtual ~IKivMappingSelectedAndRefreshCallback() = default;
    virtual void selectMapping (int mapping) = 0;
    virtual void refreshMappingButtons() = 0;
};
