#pragma once

// Files whose names are not UTF-8, as sample packs unpacked from old archives carry them (Latin-1
// or Windows-1252 bytes). Made and looked at through the system's own calls with byte strings: a
// juce::String cannot hold such a name safely, which is the point of the tests that use these.
// The module tests, which see only what a host sees, use it too: the product's own headers are
// not theirs to include, so the folders given are UTF-8 here.
#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace StrayByteNames
{
    // The names the faults were found with: stray bytes at the start, in the middle and before the
    // extension, overlong forms, and each followed by bytes a lenient decoder swallows.
    inline const std::vector<std::string>& names()
    {
        static const std::vector<std::string> all {
            "caf\xe9 noir.wav",
            "caf\xf9 noir.wav",
            "\xe0 la carte kick 01.wav",
            "Cl\xc0p long sample name 01.wav",
            "caf\xe9.wav",
            "C\xc1\x81 overlong.wav",
            "\x80uro snare.wav",
            "\xf0\xf0\xf0 toms long enough to overrun any small block.wav" };
        return all;
    }

    /** names() and then more of their kind ("\xe9 hit 9.wav" ...), count in all: a folder of
        them beside one sample makes a random step that does not pass them over land on one of
        them nearly every time, so a test of such a step fails without that filter. */
    inline std::vector<std::string> many (size_t count)
    {
        auto all = names();

        for (size_t i = 0; all.size() < count; ++i)
            all.push_back ("\xe9 hit " + std::to_string (i) + ".wav");

        return all;
    }

    /** The folder's path as bytes, with a separator after it. */
    inline std::string bytesOf (const juce::File& folder)
    {
        return folder.getFullPathName().toStdString() + "/";
    }

    /** Writes the bytes into folder/name; false when the system refused. */
    inline bool write (const juce::File& folder, const std::string& name, const juce::MemoryBlock& content)
    {
        const auto path = bytesOf (folder) + name;
        const auto fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);

        if (fd < 0)
            return false;

        const auto written = ::write (fd, content.getData(), content.getSize());
        ::close (fd);
        return written == (ssize_t) content.getSize();
    }

    inline bool makeFolder (const juce::File& parent, const std::string& name)
    {
        return ::mkdir ((bytesOf (parent) + name).c_str(), 0755) == 0;
    }

    inline bool exists (const juce::File& folder, const std::string& name)
    {
        struct stat info {};
        return ::stat ((bytesOf (folder) + name).c_str(), &info) == 0;
    }

#if __has_include("model/KivFileNameBytes.h")
}

#include "model/KivFileNameBytes.h"

namespace StrayByteNames
{
    /** A listed name in escaped form, as the product holds it (not for the module tests). */
    inline juce::String asListed (const std::string& name)
    {
        return KivFileNameBytes::fromBytes (name.data(), name.size());
    }
#endif
}
