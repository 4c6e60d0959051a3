#include "processor/KivFileStamp.h"

#include <sys/stat.h>

#include <chrono>

namespace
{
    juce::int64 nanoseconds (const timespec& time)
    {
        return (juce::int64) time.tv_sec * 1000000000 + (juce::int64) time.tv_nsec;
    }
}

KivFileStamp KivFileStamp::of (const juce::File& file)
{
    KivFileStamp stamp;
    struct stat info {};

    if (file.getFullPathName().isEmpty() || ::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return stamp;

    stamp.valid = true;
    stamp.device = (juce::uint64) info.st_dev;
    stamp.inode = (juce::uint64) info.st_ino;
    stamp.size = (juce::int64) info.st_size;
    stamp.modifiedNs = nanoseconds (info.st_mtim);
    stamp.changedNs = nanoseconds (info.st_ctim);
    return stamp;
}

juce::int64 KivFileStamp::nowNs()
{
    // The system clock is CLOCK_REALTIME, the clock the kernel stamps file changes with.
    return (juce::int64) std::chrono::duration_cast<std::chrono::nanoseconds> (
        std::chrono::system_clock::now().time_since_epoch()).count();
}

bool KivFileStamp::hasSettledBefore (juce::int64 momentNs, juce::int64 marginNs) const
{
    // The change time moves with every write and every change of the file's entry, and cannot be
    // set back by hand as the modification time can.
    return valid && changedNs < momentNs - marginNs;
}

bool KivFileStamp::operator== (const KivFileStamp& other) const
{
    return valid == other.valid && device == other.device && inode == other.inode && size == other.size
        && modifiedNs == other.modifiedNs && changedNs == other.changedNs;
}
