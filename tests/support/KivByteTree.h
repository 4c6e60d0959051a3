#pragma once

// Folders and files handled by their names' bytes through the system's own calls. The module and
// CLAP tests that put a module, or HOME, in a folder whose name is not UTF-8 use it: the test
// program's own JUCE cannot hold such a path in a juce::String (building one writes past a block),
// so no path here ever becomes one.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace KivByteTree
{
    /** The names in the folder, sorted as bytes, without "." and ".."; empty when it cannot be read. */
    inline std::vector<std::string> namesIn (const std::string& folder)
    {
        std::vector<std::string> names;

        if (auto* dir = ::opendir (folder.c_str()))
        {
            while (const auto* entry = ::readdir (dir))
            {
                const std::string name (entry->d_name);

                if (name != "." && name != "..")
                    names.push_back (name);
            }

            ::closedir (dir);
        }

        std::sort (names.begin(), names.end());
        return names;
    }

    inline void collectPaths (const std::string& root, const std::string& relative, std::vector<std::string>& paths)
    {
        for (const auto& name : namesIn (relative.empty() ? root : root + "/" + relative))
        {
            const auto path = relative.empty() ? name : relative + "/" + name;
            paths.push_back (path);
            struct stat info {};

            if (::lstat ((root + "/" + path).c_str(), &info) == 0 && S_ISDIR (info.st_mode))
                collectPaths (root, path, paths);
        }
    }

    /** Every entry below the folder as a path relative to it ("a", "a/b", ...), sorted as bytes;
        a link is listed, never followed. */
    inline std::vector<std::string> pathsUnder (const std::string& folder)
    {
        std::vector<std::string> paths;
        collectPaths (folder, {}, paths);
        std::sort (paths.begin(), paths.end());
        return paths;
    }

    inline bool copyFile (const std::string& from, const std::string& to, mode_t mode)
    {
        const auto in = ::open (from.c_str(), O_RDONLY | O_CLOEXEC);

        if (in < 0)
            return false;

        const auto out = ::open (to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 07777);
        bool ok = out >= 0;
        std::vector<char> block (1 << 16);

        while (ok)
        {
            const auto got = ::read (in, block.data(), block.size());

            if (got <= 0)
            {
                ok = got == 0;
                break;
            }

            ok = ::write (out, block.data(), (size_t) got) == got;
        }

        if (out >= 0)
            ok = (::close (out) == 0) && ok;

        ::close (in);
        return ok;
    }

    /** Copies a file, a link or a whole folder to `to`, which must not exist yet; files keep their
        mode (a module stays loadable). False when the system refused anything. */
    inline bool copy (const std::string& from, const std::string& to)
    {
        struct stat info {};

        if (::lstat (from.c_str(), &info) != 0)
            return false;

        if (S_ISLNK (info.st_mode))
        {
            std::vector<char> target ((size_t) info.st_size + 1);
            const auto length = ::readlink (from.c_str(), target.data(), target.size());
            return length >= 0 && ::symlink (std::string (target.data(), (size_t) length).c_str(), to.c_str()) == 0;
        }

        if (! S_ISDIR (info.st_mode))
            return copyFile (from, to, info.st_mode);

        if (::mkdir (to.c_str(), 0755) != 0)
            return false;

        for (const auto& name : namesIn (from))
            if (! copy (from + "/" + name, to + "/" + name))
                return false;

        return true;
    }

    /** Removes a file, a link or a whole folder; a link is removed, never followed. */
    inline void remove (const std::string& path)
    {
        struct stat info {};

        if (::lstat (path.c_str(), &info) != 0)
            return;

        if (S_ISDIR (info.st_mode))
        {
            for (const auto& name : namesIn (path))
                remove (path + "/" + name);

            ::rmdir (path.c_str());
        }
        else
        {
            ::unlink (path.c_str());
        }
    }

    /** A new empty folder under the system's temporary folder, its name starting with `prefix`. */
    inline std::string makeTemporaryFolder (const std::string& prefix)
    {
        const auto* tmp = std::getenv ("TMPDIR");
        std::string pattern = std::string (tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/" + prefix + "XXXXXX";
        std::vector<char> buffer (pattern.begin(), pattern.end());
        buffer.push_back (0);
        return ::mkdtemp (buffer.data()) != nullptr ? std::string (buffer.data()) : std::string();
    }

    /** Whether anything exists at the path (a dangling link counts). */
    inline bool exists (const std::string& path)
    {
        struct stat info {};
        return ::lstat (path.c_str(), &info) == 0;
    }
}
