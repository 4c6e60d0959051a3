#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

/*  Stand-ins for the desktop's file dialog programs (tests/support/KivDialogStandIn.cpp), put first
    on the test process's PATH for the life of this object, as a desktop of the given kind has them:
    GNOME's zenity, KDE's kdialog, or both, with KDE_FULL_SESSION=true or without it. Each stand-in
    tells how it was started and waits for the answer the test gives. Main thread; the environment
    is put back at the end, and a stand-in the product left running is ended then. */
class KivDialogStandIns
{
public:
    enum class Desktop { zenityOnly, kdialogOnly, kdeWithBoth, otherWithBoth };

    explicit KivDialogStandIns (Desktop desktop, bool showWindows = false);
    ~KivDialogStandIns();

    KivDialogStandIns (const KivDialogStandIns&) = delete;
    KivDialogStandIns& operator= (const KivDialogStandIns&) = delete;

    /** "zenity" or "kdialog": what the desktop's dialog should be. */
    std::string expectedProgram() const;

    struct Started
    {
        pid_t pid = -1;
        std::string program;                 // the path it was started as
        std::vector<std::string> arguments;
        std::string folder, windowId, descriptors, blockedSignals, ignoredSignals;
        bool showsWindow = false;
    };

    /** The stand-ins started so far, in no particular order. */
    std::vector<Started> started() const;

    /** Makes the next stand-in that asks exit with `status` after writing `bytes`. */
    void answer (int status, const std::string& bytes) const;

    /** Whether the process is gone for good: ended and reaped (a zombie is not gone). */
    static bool isGone (pid_t pid);

    static std::string valueOfEnvironment (const char* name);

    /** The test process's environment, sorted, and its working folder: what a dialog must leave
        as it found them. */
    static std::vector<std::string> environment();
    static std::string workingFolder();

private:
    std::string folder;
    Desktop desktop;
    std::string oldPath, oldKdeSession;
    bool hadKdeSession = false;
};
