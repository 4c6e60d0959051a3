#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/*  The temporary file of a save (a preset, a pad file, a sample): written beside the target and
    then renamed over it, so that a save that fails or is killed never leaves a half-written
    target.

    A name too long for the file system, or a path whose names are not all UTF-8 text
    (KivFileNameText), is refused before anything is made; the temporary name
    shortens the target's name so that it fits whenever the target's own does. A failure always
    has a reason for the message that tells the user (the operating system's, where it gave one),
    and a temporary file that could not be locked is removed at once.

    A save that is killed leaves its temporary file behind. So that no listing takes it for a kit,
    a pad or a sample, its name is hidden and ends in an extension of its own:
    "." + the target's name + "." + 8 hex digits + ".kivpart". While the save runs, the file is
    locked (flock); a lock dies with its process. The next save into the same folder removes the
    leftovers: only regular files of this user with exactly that form of name whose lock it can
    take, so a save still running in another instance, and anything that merely looks alike (a
    link, a folder, another name), are left alone.

    Message thread (saves); takes no lock of the program. */
class KivTemporarySave
{
public:
    /** Removes the leftovers of killed saves in the target's folder, then makes and locks a new
        temporary file there. */
    explicit KivTemporarySave (const juce::File& target);

    /** Removes the temporary file unless it replaced the target, and releases its lock. */
    ~KivTemporarySave();

    /** False when no temporary file could be made (see problem()). */
    bool isOpen() const noexcept { return lockDescriptor >= 0; }

    /** Why the temporary file could not be made or could not replace the target, in words for
        the user ("the disk is full"); empty while nothing failed. */
    juce::String problem() const;

    /** The file to write into: empty until written, then renamed by replaceTarget. */
    const juce::File& getFile() const noexcept { return temporary; }

    /** Renames the written temporary file over the target; false when that failed. */
    bool replaceTarget();

    /** Which part of a save failed: making or writing the temporary file, or putting it in the
        target's place. */
    enum class Step { write, replace };

    /** A whole save: makes the temporary file, has writeInto write it, then renames it over the
        target. A failure gives the reason (writeInto's own, or the operating system's), and sets
        failedStep when one is given. */
    static juce::Result save (const juce::File& target,
                              const std::function<juce::Result (const juce::File& temporary)>& writeInto,
                              Step* failedStep = nullptr);

    /** The same, with the temporary file opened as a stream for writeInto and flushed after it;
        writeInto returns false when it could not write everything. */
    static juce::Result saveStream (const juce::File& target, const std::function<bool (juce::OutputStream&)>& writeInto,
                                    Step* failedStep = nullptr);

    /** Removes the leftovers of killed saves in the folder (see above). */
    static void removeLeftoversIn (const juce::File& folder);

    /** True for a file name of the form this class gives its temporary files. */
    static bool hasTemporaryName (const juce::String& fileName);

    /** The extension of the temporary files, which no listing of the program looks for. */
    static inline const juce::String extension { ".kivpart" };

    /** Test hook, used by no product code: called with the temporary file once it is written,
        just before it replaces the target (a test kills the process there). */
    static inline std::function<void (const juce::File& temporary)> beforeReplaceForTests;

    /** Test hook, used by no product code: takes the temporary file's lock in place of flock
        (0, or -1 with errno set), for a file system that has no locks. */
    static inline std::function<int (int descriptor)> lockForTests;

    /** Test hook, used by no product code: the 8 hex digits of each temporary name, in place of
        random ones (so that a test can have every name taken). */
    static inline std::function<juce::String()> nameDigitsForTests;

private:
    juce::File target, temporary;
    int lockDescriptor = -1;
    juce::String failure;   // why what failed did, in words for the user; empty while nothing did
    bool replaced = false;

    JUCE_DECLARE_NON_COPYABLE (KivTemporarySave)
};
