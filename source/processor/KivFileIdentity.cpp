/*
 * Decides whether two paths reach one existing file by comparing the device and inode numbers that
 * stat reports for each, links followed.
 */
#include "processor/KivFileIdentity.h"

#include <sys/stat.h>

bool KivFileIdentity::isSameFile (const juce::File& first, const juce::File& second)
{
    if (first.getFullPathName().isEmpty() || second.getFullPathName().isEmpty())
        return false;

    struct stat a {}, b {};

    if (::stat (first.getFullPathName().toRawUTF8(), &a) != 0 || ::stat (second.getFullPathName().toRawUTF8(), &b) != 0)
        return false;

    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
