/*
 * Takes zenity and kdialog off the process's PATH without touching the folders they live in. Each
 * PATH entry holding either program is swapped for a fresh folder of symbolic links to everything
 * else in it. These folders sit under one temporary root, made on first need and removed when the
 * process exits. PATH is rewritten only when some entry was swapped.
 */
#include "support/KivWithoutSystemDialogs.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace
{
    namespace fs = std::filesystem;

    const char* const hidden[] = { "zenity", "kdialog" };

    fs::path& farmRoot()
    {
        // Empty until the first farm is needed, and shared by every later call, so all farms land
        // under one root.
        static fs::path root;
        return root;
    }

    bool holdsADialogProgram (const fs::path& folder)
    {
        std::error_code ignored;

        for (auto* name : hidden)
            if (fs::exists (folder / name, ignored))
                return true;

        return false;
    }

    bool isHidden (const fs::path& name)
    {
        for (auto* h : hidden)
            if (name == h)
                return true;

        return false;
    }

    // A folder of links to every entry of `folder` but the hidden ones; empty when it failed.
    fs::path farmOf (const fs::path& folder, int index)
    {
        auto& root = farmRoot();

        if (root.empty())
        {
            std::string pattern = (fs::temp_directory_path() / "kiv-path-XXXXXX").string();

            if (::mkdtemp (pattern.data()) == nullptr)
                return {};

            root = pattern;
            std::atexit ([] { std::error_code ignored; fs::remove_all (farmRoot(), ignored); });
        }

        // Named by the entry's place in PATH, so two entries that both hold a dialog program get
        // separate farms.
        const auto farm = root / std::to_string (index);
        std::error_code error;
        fs::create_directory (farm, error);

        for (fs::directory_iterator entry (folder, error), end; ! error && entry != end; entry.increment (error))
            if (! isHidden (entry->path().filename()))
                fs::create_symlink (entry->path(), farm / entry->path().filename(), error);

        // Any failed link returns an empty path even if the farm folder was made.
        return error ? fs::path() : farm;
    }
}

void KivWithoutSystemDialogs::hideFromPath()
{
    const char* searchPath = std::getenv ("PATH");

    if (searchPath == nullptr)
        return;

    const std::string folders (searchPath);
    std::string result;
    bool changed = false;
    int index = 0;

    // The condition uses <= so that an empty entry after a trailing colon is still visited and
    // counted by index.
    for (size_t begin = 0; begin <= folders.size(); ++index)
    {
        auto end = folders.find (':', begin);

        if (end == std::string::npos)
            end = folders.size();

        std::string folder = folders.substr (begin, end - begin);
        begin = end + 1;

        if (! folder.empty() && holdsADialogProgram (folder))
        {
            const auto farm = farmOf (folder, index);
            // A folder that could not be linked is left out rather than left with the programs.
            folder = farm.string();
            changed = true;
        }

        if (folder.empty())
            continue;

        // For a PATH of /usr/local/bin:/usr/bin with zenity in /usr/bin, the result is
        // /usr/local/bin followed by the farm root's folder 1; empty entries are not carried over.
        result += (result.empty() ? "" : ":") + folder;
    }

    if (changed)
        ::setenv ("PATH", result.c_str(), 1);
}
