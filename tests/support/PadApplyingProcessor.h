#pragma once

// A processor for engine tests that keeps a copy of every pad snapshot it is asked to apply.

#include "support/RecordingKivProcessor.h"

class PadApplyingProcessor : public RecordingKivProcessor
{
public:
    void applyPad (const KivPad& source) override { applied.push_back (std::make_unique<KivPad> (source)); }

    std::vector<std::unique_ptr<KivPad>> applied;
};
