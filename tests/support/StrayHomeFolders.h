#pragma once

// A process whose home, temporary and working folders have names that are not UTF-8, as a desktop
// with a Latin-1 user name gives them: each made by its bytes inside the test's fresh home
// (FreshHomePerTest), HOME and TMPDIR pointed at them, XDG_CONFIG_HOME and XDG_MUSIC_DIR unset (so
// the settings go under the home, as on a desktop) and the process moved into the working one.
// Everything is put back when it goes, before the test's home is removed.
//
// JUCE reads these afresh at each call (getenv, getcwd), so an instance made after this sees them.
// Set and put back on the test's own thread while no instance lives: setenv is not thread-safe.
#include <juce_core/juce_core.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

class StrayHomeFolders
{
public:
    // Long enough that an overrun of the block sized from the decoded text reaches past it.
    static constexpr const char* homeName = "h\xe0ome long user folder";
    static constexpr const char* temporaryName = "t\xe8mp long folder name";
    static constexpr const char* workingName = "w\xf6rk long folder name";

    StrayHomeFolders()
        : root (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName().toStdString())
    {
        for (const auto* name : { homeName, temporaryName, workingName })
            madeAll = ::mkdir ((root + "/" + name).c_str(), 0755) == 0 && madeAll;

        for (const auto* variable : { "HOME", "TMPDIR", "XDG_CONFIG_HOME", "XDG_MUSIC_DIR" })
            if (const auto* value = std::getenv (variable))
                saved.emplace_back (variable, std::string (value));
            else
                saved.emplace_back (variable, std::nullopt);

        previousWorkingFolder = ::open (".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::setenv ("HOME", (root + "/" + homeName).c_str(), 1);
        ::setenv ("TMPDIR", (root + "/" + temporaryName).c_str(), 1);
        ::unsetenv ("XDG_CONFIG_HOME");
        ::unsetenv ("XDG_MUSIC_DIR");
        movedIn = ::chdir ((root + "/" + workingName).c_str()) == 0;
    }

    ~StrayHomeFolders()
    {
        if (previousWorkingFolder >= 0)
        {
            [[maybe_unused]] const auto back = ::fchdir (previousWorkingFolder);
            ::close (previousWorkingFolder);
        }

        for (const auto& [variable, value] : saved)
            if (value.has_value())
                ::setenv (variable, value->c_str(), 1);
            else
                ::unsetenv (variable);

        // JUCE would remove these by their escaped text, which names nothing: by their bytes.
        for (const auto* name : { homeName, temporaryName, workingName })
        {
            std::error_code ignored;
            std::filesystem::remove_all (std::filesystem::path (root + "/" + name), ignored);
        }
    }

    bool ready() const { return madeAll && movedIn && previousWorkingFolder >= 0; }

    // A UTF-8 folder beside the three (the test's home as the fixture found it) for the test's own
    // files, such as the samples an instance plays.
    juce::File utf8Folder() const { return juce::File (juce::String::fromUTF8 (root.c_str())); }

    // The names in a folder given by its bytes, as the system lists them ("." and ".." left out).
    static std::set<std::string> entriesByBytes (const std::string& folder)
    {
        std::set<std::string> names;

        if (auto* dir = ::opendir (folder.c_str()))
        {
            while (const auto* entry = ::readdir (dir))
                if (std::string (entry->d_name) != "." && std::string (entry->d_name) != "..")
                    names.insert (entry->d_name);

            ::closedir (dir);
        }

        return names;
    }

    std::set<std::string> entriesOfRoot() const { return entriesByBytes (root); }
    std::set<std::string> entriesOf (const char* name) const { return entriesByBytes (root + "/" + name); }

private:
    std::string root;
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
    int previousWorkingFolder = -1;
    bool madeAll = true, movedIn = false;
};
