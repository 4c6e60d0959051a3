/*
 * Checks a folder or https address, then either hands it to an installed test recorder or starts
 * xdg-open with it as the only argument. Each started ChildProcess is kept in a static list until
 * a later request finds it finished and drops it.
 */
#include "editor/shell/platform/KivDesktopOpener.h"

#include <memory>
#include <vector>

namespace
{
    // xdg-open returns once it has handed the target over; finished ones are reaped at the next
    // request, so no process is left as a zombie for long.
    std::vector<std::unique_ptr<juce::ChildProcess>>& runningOpeners()
    {
        static std::vector<std::unique_ptr<juce::ChildProcess>> processes;
        return processes;
    }
}

bool KivDesktopOpener::openFolder (const juce::File& folder)
{
    // A default File is refused along with any path that is not an existing directory.
    if (folder == juce::File() || ! folder.isDirectory())
        return false;

    return start (Kind::folder, folder.getFullPathName());
}

bool KivDesktopOpener::revealFile (const juce::File& file)
{
    if (file == juce::File())
        return false;

    return openFolder (file.getParentDirectory());
}

bool KivDesktopOpener::openLink (const juce::URL& link)
{
    const auto address = link.toString (true);

    if (! address.startsWithIgnoreCase ("https://") || address.containsAnyOf (" \t\r\n"))
        return false;

    return start (Kind::link, address);
}

bool KivDesktopOpener::start (Kind kind, const juce::String& argument)
{
    if (auto& recorder = KivTestHook<KivDesktopOpener, Recorder>::installed())
    {
        recorder (kind, argument);
        return true;
    }

    auto& processes = runningOpeners();
    processes.erase (std::remove_if (processes.begin(), processes.end(),
                                     [] (const auto& p) { return ! p->isRunning(); }),
                     processes.end());

    auto process = std::make_unique<juce::ChildProcess>();

    // If xdg-open cannot start, the new process object is destroyed here and never enters the
    // list.
    if (! process->start (juce::StringArray { "xdg-open", argument }, 0))
        return false;

    processes.push_back (std::move (process));
    return true;
}
