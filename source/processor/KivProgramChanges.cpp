#include "processor/KivProgramChanges.h"
#include "processor/KivOutsideXml.h"

#include "engine/KivPresetFiles.h"
#include "model/samples/KivSampleFileOpener.h"

#include <set>

namespace
{
    // The worker waits this long for the next request before looking again; requests wake it.
    constexpr int idleWaitMs = 1000;
    constexpr int stopTimeoutMs = 10000;
}

KivProgramChanges::KivProgramChanges (IProgramSelector& selector, std::function<juce::String()> currentPresetPath,
                                      juce::CriticalSection& lockOfState, ApplyPreset applyPreset)
    : juce::Thread ("KIV-Beat presets ahead"),
      onMessageThread (selector),
      presetPath (std::move (currentPresetPath)),
      stateLock (lockOfState),
      apply (std::move (applyPreset))
{
    startThread();
}

KivProgramChanges::~KivProgramChanges()
{
    signalThreadShouldExit();
    notify();
    stopThread (stopTimeoutMs);
}

void KivProgramChanges::selectProgram (int index)
{
    onMessageThread.selectProgram (index);
}

bool KivProgramChanges::selectProgramAtOnce (int index)
{
    // Try-locks only: a kit load on the message thread or a host thread holds the state lock
    // while it waits for this very block to end.
    const juce::ScopedTryLock state (stateLock);

    if (! state.isLocked())
        return false;

    juce::String path;
    std::unique_ptr<juce::XmlElement> document;
    {
        const juce::ScopedTryLock sl (preparedLock);

        if (! sl.isLocked())
            return false;

        for (const auto& entry : prepared)
        {
            if (entry.program == index && entry.document != nullptr)
            {
                path = entry.path;
                document = std::make_unique<juce::XmlElement> (*entry.document);
                break;
            }
        }

        // The neighbours of the new preset are read next.
        if (document != nullptr)
            readAheadDone = false;
    }

    if (document == nullptr)
        return false;

    apply (path, std::move (document));

    // The worker reads the neighbours of the new preset; it takes its own locks, not these.
    {
        const juce::ScopedTryLock sl (requestLock);

        if (sl.isLocked())
        {
            requestedPath = path;
            requestPending = true;
        }
    }

    notify();
    return true;
}

void KivProgramChanges::refresh()
{
    const auto current = presetPath();

    if (current != lastRequestedPath)
        readAhead();
}

void KivProgramChanges::readAhead()
{
    lastRequestedPath = presetPath();
    {
        const juce::ScopedLock sl (requestLock);
        requestedPath = lastRequestedPath;
        requestPending = true;
    }
    {
        const juce::ScopedLock sl (preparedLock);
        readAheadDone = false;
    }
    notify();
}

bool KivProgramChanges::isReadAheadDone() const
{
    const juce::ScopedLock sl (preparedLock);
    return readAheadDone;
}

bool KivProgramChanges::newRequestOrExit() const
{
    if (threadShouldExit())
        return true;

    const juce::ScopedLock sl (requestLock);
    return requestPending;
}

void KivProgramChanges::run()
{
    while (! threadShouldExit())
    {
        juce::String current;
        bool pending = false;
        {
            const juce::ScopedLock sl (requestLock);
            pending = requestPending;
            requestPending = false;
            current = requestedPath;
        }

        if (pending)
            prepareAround (current);
        else
            wait (idleWaitMs);
    }
}

void KivProgramChanges::prepareAround (const juce::String& currentPath)
{
    const auto stop = [this] { return newRequestOrExit(); };
    const auto files = listPresetFiles (presetFolderFor (currentPath), true, stop);

    if (stop())
        return;

    int current = -1;

    for (int i = 0; i < files.size(); ++i)
        if (files.getReference (i).getFullPathName().equalsIgnoreCase (currentPath))
            current = i;

    std::set<int> wanted { 0, current - 1, current, current + 1 };
    std::vector<Prepared> fresh;

    for (const auto program : wanted)
    {
        if (! juce::isPositiveAndBelow (program, files.size()) || stop())
            continue;

        const auto& file = files.getReference (program);

        // Only regular files are opened: a FIFO would block the read for ever.
        if (! KivSampleFileOpener::isRegularFile (file) || file.getSize() > maxPresetBytes)
            continue;

        Prepared entry;
        entry.program = program;
        entry.path = file.getFullPathName();
        entry.document = KivOutsideXml::readFile (file).root;

        if (entry.document != nullptr)
            fresh.push_back (std::move (entry));
    }

    if (stop())
        return;

    std::vector<Prepared> old;
    {
        const juce::ScopedLock sl (preparedLock);
        old.swap (prepared);
        prepared = std::move (fresh);
        readAheadDone = true;
    }
}
