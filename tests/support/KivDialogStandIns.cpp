#include "support/KivDialogStandIns.h"

#include "support/KivBuiltPaths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include <algorithm>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace
{
    // Strips leading spaces and tabs: a /proc status line puts a tab between "SigBlk:" and its
    // mask, so "\t0000" becomes "0000"; an all-blank text gives "".
    std::string afterTabs (const std::string& text)
    {
        const auto first = text.find_first_not_of (" \t");
        return first == std::string::npos ? std::string() : text.substr (first);
    }
}

KivDialogStandIns::KivDialogStandIns (Desktop d, bool showWindows) : desktop (d)
{
    // mkdtemp fills in the XXXXXX inside pattern's own buffer; on failure folder is empty, and
    // every error code below is ignored.
    std::string pattern = (fs::temp_directory_path() / "kiv-dialogs-XXXXXX").string();
    folder = ::mkdtemp (pattern.data()) != nullptr ? pattern : std::string();

    std::error_code ignored;
    const auto bin = fs::path (folder) / "bin";
    fs::create_directory (bin, ignored);

    // kdialogOnly gets no zenity link and zenityOnly no kdialog link; any other desktop gets both.
    if (desktop != Desktop::kdialogOnly)
        fs::create_symlink (KivBuiltPaths::dialogStandIn(), bin / "zenity", ignored);

    if (desktop != Desktop::zenityOnly)
        fs::create_symlink (KivBuiltPaths::dialogStandIn(), bin / "kdialog", ignored);

    // Saved before the setenv calls below so the destructor can put them back; hadKdeSession tells
    // an unset variable from an empty one, which valueOfEnvironment both returns as "".
    oldPath = valueOfEnvironment ("PATH");
    hadKdeSession = std::getenv ("KDE_FULL_SESSION") != nullptr;
    oldKdeSession = valueOfEnvironment ("KDE_FULL_SESSION");

    ::setenv ("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
    ::setenv ("KIV_DIALOG_STANDIN_DIR", folder.c_str(), 1);
    ::setenv ("KIV_DIALOG_STANDIN_WINDOW", showWindows ? "1" : "0", 1);

    // Only kdeWithBoth claims a full KDE session; every other desktop has the variable removed.
    if (desktop == Desktop::kdeWithBoth)
        ::setenv ("KDE_FULL_SESSION", "true", 1);
    else
        ::unsetenv ("KDE_FULL_SESSION");
}

KivDialogStandIns::~KivDialogStandIns()
{
    // A stand-in the product left behind is ended and reaped here, so that one failure does not
    // leave a process to the run; it is told by its program file, never by its number alone.
    for (const auto& s : started())
    {
        std::error_code error;
        // If the process has already gone, the link cannot be read, error is set and nothing is
        // killed.
        const auto exe = fs::read_symlink ("/proc/" + std::to_string (s.pid) + "/exe", error);

        if (! error && exe == fs::path (KivBuiltPaths::dialogStandIn()))
            ::kill (s.pid, SIGKILL);

        int ignored = 0;
        ::waitpid (s.pid, &ignored, WNOHANG);
    }

    ::setenv ("PATH", oldPath.c_str(), 1);
    ::unsetenv ("KIV_DIALOG_STANDIN_DIR");
    ::unsetenv ("KIV_DIALOG_STANDIN_WINDOW");

    if (hadKdeSession)
        ::setenv ("KDE_FULL_SESSION", oldKdeSession.c_str(), 1);
    else
        ::unsetenv ("KDE_FULL_SESSION");

    std::error_code ignored;
    fs::remove_all (folder, ignored);
}

std::string KivDialogStandIns::expectedProgram() const
{
    // zenityOnly and otherWithBoth expect zenity; every other desktop expects kdialog.
    return desktop == Desktop::zenityOnly || desktop == Desktop::otherWithBoth ? "zenity" : "kdialog";
}

std::vector<KivDialogStandIns::Started> KivDialogStandIns::started() const
{
    std::vector<Started> all;
    std::error_code error;

    // Passing error to the constructor and to increment ends the loop on any read failure, so a
    // missing folder yields no records.
    for (fs::directory_iterator entry (folder, error), end; ! error && entry != end; entry.increment (error))
    {
        const auto name = entry->path().filename().string();

        if (name.rfind ("started-", 0) != 0)
            continue;

        Started s;
        s.pid = (pid_t) std::atoi (name.c_str() + 8);
        std::ifstream in (entry->path(), std::ios::binary);

        for (std::string line; std::getline (in, line);)
        {
            // The key is the text before the first space; the SigBlk and SigIgn lines are instead
            // matched by prefix, and their 7-character label is cut off.
            const auto space = line.find (' ');
            const auto key = line.substr (0, space);
            const auto value = space == std::string::npos ? std::string() : line.substr (space + 1);

            if (key == "program")         s.program = value;
            else if (key == "arg")        s.arguments.push_back (value);
            else if (key == "cwd")        s.folder = value;
            else if (key == "windowid")   s.windowId = value;
            else if (key == "fds")        s.descriptors = value;
            else if (line.rfind ("SigBlk:", 0) == 0) s.blockedSignals = afterTabs (line.substr (7));
            else if (line.rfind ("SigIgn:", 0) == 0) s.ignoredSignals = afterTabs (line.substr (7));
            else if (key == "window")     s.showsWindow = value == "shown";
        }

        all.push_back (s);
    }

    return all;
}

void KivDialogStandIns::answer (int status, const std::string& bytes) const
{
    // Written aside and renamed into place: a stand-in never takes half an answer.
    const auto part = folder + "/.answer-" + std::to_string (status);
    {
        std::ofstream out (part, std::ios::binary);
        out << bytes;
    }
    std::rename (part.c_str(), (folder + "/answer-" + std::to_string (status)).c_str());
}

bool KivDialogStandIns::isGone (pid_t pid)
{
    std::error_code error;
    // A zombie still has its /proc entry, so an exited child counts as gone only once reaped.
    return ! fs::exists ("/proc/" + std::to_string (pid), error);
}

std::string KivDialogStandIns::valueOfEnvironment (const char* name)
{
    const char* value = std::getenv (name);
    return value != nullptr ? value : "";
}

std::vector<std::string> KivDialogStandIns::environment()
{
    std::vector<std::string> entries;

    for (auto** e = environ; *e != nullptr; ++e)
        entries.emplace_back (*e);

    // Sorted so that two snapshots compare equal whatever order environ held them in.
    std::sort (entries.begin(), entries.end());
    return entries;
}

std::string KivDialogStandIns::workingFolder()
{
    char folder[4096] = {};
    return ::getcwd (folder, sizeof (folder)) != nullptr ? folder : "";
}
