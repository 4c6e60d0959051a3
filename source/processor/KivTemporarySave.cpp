#include "processor/KivTemporarySave.h"

#include "processor/KivFileErrors.h"
#include "processor/KivFileNameLimit.h"
#include "model/KivFileNameBytes.h"
#include "model/KivFileNameText.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    constexpr int hexDigits = 8;

    // A few tries against the unlikely: a name already taken, or a file removed by another
    // instance's clean-up between its creation and its lock.
    constexpr int maxAttempts = 16;

    bool isHexDigit (juce::juce_wchar c)
    {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    }

    juce::String randomHex()
    {
        if (KivTemporarySave::nameDigitsForTests)
            return KivTemporarySave::nameDigitsForTests();

        return juce::String::toHexString ((juce::int64) (juce::Random::getSystemRandom().nextInt64() & 0xffffffff))
                   .paddedLeft ('0', hexDigits);
    }
}

bool KivTemporarySave::hasTemporaryName (const juce::String& fileName)
{
    // "." + a name of at least one character + "." + 8 hex digits + extension.
    if (! fileName.startsWithChar ('.') || ! fileName.endsWith (extension))
        return false;

    const auto stem = fileName.dropLastCharacters (extension.length());
    const auto length = stem.length();

    if (length < 1 + 1 + 1 + hexDigits || stem[length - hexDigits - 1] != '.')
        return false;

    for (int i = length - hexDigits; i < length; ++i)
        if (! isHexDigit (stem[i]))
            return false;

    return true;
}

void KivTemporarySave::removeLeftoversIn (const juce::File& folder)
{
    auto* directory = ::opendir (KivFileNameBytes::toBytes (folder.getFullPathName()).c_str());

    if (directory == nullptr)
        return;

    juce::StringArray candidates;

    while (const auto* entry = ::readdir (directory))
    {
        // Any name may lie in the folder, UTF-8 or not: taken with its length through the gate.
        const auto name = KivFileNameBytes::fromBytes (entry->d_name);

        if (hasTemporaryName (name))
            candidates.add (name);
    }

    ::closedir (directory);

    for (const auto& name : candidates)
    {
        const auto path = KivFileNameBytes::toBytes (folder.getChildFile (name).getFullPathName());
        struct stat byName {};

        // A link, a folder or another user's file is not one of ours, whatever its name.
        if (::lstat (path.c_str(), &byName) != 0 || ! S_ISREG (byName.st_mode) || byName.st_uid != ::geteuid())
            continue;

        const auto descriptor = ::open (path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);

        if (descriptor < 0)
            continue;

        struct stat opened {};

        // A save still running holds the lock. The name must still lead to the file locked here.
        if (::flock (descriptor, LOCK_EX | LOCK_NB) == 0 && ::fstat (descriptor, &opened) == 0
            && opened.st_dev == byName.st_dev && opened.st_ino == byName.st_ino)
            ::unlink (path.c_str());

        ::close (descriptor);
    }
}

KivTemporarySave::KivTemporarySave (const juce::File& targetFile)
    : target (targetFile)
{
    // Written by this text, the file would get another name than the one listed.
    if (const auto why = KivFileNameText::whyRefused (target.getFullPathName()); why.isNotEmpty())
    {
        failure = why;
        return;
    }

    const auto folder = target.getParentDirectory();
    const auto maxBytes = KivFileNameLimit::maxBytesIn (folder);

    // The rename at the end would fail after all the writing.
    if ((int) target.getFileName().getNumBytesAsUTF8() > maxBytes)
    {
        failure = KivFileErrors::describe (ENAMETOOLONG);
        return;
    }

    removeLeftoversIn (folder);

    for (int attempt = 0; attempt < maxAttempts && lockDescriptor < 0; ++attempt)
    {
        const auto candidate = folder.getChildFile ("." + KivFileNameLimit::fit (target.getFileName(), "." + randomHex() + extension, maxBytes - 1));
        const auto* path = candidate.getFullPathName().toRawUTF8();
        const auto descriptor = ::open (path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);

        if (descriptor < 0)
        {
            if (errno == EEXIST)
                continue;

            failure = KivFileErrors::describe (errno);
            return;
        }

        if ((lockForTests ? lockForTests (descriptor) : ::flock (descriptor, LOCK_EX)) != 0)
        {
            // Nothing else would remove it: this object removes only a file it locked, and the
            // clean-up of leftovers needs the lock this file system did not give. Removed here,
            // as long as the name still leads to it.
            const auto error = errno;
            struct stat byName {}, opened {};

            if (::lstat (path, &byName) == 0 && ::fstat (descriptor, &opened) == 0
                && byName.st_dev == opened.st_dev && byName.st_ino == opened.st_ino)
                ::unlink (path);

            ::close (descriptor);
            failure = "the file system could not lock its temporary file (" + KivFileErrors::describe (error) + ")";
            return;
        }

        // Another instance's clean-up may have taken the lock and removed the file between its
        // creation and this lock: then it is no longer linked, and another name is tried.
        struct stat opened {};

        if (::fstat (descriptor, &opened) == 0 && opened.st_nlink > 0)
        {
            lockDescriptor = descriptor;
            temporary = candidate;
        }
        else
        {
            ::close (descriptor);
        }
    }

    if (lockDescriptor < 0)
        failure = "no free name for its temporary file was found in the folder";
}

KivTemporarySave::~KivTemporarySave()
{
    if (! replaced && temporary != juce::File())
        ::unlink (temporary.getFullPathName().toRawUTF8());

    if (lockDescriptor >= 0)
        ::close (lockDescriptor);
}

bool KivTemporarySave::replaceTarget()
{
    if (! isOpen() || replaced)
        return false;

    if (beforeReplaceForTests)
        beforeReplaceForTests (temporary);

    replaced = ::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;

    if (! replaced)
        failure = KivFileErrors::describe (errno);

    return replaced;
}

juce::String KivTemporarySave::problem() const
{
    return failure;
}

juce::Result KivTemporarySave::save (const juce::File& target,
                                     const std::function<juce::Result (const juce::File& temporary)>& writeInto,
                                     Step* failedStep)
{
    const auto fail = [failedStep] (Step step, const juce::Result& result)
    {
        if (failedStep != nullptr)
            *failedStep = step;

        return result;
    };

    KivTemporarySave temporary (target);

    if (! temporary.isOpen())
        return fail (Step::write, juce::Result::fail (temporary.problem()));

    if (const auto written = writeInto (temporary.getFile()); written.failed())
        return fail (Step::write, written);

    if (! temporary.replaceTarget())
        return fail (Step::replace, juce::Result::fail (temporary.problem()));

    return juce::Result::ok();
}

juce::Result KivTemporarySave::saveStream (const juce::File& target, const std::function<bool (juce::OutputStream&)>& writeInto,
                                           Step* failedStep)
{
    return save (target, [&writeInto] (const juce::File& temporary)
    {
        // The stream's reasons are the system's own texts ("No space left on device"); they
        // follow a sentence here, as KivFileErrors' do.
        const auto failure = [] (const juce::Result& status)
        {
            const auto text = status.getErrorMessage();
            return juce::Result::fail (text.substring (0, 1).toLowerCase() + text.substring (1));
        };

        // Closed before the rename: the stream's buffer is written and its status final.
        juce::FileOutputStream out (temporary);

        if (out.failedToOpen())
            return failure (out.getStatus());

        const auto wrote = writeInto (out);
        out.flush();

        if (out.getStatus().failed())
            return failure (out.getStatus());

        return wrote ? juce::Result::ok() : juce::Result::fail ("it could not be written in full");
    }, failedStep);
}
