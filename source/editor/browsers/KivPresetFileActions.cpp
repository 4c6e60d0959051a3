/*
 * Checks and performs rename, duplicate and delete of preset files, each as a run of refusals
 * before any disk change. checkPath rejects paths that are not UTF-8 text, checkNewName rejects
 * typed names, and the source's existence is checked; only then a move or copy runs. Moves go
 * through moveWithoutReplacing, which asks the system to refuse an existing target. Delete is such
 * a move to a free ".deleted" name. Every failure comes back as a Result with a message for the
 * user.
 */
#include "editor/browsers/KivPresetFileActions.h"

#include "editor/shell/KivFileUtilities.h"
#include "model/KivFileNameText.h"
#include "model/KivShownPath.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>

namespace KivPresetFileActions
{
juce::String checkNewName (const juce::String& name)
{
    if (name.isEmpty())
        return "The name is empty";

    // The contains check alone covers ".." and any name such as "a..b"; a lone "." is refused
    // separately.
    if (name == "." || name == ".." || name.contains (".."))
        return "The name may not hold \"..\"";

    if (name.containsAnyOf ("/\\"))
        return "The name may not hold a path separator";

    // Codes below 32 and DEL are refused before the legality check, so they get their own message.
    for (auto c : name)
        if (c < 32 || c == 127)
            return "The name may not hold control characters";

    // Any character that createLegalFileName would drop or change makes the result differ, and the
    // name is refused.
    if (juce::File::createLegalFileName (name) != name)
        return "The name holds characters a file name cannot hold";

    return {};
}

bool moveWithoutReplacing (const juce::File& from, const juce::File& to)
{
    const auto* source = from.getFullPathName().toRawUTF8();
    const auto* target = to.getFullPathName().toRawUTF8();

    // With RENAME_NOREPLACE the call fails instead of replacing an existing target; AT_FDCWD would
    // only matter for relative paths, and both are full paths.
    if (::renameat2 (AT_FDCWD, source, AT_FDCWD, target, RENAME_NOREPLACE) == 0)
        return true;

    // File systems without the no-replace flag: check, then move (a narrow window, but never a
    // knowingly replaced file).
    if (errno == EINVAL || errno == ENOSYS)
        return ! to.exists() && ::rename (source, target) == 0;

    // Any other error, an existing target included, is a plain refusal.
    return false;
}

// A preset whose name is not UTF-8 is listed but not touched: by its text it does not exist, and
// a copy or a move would be written under another name.
juce::Result checkPath (const juce::File& preset)
{
    const auto why = KivFileNameText::whyRefused (preset.getFullPathName());
    return why.isEmpty() ? juce::Result::ok()
                         : juce::Result::fail ("The preset file " + KivShownPath::of (preset) + " cannot be used: " + why + ".");
}

juce::Result rename (const juce::File& preset, const juce::String& trimmedName, juce::File& newFile)
{
    if (const auto refused = checkPath (preset); refused.failed())
        return refused;

    if (const auto problem = checkNewName (trimmedName); problem.isNotEmpty())
        return juce::Result::fail (problem + ": \"" + trimmedName + "\" was not used.");

    if (! preset.existsAsFile())
        return juce::Result::fail ("The preset file " + preset.getFullPathName() + " no longer exists.");

    const auto target = preset.getParentDirectory().getChildFile (trimmedName + preset.getFileExtension());

    // Typing the current stem names the same file: nothing is moved and the call succeeds.
    if (target == preset)
    {
        newFile = target;
        return juce::Result::ok();
    }

    // Checked here for a clear message; moveWithoutReplacing still refuses a target that appears
    // after this check.
    if (target.exists())
        return juce::Result::fail ("A file named " + target.getFileName() + " already exists; the preset was not renamed.");

    if (! moveWithoutReplacing (preset, target))
        return juce::Result::fail ("The preset could not be renamed to " + target.getFileName() + " (is the folder read-only?).");

    newFile = target;
    return juce::Result::ok();
}

juce::Result duplicate (const juce::File& preset, juce::File& newFile)
{
    if (const auto refused = checkPath (preset); refused.failed())
        return refused;

    if (! preset.existsAsFile())
        return juce::Result::fail ("There is no preset file to duplicate.");

    const auto target = getUniqueTempFile (preset);

    // An empty File from getUniqueTempFile is taken to mean no free copy name.
    if (target == juce::File())
        return juce::Result::fail ("Every copy name of " + preset.getFileName() + " is taken; nothing was copied.");

    if (! preset.copyFileTo (target))
    {
        // Removes a partly written copy, so a failed duplicate leaves no stray file.
        target.deleteFile();
        return juce::Result::fail ("The preset could not be copied (is the folder read-only?).");
    }

    newFile = target;
    return juce::Result::ok();
}

juce::Result moveToDeleted (const juce::File& preset, juce::File& deletedFile)
{
    if (const auto refused = checkPath (preset); refused.failed())
        return refused;

    if (! preset.existsAsFile())
        return juce::Result::fail ("The preset file " + preset.getFullPathName() + " no longer exists.");

    // getFileExtension includes its dot, so "Lead.xml" becomes "Lead.xml.xml.deleted", with a
    // counter added when that name is taken.
    const auto wanted = preset.getParentDirectory().getChildFile (preset.getFileName() + preset.getFileExtension() + ".deleted");
    const auto target = getUniqueTempFile (wanted);

    if (target == juce::File())
        return juce::Result::fail ("Every \".deleted\" name of " + preset.getFileName() + " is taken; the preset was kept.");

    if (! moveWithoutReplacing (preset, target))
        return juce::Result::fail ("The preset could not be deleted (is the folder read-only?).");

    deletedFile = target;
    return juce::Result::ok();
}
}
