#pragma once

// Runs a piece of a test as someone who may not read a file. The file loses its read bits; a
// process of root reads whatever the bits say, so there the piece runs on a thread of its own
// whose file-system user and group are nobody's (setfsuid and setfsgid act on the calling thread
// only, and leaving uid 0 drops the capabilities that override the bits). The same test thus
// meets a real refusal from the kernel as root in CI and as an ordinary user.
#include <juce_core/juce_core.h>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace KivWithoutReadRight
{
    constexpr unsigned int nobody = 65534;

    /** Runs body where opening `file` for reading is refused with EACCES. Returns an empty text
        when it ran, else why it could not (the caller skips with that text). The file's mode is
        put back afterwards. */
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

            struct stat seen {};

            if (::stat (path, &seen) != 0)
            {
                whyNot = "the folder of " + file.getFullPathName() + " may not be searched by the user without the right to read";
                return;
            }

            if (const auto descriptor = ::open (path, O_RDONLY | O_NONBLOCK); descriptor >= 0)
            {
                ::close (descriptor);
                whyNot = "the file can still be read (the process may override file modes)";
                return;
            }

            if (errno != EACCES)
            {
                whyNot = "opening the file failed otherwise than with EACCES";
                return;
            }

            body();
        }).join();

        ::chmod (path, before.st_mode & 07777);
        return whyNot;
    }
}
