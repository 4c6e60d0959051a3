/*
 * Tests whether a folder accepts new files by creating, then deleting, a probe file that did not
 * exist before.
 */
#include "processor/samples/KivFolderAccess.h"

bool canCreateFilesIn (const juce::File& folder)
{
    if (! folder.isDirectory())
        return false;

    const auto probe = folder.getNonexistentChildFile (".kivbeat-write-test", ".tmp", false);

    if (! probe.create().wasOk())
        return false;

    probe.deleteFile();
    return true;
}
