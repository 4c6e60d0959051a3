#include "processor/KivOutsideFile.h"

#include "model/KivFileNameText.h"
#include "model/KivSystemError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // Closes the descriptor however the read ends.
    struct Descriptor
    {
        explicit Descriptor (int d) : fd (d) {}
        ~Descriptor() { if (fd >= 0) ::close (fd); }
        int fd;
    };

    juce::String describe (const juce::File& file) { return "\"" + KivFileNameText::readable (file.getFullPathName()) + "\""; }
}

bool KivOutsideFile::isRegularFile (const juce::File& file)
{
    struct stat info {};
    return file.getFullPathName().isNotEmpty()
        && ::stat (file.getFullPathName().toRawUTF8(), &info) == 0
        && S_ISREG (info.st_mode);
}

juce::Result KivOutsideFile::read (const juce::File& file, juce::MemoryBlock& bytes, juce::int64 maxBytes)
{
    bytes.reset();

    if (! juce::File::isAbsolutePath (file.getFullPathName()))
        return juce::Result::fail ("No file was named");

    // A listed name that is not UTF-8 reaches no file by this text (and may reach another one).
    if (const auto why = KivFileNameText::whyRefused (file.getFullPathName()); why.isNotEmpty())
        return juce::Result::fail ("The file " + describe (file) + " cannot be opened: " + why);

    // O_NONBLOCK makes opening a FIFO return at once instead of waiting for a writer; the type is
    // then checked on what was actually opened, so nothing but a regular file is ever read.
    const Descriptor descriptor { ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC) };

    if (descriptor.fd < 0)
    {
        // Taken before the message is built: making its text may change errno.
        const auto why = KivSystemError::describe (errno);
        return juce::Result::fail ("The file " + describe (file) + " cannot be opened: " + why);
    }

    struct stat info {};

    if (::fstat (descriptor.fd, &info) != 0 || ! S_ISREG (info.st_mode))
        return juce::Result::fail (describe (file) + " is not a regular file (a folder, a device or a pipe)");

    if ((juce::int64) info.st_size > maxBytes)
        return juce::Result::fail ("The file " + describe (file) + " is too large ("
                                   + juce::File::descriptionOfSizeInBytes (info.st_size) + ", at most "
                                   + juce::File::descriptionOfSizeInBytes (maxBytes) + ")");

    // A regular file never blocks; the flag is cleared anyway so a short read means the end.
    ::fcntl (descriptor.fd, F_SETFL, ::fcntl (descriptor.fd, F_GETFL) & ~O_NONBLOCK);

    bytes.setSize ((size_t) info.st_size + 1, false);
    size_t total = 0;

    for (;;)
    {
        if (total == bytes.getSize())
        {
            if ((juce::int64) total > maxBytes)
                return juce::Result::fail ("The file " + describe (file) + " grew too large while it was read");

            bytes.setSize (juce::jmin ((size_t) maxBytes + 1, total * 2 + 4096), false);
        }

        const auto got = ::read (descriptor.fd, static_cast<char*> (bytes.getData()) + total, bytes.getSize() - total);

        if (got < 0 && errno == EINTR)
            continue;

        if (got < 0)
        {
            const auto why = KivSystemError::describe (errno);
            return juce::Result::fail ("The file " + describe (file) + " cannot be read: " + why);
        }

        if (got == 0)
            break;

        total += (size_t) got;
    }

    if ((juce::int64) total > maxBytes)
        return juce::Result::fail ("The file " + describe (file) + " grew too large while it was read");

    bytes.setSize (total, false);
    return juce::Result::ok();
}
