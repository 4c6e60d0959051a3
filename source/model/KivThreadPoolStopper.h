#pragma once

#include <juce_core/juce_core.h>

/*  Lets every thread of a juce::ThreadPool leave before the pool's destructor runs.

    The destructor gives each thread 500 ms to leave and then kills it. A killed thread unwinds
    through code that must not be cancelled (the pool catches everything a job throws, the forced
    unwind included), which aborts the whole process - the host's. On a starved machine a thread
    that was just woken can miss any window, so nothing here has one: first every job is asked to
    stop and waited for until it has (our jobs stop between chunks once asked); then each thread is
    handed a job that asks its own thread to leave, and we wait until every thread has ended. The
    destructor then finds nothing left to stop.

    Call it once per pool, on the thread that owns it (the message thread), before destroying it;
    a pool whose threads have left takes no more jobs (KivThreadPool stops once, however often it
    is asked). */
void stopThreadPool (juce::ThreadPool& pool);
