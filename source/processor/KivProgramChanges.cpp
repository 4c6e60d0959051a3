#include "processor/KivProgramChanges.h"
#include "processor/KivOutsideXml.h"

#include "engine/KivPresetFiles.h"
#include "processor/document/KivKitDocumentFormat.h"
#include "model/KivWorkerHold.h"
#include "model/samples/KivSampleFileOpener.h"

#include <set>

namespace
{
    // The worker waits this long for the next request before looking again; requests wake it.
    constexpr int idleWaitMs = 1000;
}

KivProgramChanges::KivProgramChanges (LoadPreset loadPresetFile, std::function<juce::String()> currentPresetPath,
                                      ApplyPreset applyPreset)
    : juce::Thread ("KIV-Beat presets ahead"),
      load (std::move (loadPresetFile)),
      presetPath (std::move (currentPresetPath)),
      apply (std::move (applyPreset))
{
    startThread();
}

KivProgramChanges::~KivProgramChanges()
{
    // No time limit: the worker stops between entries once asked, and a thread still running when
    // a limit ran out would be killed, which ends the host's process. On a starved machine the
    // worker can take seconds just to be scheduled.
    signalThreadShouldExit();
    notify();
    stopThread (-1);
}

void KivProgramChanges::selectProgram (int index)
{
    const auto file = listedAt (index);

    // A position past the listing's end loads nothing.
    if (file == juce::File())
        return;

    auto document = preparedDocumentFor (file);

    // Not read ahead (or changed since): the file this listing gave is loaded as the preset
    // browser loads one, so that one listing decides which file the program is.
    if (document == nullptr)
    {
        load (file.getFullPathName());
        return;
    }

    apply (file.getFullPathName(), std::move (document));

    // The neighbours of the new preset are read next (the timer would notice the new path too).
    readAhead();
}

bool KivProgramChanges::selectProgramAtOnce (int index)
{
    return loadAtOnce && loadAtOnce (index);
}

KivProgramChanges::Program KivProgramChanges::findProgram (int index) const
{
    Program program;
    program.file = listedAt (index);

    if (program.file == juce::File())
        return program;

    program.document = preparedDocumentFor (program.file);

    if (program.document != nullptr)
        return program;

    // The same checks as the read-ahead, so both find the same kit.
    if (! KivSampleFileOpener::isRegularFile (program.file) || program.file.getSize() > maxPresetBytes)
    {
        program.result = juce::Result::fail ("The file \"" + program.file.getFullPathName() + "\" is no preset file that can be read");
        return program;
    }

    auto parsed = KivOutsideXml::readFile (program.file);

    if (parsed.root != nullptr && ! parsed.root->hasTagName (KivKitDocumentFormat::Tag::root))
        parsed = { nullptr, juce::Result::fail ("The file \"" + program.file.getFullPathName() + "\" holds no KIV-Beat kit") };

    program.document = std::move (parsed.root);
    program.result = parsed.result;
    return program;
}

// The thread that loads the program (message thread, or the audio thread offline): the listing
// is checked against its folders' stamps now, and walked again when one of them changed, so the
// numbers follow the files there now.
juce::File KivProgramChanges::listedAt (int index) const
{
    const auto files = listings.list (presetFolderFor (presetPath()));
    return juce::isPositiveAndBelow (index, files->size()) ? files->getReference (index) : juce::File();
}

std::unique_ptr<juce::XmlElement> KivProgramChanges::preparedDocumentFor (const juce::File& file) const
{
    if (file == juce::File())
        return {};

    // Stamped before the lock is taken, so that the lock is never held across file access.
    const auto stamp = KivFileStamp::of (file);
    const auto path = file.getFullPathName();
    const juce::ScopedLock sl (preparedLock);

    for (const auto& entry : prepared)
        if (entry.path == path && entry.stamp == stamp)
            return std::make_unique<juce::XmlElement> (*entry.document);

    return {};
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
    KivWorkerHold<KivProgramChanges>::at ([this] { return threadShouldExit(); });
    // Walked here, the listing is most often still good when the next program change takes it.
    const auto listing = listings.list (presetFolderFor (currentPath), stop);
    const auto& files = *listing;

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

        // Stamped before it is read: a write after the stamp shows in the file's stamp at the
        // load, unless the file changed within a clock tick of now (then the load reads it).
        const auto before = KivFileStamp::nowNs();
        Prepared entry;
        entry.path = file.getFullPathName();
        entry.stamp = KivFileStamp::of (file);

        if (! entry.stamp.hasSettledBefore (before, (juce::int64) settleMs.load() * 1000000))
            continue;

        entry.document = KivOutsideXml::readFile (file).root;

        // Anything but a kit is left to the preset load, which tells the user about it.
        if (entry.document != nullptr && entry.document->hasTagName (KivKitDocumentFormat::Tag::root))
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
