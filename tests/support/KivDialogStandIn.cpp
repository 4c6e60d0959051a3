// A stand-in for the desktop's file dialog programs (installed as "zenity" or "kdialog" by the
// tests, KivDialogStandIns.h): it tells the test how it was started and answers what the test
// tells it to.
//
// In the folder named by KIV_DIALOG_STANDIN_DIR it writes "started-<pid>": its name and arguments,
// its working folder, WINDOWID, its open descriptors and its blocked and ignored signals, one per
// line. With KIV_DIALOG_STANDIN_WINDOW=1 it also shows a window carrying its process id, as a
// toolkit's dialog does. Then it waits for a file "answer-<status>" in that folder, takes it (the
// first stand-in to rename it gets it), writes its bytes to stdout and exits with that status.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include <dirent.h>
#include <poll.h>
#include <unistd.h>

namespace
{
    std::string statusLine (const char* key)
    {
        std::ifstream status ("/proc/self/status");

        for (std::string line; std::getline (status, line);)
            if (line.rfind (key, 0) == 0)
                return line;

        return {};
    }

    std::string openDescriptors()
    {
        std::string list;

        if (auto* folder = ::opendir ("/proc/self/fd"))
        {
            const auto own = ::dirfd (folder);

            while (auto* entry = ::readdir (folder))
                if (entry->d_name[0] != '.' && std::atoi (entry->d_name) != own)
                    list += std::string (list.empty() ? "" : " ") + entry->d_name;

            ::closedir (folder);
        }

        return list;
    }

    ::Display* showWindow()
    {
        auto* display = XOpenDisplay (nullptr);

        if (display == nullptr)
            return nullptr;

        const auto window = XCreateSimpleWindow (display, DefaultRootWindow (display), 10, 10, 300, 200, 0, 0, 0xffffff);
        const long pid = (long) ::getpid();
        XChangeProperty (display, window, XInternAtom (display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                         reinterpret_cast<const unsigned char*> (&pid), 1);
        XStoreName (display, window, "stand-in dialog");
        XMapWindow (display, window);
        XFlush (display);
        return display;
    }
}

int main (int argc, char** argv)
{
    const char* folderName = std::getenv ("KIV_DIALOG_STANDIN_DIR");

    if (folderName == nullptr)
        return 3;

    const std::string folder (folderName);
    const auto pid = std::to_string (::getpid());

    std::string report = std::string ("program ") + argv[0] + "\n";

    for (int i = 1; i < argc; ++i)
        report += std::string ("arg ") + argv[i] + "\n";

    char cwd[4096] = {};
    report += std::string ("cwd ") + (::getcwd (cwd, sizeof (cwd)) != nullptr ? cwd : "?") + "\n";
    const char* windowId = std::getenv ("WINDOWID");
    report += std::string ("windowid ") + (windowId != nullptr ? windowId : "none") + "\n";
    report += "fds " + openDescriptors() + "\n";
    report += statusLine ("SigBlk:") + "\n" + statusLine ("SigIgn:") + "\n";

    ::Display* display = nullptr;

    if (const char* wanted = std::getenv ("KIV_DIALOG_STANDIN_WINDOW"); wanted != nullptr && std::strcmp (wanted, "1") == 0)
        display = showWindow();

    report += std::string ("window ") + (display != nullptr ? "shown" : "none") + "\n";

    {
        std::ofstream out (folder + "/.started-" + pid, std::ios::binary);
        out << report;
    }
    std::rename ((folder + "/.started-" + pid).c_str(), (folder + "/started-" + pid).c_str());

    for (;;)
    {
        if (auto* listing = ::opendir (folder.c_str()))
        {
            std::string taken;
            int status = -1;

            while (auto* entry = ::readdir (listing))
            {
                if (std::strncmp (entry->d_name, "answer-", 7) != 0)
                    continue;

                const auto mine = folder + "/taken-" + pid;

                if (std::rename ((folder + "/" + entry->d_name).c_str(), mine.c_str()) == 0)
                {
                    status = std::atoi (entry->d_name + 7);
                    std::ifstream in (mine, std::ios::binary);
                    taken.assign (std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>());
                    break;
                }
            }

            ::closedir (listing);

            if (status >= 0)
            {
                std::fwrite (taken.data(), 1, taken.size(), stdout);
                std::fflush (stdout);

                if (display != nullptr)
                    XCloseDisplay (display);

                // _exit: a sanitizer build of this program has nothing to say about Xlib at exit.
                ::_exit (status);
            }
        }

        // A program of its own, waiting for a file the test writes: it has no deadline of its
        // own; the test ends it when it is done.
        ::poll (nullptr, 0, 20);
    }
}
