#pragma once

#include <juce_core/juce_core.h>

/*  Lets every thread of a juce::ThreadPool leave before the pool's destructor runs.

    The destructor gives each thread 500 ms to leave and then kills it. A killed thread unwinds
    through code that must not be cancelled, which aborts the whole process - the host's. On a
    busy machine a thread that was just woken can miss that window. So, first every job is asked
    to stop and waited for (our jobs stop between chunks once asked); then each thread is handed a
    job that asks its own thread to leave, and we wait until every thread has ended. The
    destructor then finds nothing left to stop.

    Call it on the thread that owns the pool (the message thread), just before destroying it.
    A pool whose jobs do not stop within maxJobWaitMs is left to its destructor. */
void stopThreadPool (juce::ThreadPool& pool, int maxJobWaitMs = -1);
