#pragma once

#include "model/samples/KivSampleProcessing.h"

#include <juce_core/juce_core.h>

/*  A thread-pool job whose work is handed a stop question: it answers true once the pool asks
    the job to exit (removeAllJobs with interruption, as the owner's destructor does), so long
    work can stop between chunks and release its locks instead of being killed holding them. */
class KivInterruptibleJob : public juce::ThreadPoolJob
{
public:
    using Work = std::function<void (const KivShouldExit& shouldExit)>;

    KivInterruptibleJob (const juce::String& name, Work workToRun);

    JobStatus runJob() override;

private:
    Work work;
};
