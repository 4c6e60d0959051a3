/*
 * Turns an errno value into a short lower-case phrase: common file-system errors get wording of
 * their own, and any other number falls back to the system's own description.
 */
#include "processor/KivFileErrors.h"

#include "model/KivSystemError.h"

#include <cerrno>

juce::String KivFileErrors::describe (int errorNumber)
{
    switch (errorNumber)
    {
        case ENAMETOOLONG: return "the file name is too long for the file system";
        case EACCES:
        case EPERM:        return "the folder may not be written to (no permission)";
        case EROFS:        return "the disk is read-only";
        case ENOSPC:       return "the disk is full";
        case EDQUOT:       return "the disk quota is used up";
        case ENOENT:       return "the folder does not exist";
        case ENOTDIR:      return "a part of the path is not a folder";
        case EISDIR:       return "a folder is in the way";
        case EIO:          return "the disk reported an input/output error";
        default:           break;
    }

    const auto text = KivSystemError::describe (errorNumber);
    // Only the first character is lower-cased so the phrase can follow other text, e.g. "Broken
    // pipe" becomes "broken pipe"; an empty description stays empty.
    return text.substring (0, 1).toLowerCase() + text.substring (1);
}
