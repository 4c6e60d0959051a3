#pragma once

#include <juce_core/juce_core.h>

/*  The files that kit loads could not load for lack of sample memory, gathered over a run of
    loading work and handed out once, when the run ends: a kit load queues hundreds of loading
    jobs, and the user is told about its refusals in one message, not one a file. A run lasts
    while any of its parts is open: a loading job from being queued until it ends, a kit load's
    busy bracket (its pads read and their jobs queued) from its start to its end.

    Any thread (jobs are queued on the message thread or a host's, and end on the pool's
    workers); guarded by its own lock, which is never held while anything else is called. */
class KivMemoryRefusals
{
public:
    /** A part of the run opens; it must call end however it ends. */
    void begin();

    /** A file was refused for lack of memory. */
    void refused (const juce::String& path);

    /** A part of the run has ended. When it was the last one open, the files refused since the
        last hand-out (each once, in the order refused); otherwise nothing. */
    juce::StringArray end();

private:
    juce::CriticalSection lock;
    int open = 0;
    juce::StringArray paths;
};
