// The services KivCore offers the editor and the model (IKivProcessor) and its preset services
// (IKivProcessorInterface). Message thread unless a service says otherwise.

#include "processor/KivCore.h"

#include "processor/KivCoreFrontEnd.h"
#include "processor/KivMessageThreadHold.h"
#include "engine/Engine.h"
#include "engine/KivOfflinePadRender.h"
#include "engine/KivPresetFiles.h"
#include "model/KivConstants.h"
#include "model/KivKitShape.h"
#include "model/KivSampler.h"
#include "model/samples/KivSampleMetaDataReader.h"
#include "model/params/KivKitLoadScope.h"
#include "model/params/Params.h"
#include "processor/document/KivInitPreset.h"
#include "processor/document/KivKitDocumentFormat.h"
#include "processor/document/KivKitDocumentReader.h"
#include "processor/document/KivKitDocumentWriter.h"
#include "processor/document/KivPresetFileWriter.h"
#include "processor/document/KivPresetLoader.h"
#include "processor/KivOutsideXml.h"
#include "processor/KivPadApplier.h"
#include "processor/KivPadDisplayName.h"
#include "processor/KivProperties.h"
#include "processor/samples/KivInputRecorder.h"
#include "processor/samples/KivSampleCollector.h"
#include "processor/samples/KivSamplePreview.h"
#include "processor/sfz/SfzImporter.h"
#include "model/samples/KivSampleFileCheck.h"
#include "model/samples/KivSampleFileOpener.h"

//==============================================================================
juce::String KivCore::getPresetPath() { return params->presetPath; }
juce::String KivCore::getPresetName() { return params->presetName; }
void KivCore::setPresetPath (const juce::String& path)
{
    params->presetPath = path;
    params->presetPathChosenByUser = path.isNotEmpty();
}
void KivCore::setPresetName (const juce::String& name) { params->presetName = name; }

// The folder of the current preset file, or the user's music folder when there is none (or it
// is gone).
juce::String KivCore::getPresetFolder()
{
    return presetFolderFor (params->presetPath);
}

// Undo and redo replay writes of the kit's state properties and pads, which a host thread
// restoring the state may be writing too: stateLock keeps the two apart, kitStateLock keeps the
// state tree's listeners to one thread at a time (Params::kitStateLock), in that order. While a
// kit load is still writing (its pads arriving one per message-loop turn, or a host thread
// restoring the state), there is nothing to undo yet: the history forgets the load once it ends.
void KivCore::undo()
{
    {
        const juce::ScopedLock kitLevel (stateLock);
        const juce::ScopedLock sl (params->kitStateLock);

        if (! params->isLoadingKit())
        {
            params->recordPendingChanges();
            params->undoManager.undo();
        }
    }

    sampler->sendActionMessage (KivConstants::Message::undo);
}

void KivCore::redo()
{
    {
        const juce::ScopedLock kitLevel (stateLock);
        const juce::ScopedLock sl (params->kitStateLock);

        if (! params->isLoadingKit())
        {
            params->recordPendingChanges();
            params->undoManager.redo();
        }
    }

    sampler->sendActionMessage (KivConstants::Message::redo);
}

//==============================================================================
void KivCore::setProperty (const juce::String& key, const juce::String& value) { properties->setValue (key, value); }
juce::String KivCore::getProperty (const juce::String& key) { return properties->getProperty (key); }

void KivCore::saveKitFavourites (const juce::StringArray& entries)
{
    properties->saveFavourites (entries, KivProperties::kitsFavouritesFileName);
}

juce::StringArray KivCore::loadKitFavourites()
{
    auto entries = properties->loadFavourites (KivProperties::kitsFavouritesFileName);

    for (const auto& [title, text] : properties->takeProblems())
        reportProblem (title, text);

    return entries;
}

void KivCore::saveSampleFavourites (const juce::StringArray& entries)
{
    properties->saveFavourites (entries, KivProperties::samplesFavouritesFileName);
}

juce::StringArray KivCore::loadSampleFavourites()
{
    auto entries = properties->loadFavourites (KivProperties::samplesFavouritesFileName);

    for (const auto& [title, text] : properties->takeProblems())
        reportProblem (title, text);

    return entries;
}

juce::String KivCore::getSamplePath (int pad, int mapping)
{
    return params->getRequestedSamplePath (pad, mapping);
}

void KivCore::playSamplePreview (const juce::File& file, int pad, float volume, int startSample, int endSample)
{
    samplePreview->playSample (file, sampler->getPad (pad).output.load(), volume, startSample, endSample);
}

void KivCore::targetSampleRemembered (int, int) {}
void KivCore::targetSampleRestored (int, int) {}

void KivCore::stopSamplePreview() { samplePreview->stop(); }
bool KivCore::isSamplePreviewPlaying() { return samplePreview->isPlaying(); }

//==============================================================================
// Runs the store while no block is being rendered: under the callback lock in real time.
// Offline the audio thread may hold the callback lock while it waits, parked, for this very
// load: then it plays nothing until the load is over, and the store runs without the lock.
template <typename Store>
void KivCore::runBetweenBlocks (Store&& store)
{
    if (! isNonRealtime())
    {
        const juce::ScopedLock sl (getCallbackLock());
        store();
        return;
    }

    for (;;)
    {
        if (getCallbackLock().tryEnter())
        {
            store();
            getCallbackLock().exit();
            return;
        }

        if (offlineWait->storeIfParked (store))
            return;

        offlineWait->waitBriefly();
    }
}

// The client layer holds the callback lock while it runs processBlock, so this returns only
// after a block in progress has finished; the blocks that follow render silence until the
// flag is lowered (see kitBusy). Also called from the sampler's worker threads, and, offline,
// from the audio thread's own program-change load.
void KivCore::suspendProcessing (bool shouldSuspend)
{
    runBetweenBlocks ([this, shouldSuspend] { kitBusy.store (shouldSuspend, std::memory_order_release); });
}

// As suspendProcessing, without raising the flag: a block that starts right after goes on
// playing its notes. The sampler's worker threads call it before freeing samples that a voice
// of the block in progress may still read.
void KivCore::waitForAudioBlockEnd()
{
    runBetweenBlocks ([] {});
}

bool KivCore::isKitBusy() const noexcept
{
    return kitBusy.load (std::memory_order_acquire);
}

KivMidiKeyboardState& KivCore::getMidiKeyboardState() { return keyboardState; }

// The snapshot reaches the engine, which applies it to the live pad: taken like a kit load
// (stateLock first), so that a host thread restoring the state never meets a pad half applied.
void KivCore::commitPad (const KivPad& pad)
{
    const juce::ScopedLock sl (stateLock);
    params->storePadState (pad, nullptr);
}

void KivCore::commitChangedPads (juce::OwnedArray<KivPad>& pads)
{
    for (auto* pad : pads)
    {
        if (! pad->changed)
            continue;

        pad->changed = false;
        commitPad (*pad);
    }
}

void KivCore::applyPad (const KivPad& source) { padApplier->applyPad (source); }

void KivCore::setGeneralMidiDrumNames()
{
    const auto& names = getGeneralMidiDrumNames();
    const juce::ScopedLock sl (stateLock);

    for (int p = 0; p < KivKitShape::numPads; ++p)
        sampler->getPad (p).name = names[p];

    sampler->sendActionMessage (KivConstants::Message::padNamesChanged);
}

void KivCore::notifyNoteNamesChanged() { noteNamesChanged = true; }

float KivCore::getBpm() { return params->hostTempo.load(); }
float KivCore::getCurrentSampleRate() { return (float) getSampleRate(); }

juce::AudioBuffer<float> KivCore::renderPadHit (int pad)
{
    const auto rate = getSampleRate();

    if (rate <= 0.0 || ! juce::isPositiveAndBelow (pad, KivKitShape::numPads))
        return {};

    // The render's voice reads the pad's samples for all of its length, outside any audio
    // block: the sampler's lock keeps a load from replacing and freeing one meanwhile.
    const juce::ScopedLock sl (sampler->getLock());
    return KivOfflinePadRender::render (sampler->getPad (pad), rate, engine->performance);
}

std::unique_ptr<juce::XmlElement> KivCore::createPadXml (int pad, const juce::String& targetFile)
{
    return KivKitDocumentWriter (*params, *sampler, *properties).createPadXml (pad, targetFile);
}

// Hosts save and restore the state on threads of their own, and some (VST2 hosts that serialise
// their calls into the plug-in) hold a lock of theirs meanwhile that their GUI thread, which
// runs this plug-in's message loop, waits for: so this never waits for the message thread. The
// document is written under stateLock, which every kit-level load and every pad step of a
// preset load hold, so it never shows a half-loaded kit; parameter values are read atomically.
void KivCore::getStateInformation (juce::MemoryBlock& destData)
{
    const juce::ScopedLock lock (stateLock);
    KivKitDocumentWriter (*params, *sampler, *properties).writeState (destData, getControllerParameterIds());
}

std::unique_ptr<juce::XmlElement> KivCore::createStateXml (const juce::String& targetFile)
{
    const juce::ScopedLock lock (stateLock);
    return KivKitDocumentWriter (*params, *sampler, *properties).createStateXml (targetFile, getControllerParameterIds());
}

// The document carries the new name and path, so they are set while it is written; a save that
// fails puts the old ones back.
juce::Result KivCore::savePreset (const juce::String& path)
{
    if (! juce::File::isAbsolutePath (path))
        return juce::Result::fail ("No preset file to save to");

    const juce::File file (path);
    const juce::String previousName = params->presetName;
    const juce::String previousPath = params->presetPath;
    const bool previousChoice = params->presetPathChosenByUser;
    params->presetName = file.getFileNameWithoutExtension();
    params->presetPath = file.getFullPathName();

    auto document = createStateXml (file.getFullPathName());
    const auto result = KivPresetFileWriter::write (*document, file);

    if (result.failed())
    {
        params->presetName = previousName;
        params->presetPath = previousPath;
    }

    params->presetPathChosenByUser = result.wasOk() || previousChoice;

    return result;
}

juce::Result KivCore::saveDefaultPreset()
{
    const auto folder = properties->getPresetsDirectory();

    if (! juce::File::isAbsolutePath (folder))
        return juce::Result::fail ("There is no presets folder");

    auto document = createStateXml ({});
    return KivPresetFileWriter::write (*document, juce::File (folder).getChildFile ("default." + KivConstants::FilePattern::presetExtension));
}

juce::StringArray KivCore::getControllerParameterIds() const
{
    juce::StringArray ids;

    for (int c = 0; c < KivMidiMap::numControllers; ++c)
    {
        const auto* id = engine->midiMap.getControllerParameterId (c);
        ids.add (id != nullptr ? *id : juce::String());
    }

    return ids;
}

KivInputRecorder& KivCore::getInputRecorder() { return *inputRecorder; }

// A dropped or chosen file: a preset or SFZ instrument replaces the kit, a pad file fills the
// pad, anything else becomes the mapping's sample. Each load is one undo step.
void KivCore::loadFile (const juce::String& path, int pad, int mapping, bool readMetaData)
{
    params->undoManager.beginNewTransaction();
    const auto lower = path.toLowerCase();

    if (lower.endsWith (KivConstants::FilePattern::presetExtension) || lower.endsWith (".sfz"))
    {
        loadPreset (path);
        return;
    }

    if (lower.endsWith (".kivbeatpad"))
    {
        // Read before the audio is suspended: a refused file (a FIFO, a device, damaged text)
        // then never holds up the audio at all.
        auto parsed = juce::File::isAbsolutePath (path) ? KivOutsideXml::readFile (juce::File (path))
                                                        : KivOutsideXml::Parsed { nullptr, juce::Result::fail ("No pad file was named") };

        if (parsed.root == nullptr)
        {
            reportProblem (padFileRefusedTitle, parsed.result.getErrorMessage() + ". The pad was left as it was.");
            return;
        }

        sampler->setLoading (true);
        loadPad (std::move (parsed.root), pad, path);
        sampler->setLoading (false);
        return;
    }

    params->setSamplePath (pad, mapping, path, readMetaData, true, true, true);
}

bool KivCore::acceptSampleFile (const juce::String& path)
{
    const auto checked = KivSampleFileCheck::check (path);

    if (checked.failed())
        reportProblem (KivSampleFileCheck::refusedTitle,
                       KivSampleFileCheck::describe (path, checked.getErrorMessage()) + " The sample was left as it was.");

    return checked.wasOk();
}

// Reads every sample of the kit again, e.g. after files changed on disk.
void KivCore::reloadSamples()
{
    params->missingSamplesDismissed = false;
    sampler->reloadSamples();
}

juce::Result KivCore::copySamplesToDirectory (const juce::String& folder)
{
    if (! juce::File::isAbsolutePath (folder))
        return juce::Result::fail ("No folder to copy the samples into");

    return KivSampleCollector (*params, *sampler).copyTo (juce::File (folder));
}

juce::Result KivCore::copySamplesToPresetDirectory()
{
    const juce::String path = params->presetPath;

    // A path that only came back with a restored plug-in state names a folder the user has not
    // chosen on this machine: nothing is written there until a preset is loaded or saved there.
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path) || ! params->presetPathChosenByUser)
        return juce::Result::fail ("The kit has no preset file yet");

    return copySamplesToDirectory (juce::File (path).getParentDirectory().getFullPathName());
}

// Called by the sampler's loading jobs on worker threads; what the file says reaches the
// mapping's parameters later, on the message thread.
void KivCore::readMetaData (const juce::File& file, int pad, int mapping)
{
    metaDataReader->readMetaData (file, pad, mapping);
}

//==============================================================================
// The missing-samples notice only waits for the editor: an editor open now shows it as an alert,
// one opened later drops it and lists the files in its missing-samples panel instead. Nothing
// here opens a window (see KivPendingAlerts).
KivKitDocumentReader KivCore::makeKitReader (bool alertMissingSamples)
{
    KivKitDocumentReader::MissingSamplesAlert alert;
    if (alertMissingSamples)
        alert = [this] (const juce::StringArray&)
        {
            pendingAlerts.post ({ KivAlertNotice::Kind::missingSamples, KivKitDocumentReader::missingSamplesTitle,
                                  KivKitDocumentReader::missingSamplesMessage });
            sampler->sendActionMessage (KivConstants::Message::alertWaiting);
        };

    return { *params, *sampler, engine->midiMap, engine.get(), *presetLoader, stateLock,
             properties->getProperty (KivConstants::SettingsKey::sampleDirectory), std::move (alert),
             [this] (const juce::String& title, const juce::String& text) { reportProblem (title, text); } };
}

std::vector<KivUserMessage> KivCore::takeUserMessages() { return userMessages.takeAll(); }

std::vector<KivAlertNotice> KivCore::takePendingAlerts() { return pendingAlerts.takeAll(); }

void KivCore::giveBackAlerts (std::vector<KivAlertNotice> unread) { pendingAlerts.giveBack (std::move (unread)); }

bool KivCore::hasPadsToRead() const { return presetLoader->hasPadsToRead(); }

// May run on a loading worker or a host thread. The alert notice is posted before the message
// becomes readable, so whoever reads the message (a panel, a test) knows the notice waits too.
void KivCore::reportProblem (const juce::String& title, const juce::String& text)
{
    pendingAlerts.post ({ KivAlertNotice::Kind::problem, title, text });
    userMessages.post ({ title, text });
    sampler->sendActionMessage (KivConstants::Message::alertWaiting);
}

// Any thread, without waiting for the message thread (see getStateInformation): the kit-level
// load takes stateLock, which the message thread's own loads and pad steps take too.
void KivCore::setStateInformation (const void* data, int sizeInBytes)
{
    const KitLoadScope loading (*this);
    sfzImporter->cancel();
    makeKitReader (true).setStateInformation (data, sizeInBytes);
}

// A pad load is one undo step of its own, whatever the caller began before (a chooser may have
// been open meanwhile), and its undo gives the whole pad back: parameters, fields and samples;
// its redo gives the loaded pad whole. Values set before it that the trees' timers have not
// recorded yet go into the step before, not into the load's.
void KivCore::loadPad (std::unique_ptr<juce::XmlElement> padXml, int pad, const juce::String& filePath)
{
    if (juce::MessageManager::existsAndIsLockedByCurrentThread())
    {
        params->recordPendingChanges();
        params->undoManager.beginNewTransaction();
    }

    const KitLoadScope loading (*this);
    makeKitReader (false).loadPad (std::move (padXml), pad, filePath);
}

// A kit-level change like any kit load, so it holds stateLock (the kit loads that call it hold
// it already): a host thread may be restoring the state meanwhile. Like them it replaces the kit
// and leaves nothing to undo: its reset writes the sample paths without undo, so undoing the
// parameter values it recorded would bring back the old kit's settings over empty pads.
void KivCore::loadInitPreset (bool respectLock)
{
    const juce::ScopedLock sl (stateLock);
    const KivKitLoadScope kitLoad (*params);
    const KitLoadScope loading (*this);

    if (! respectLock)
        sfzImporter->cancel();

    KivInitPreset::load (*params, *sampler, respectLock);
}

// A preset file or an SFZ instrument replaces the kit; while MIDI learn is on nothing is loaded,
// so a controller can be learned without the kit changing under it. A preset named "default"
// leaves the kit without a preset path.
void KivCore::loadPreset (const juce::String& path)
{
    if (engine->midiMap.learnEnabled.load() || ! juce::File::isAbsolutePath (path))
        return;

    const KitLoadScope loading (*this);
    const juce::File file (path);
    const bool isDefault = file.getFileNameWithoutExtension() == "default";

    if (file.getFileExtension().toLowerCase().endsWith ("sfz"))
    {
        // Read once first, so that a file that cannot be read leaves the kit as it was.
        juce::StringArray segments;

        if (const auto readResult = SfzImporter::readSegments (file, segments); readResult.failed())
        {
            reportProblem (sfzRefusedTitle, readResult.getErrorMessage() + ". The kit was left as it was.");
            return;
        }

        // Like every kit-level load: no kit document is written meanwhile (stateLock comes
        // before the callback lock that the busy count takes).
        const juce::ScopedLock sl (stateLock);

        // A kit load like a preset's: nothing of it is left to undo. The import's posted steps
        // keep the load running until the last one (SfzImporter).
        const KivKitLoadScope kitLoad (*params);
        params->presetPath = isDefault ? juce::String() : file.getFullPathName();
        params->presetPathChosenByUser = ! isDefault;
        sampler->setLoading (true);
        loadInitPreset (true);
        params->setParameterValue (KivConstants::GlobalStem::numberOfPadsMode, 1.0f);
        sfzImporter->importFile (file);
        params->presetName = file.getFileNameWithoutExtension();
        sampler->setLoading (false);
        return;
    }

    // A preset that cannot be read changes nothing, not even the preset path: the kit the user
    // had stays, and a later save does not go to the damaged file.
    auto parsed = KivOutsideXml::readFile (file);

    if (parsed.root != nullptr && ! parsed.root->hasTagName (KivKitDocumentFormat::Tag::root))
        parsed = { nullptr, juce::Result::fail ("The file \"" + file.getFullPathName() + "\" holds no KIV-Beat kit") };

    if (parsed.root == nullptr)
    {
        reportProblem (presetRefusedTitle, parsed.result.getErrorMessage() + ". The kit was left as it was.");
        return;
    }

    applyPresetDocument (file, std::move (parsed.root), true);
}

// The kit part of a preset load, once its file is read: on the message thread, from loadPreset
// or from a program change with a document read ahead (every pad read at once).
void KivCore::applyPresetDocument (const juce::File& file, std::unique_ptr<juce::XmlElement> document, bool asynchronous)
{
    if (engine->midiMap.learnEnabled.load())
        return;

    const KitLoadScope loading (*this);
    const bool isDefault = file.getFileNameWithoutExtension() == "default";
    params->presetPath = isDefault ? juce::String() : file.getFullPathName();
    params->presetPathChosenByUser = ! isDefault;

    sfzImporter->cancel();
    makeKitReader (false).loadStateFromXml (std::move (document), file.getFullPathName(), asynchronous);
    params->presetName = file.getFileNameWithoutExtension();
}

// Audio thread, offline: the program's kit replaces the current one at this sample, all pads at
// once, and the block goes on once its samples are decoded. Parked meanwhile (see
// KivOfflineKitWait), the audio thread lets the loads take the busy count. The kit is written
// with the message thread held still, as the message thread would write it; when it does not
// answer in time the program is left to it (false). A file that cannot be read leaves the kit
// and says why.
bool KivCore::loadProgramAtOnce (int index)
{
    bool loaded = false;

    offlineWait->runParked ([this, index, &loaded]
    {
        const KivMessageThreadHold messageThread (programWaitMs);

        if (! messageThread.isHeld())
            return;

        loaded = true;
        auto program = programChanges->findProgram (index);

        if (program.file == juce::File())
            return;

        if (program.document == nullptr)
        {
            reportProblem (presetRefusedTitle, program.result.getErrorMessage() + ". The kit was left as it was.");
            return;
        }

        applyPresetDocument (program.file, std::move (program.document), false);
    });

    return loaded;
}

void KivCore::loadDefaultPreset()
{
    const auto path = properties->getDefaultPresetFile();

    if (path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile())
        loadPreset (path);
}
