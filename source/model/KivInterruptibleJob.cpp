/*
 * Runs the stored work once on a pool thread, handing it the pool's exit request as a question it
 * can poll.
 */
#include "model/KivInterruptibleJob.h"

KivInterruptibleJob::KivInterruptibleJob (const juce::String& name, Work workToRun)
    : juce::ThreadPoolJob (name),
      work (std::move (workToRun))
{
}

juce::ThreadPoolJob::JobStatus KivInterruptibleJob::runJob()
{
    // Skipped when no work was given, or when the pool asked the job to exit before it started.
    if (work != nullptr && ! shouldExit())
        work ([this] { return shouldExit(); });

    // Finished whether the work completed or stopped early, so the pool never runs the job again.
    return jobHasFinished;
}
