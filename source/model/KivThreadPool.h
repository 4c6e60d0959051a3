#pragma once

#include "model/KivThreadPoolStopper.h"

/*  A juce::ThreadPool whose threads are never killed: stop() asks every job to end and waits for
    it and for every thread to leave, with no time limit (stopThreadPool), and the destructor
    stops it first, so juce::ThreadPool's own destructor - which kills a thread that has not left
    500 ms after being asked, taking the host's process down - finds no thread left.

    An owner whose jobs use its other members calls stop() at the start of its own destructor,
    before those members go. Every job must stop when asked (ThreadPoolJob::shouldExit), also in
    its long waits: the stop waits for it as long as it runs. Once stopped, jobs added stay queued
    and are deleted unrun with the pool. Owned and stopped on one thread (the message thread). */
class KivThreadPool final : public juce::ThreadPool
{
public:
    explicit KivThreadPool (int numThreads = juce::SystemStats::getNumCpus()) : juce::ThreadPool (numThreads) {}
    ~KivThreadPool() { stop(); }

    /** Waits for every job and thread to end; later calls return at once. */
    void stop()
    {
        if (! stopped)
            stopThreadPool (*this);

        stopped = true;
    }

private:
    bool stopped = false;

    JUCE_DECLARE_NON_COPYABLE (KivThreadPool)
};
