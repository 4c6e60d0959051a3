#pragma once

// Runs a piece of a test as someone who may not read a file. The file loses its read bits; a
// process of root reads whatever the bits say, so there the piece runs as nobody: either on a
// thread of its own whose file-system user and group are nobody's (setfsuid and setfsgid act on
// the calling thread only), or with the whole process's effective user nobody's, for a piece whose
// files are opened on other threads too (the sampler's loading workers). Leaving uid 0 drops the
// capabilities that override the bits. The same test thus meets a real refusal from the kernel as
// root in CI and as an ordinary user.
#include <juce_core/juce_core.h>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/fsuid.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace KivWithoutReadRight
{
    constexpr unsigned int nobody = 65534;

    /** Empty when the calling thread may search the file's folders but is refused the file with
        EACCES, else why not. */
    inline juce::String whyNotRefused (const juce::File& file)
    {
        const auto* path = file.getFullPathName().toRawUTF8();
        struct stat seen {};

        if (::stat (path, &seen) != 0)
            return "the folder of " + file.getFullPathName() + " may not be searched by the user without the right to read";

        if (const auto descriptor = ::open (path, O_RDONLY | O_NONBLOCK); descriptor >= 0)
        {
            ::close (descriptor);
            return "the file can still be read (the process may override file modes)";
        }

        if (errno != EACCES)
            return "opening the file failed otherwise than with EACCES";

        return {};
    }

    /** Runs body where opening `file` for reading is refused with EACCES, on a thread of its own.
        Returns an empty text when it ran, else why it could not (the caller skips with that
        text). The file's mode is put back afterwards. */
    inline juce::String run (const juce::File& file, const std::function<void()>& body)
    {
        const auto* path = file.getFullPathName().toRawUTF8();
        struct stat before {};

        if (::stat (path, &before) != 0)
            return "the file to refuse does not exist";

        if (::chmod (path, 0) != 0)
            return "the file's mode cannot be changed";

        juce::String whyNot;

        std::thread ([&]
        {
            if (::geteuid() == 0)
            {
                ::setfsgid (nobody);
                ::setfsuid (nobody);

                // Each call answers the value before it: a second call tells whether the first took.
                if ((unsigned int) ::setfsuid (nobody) != nobody || (unsigned int) ::setfsgid (nobody) != nobody)
                {
                    whyNot = "this root process may not change its file-system user (no CAP_SETUID)";
                    return;
                }
            }

            whyNot = whyNotRefused (file);

            if (whyNot.isEmpty())
                body();
        }).join();

        ::chmod (path, before.st_mode & 07777);
        return whyNot;
    }

    /** Runs body on the calling thread while no thread of this process may open `file` for
        reading: the threads that exist and those started meanwhile. As root the process's
        effective user is nobody's for that time (glibc's seteuid changes every thread); the saved
        user stays 0, so the process takes root back afterwards. Nothing the body does may need
        root's rights: it may read what anybody may read, and write nothing of root's. Returns as
        run() does; the file's mode is put back afterwards. */
    inline juce::String runInWholeProcess (const juce::File& file, const std::function<void()>& body)
    {
        const auto* path = file.getFullPathName().toRawUTF8();
        struct stat before {};

        if (::stat (path, &before) != 0)
            return "the file to refuse does not exist";

        if (::chmod (path, 0) != 0)
            return "the file's mode cannot be changed";

        const bool wasRoot = ::geteuid() == 0;
        const auto group = ::getegid();
        const auto dumpable = ::prctl (PR_GET_DUMPABLE);
        juce::String whyNot;

        // The group first: without root's capabilities the process could not change it. A group
        // that stays root's matters not: the file's mode denies the group too.
        if (wasRoot)
        {
            [[maybe_unused]] const auto groupChanged = ::setegid (nobody);

            if (::seteuid (nobody) != 0)
                whyNot = "this root process may not change its effective user (no CAP_SETUID)";
        }

        if (whyNot.isEmpty())
            whyNot = whyNotRefused (file);

        if (whyNot.isEmpty())
            body();

        if (wasRoot)
        {
            [[maybe_unused]] const auto userBack = ::seteuid (0);
            [[maybe_unused]] const auto groupBack = ::setegid (group);

            // Changing the effective user made the process undumpable, which would keep the leak
            // checker from inspecting it at exit.
            if (dumpable >= 0)
                ::prctl (PR_SET_DUMPABLE, dumpable);
        }

        ::chmod (path, before.st_mode & 07777);
        return whyNot;
    }
}
