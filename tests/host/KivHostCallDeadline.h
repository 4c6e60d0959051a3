#pragma once

// A host call into a plug-in that may hang (closing its editor, deleting the instance), run on the
// calling thread with a far deadline: one that has not returned by then ends the process with a
// message naming the call, instead of holding the test run until CI's own timeout. The deadline
// is far on purpose: these calls take milliseconds, and only a hang comes anywhere near it.
#include <juce_core/juce_core.h>

#include <chrono>
#include <functional>

namespace KivHostCallDeadline
{
    inline constexpr std::chrono::seconds farDeadline { 120 };

    /** Runs `call` here; aborts the process if it has not returned within `limit`. */
    void run (const juce::String& what, const std::function<void()>& call, std::chrono::seconds limit = farDeadline);
}
