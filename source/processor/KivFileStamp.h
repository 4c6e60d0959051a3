#pragma once

#include <juce_core/juce_core.h>

/*  Which version of a file lies at a path, as the file system tells it: device and inode (a file
    renamed into the place of another is another file), size, and the times of the last write and
    the last change to the nanosecond. Two equal stamps of one path mean that nothing was written
    to it or put in its place in between, provided the file had settled when the first stamp was
    taken (hasSettledBefore): a file system stamps changes with a clock that ticks coarsely (a few
    milliseconds, two seconds on FAT), and a second write within the tick of the first leaves
    the stamp as it was.

    Any thread; one stat of the file, no lock. */
class KivFileStamp
{
public:
    /** The stamp of what is at that path now, links followed; an invalid stamp when nothing is. */
    static KivFileStamp of (const juce::File& file);

    /** Now, by the wall clock the file system stamps changes with, in nanoseconds. */
    static juce::int64 nowNs();

    bool isValid() const { return valid; }

    /** True when the file last changed more than marginNs before momentNs (see nowNs). Stamped
        after momentNs, a file that has settled shows any later write in its stamp, as long as the
        margin is at least a tick of the file system's clock. */
    bool hasSettledBefore (juce::int64 momentNs, juce::int64 marginNs) const;

    bool operator== (const KivFileStamp& other) const;
    bool operator!= (const KivFileStamp& other) const { return ! operator== (other); }

private:
    bool valid = false;
    juce::uint64 device = 0;
    juce::uint64 inode = 0;
    juce::int64 size = 0;
    juce::int64 modifiedNs = 0;
    juce::int64 changedNs = 0;
};
