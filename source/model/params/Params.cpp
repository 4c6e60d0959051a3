#include "model/params/Params.h"
#include "model/KivNumberText.h"

#include "interfaces/IKivSampler.h"
#include "model/KivConstants.h"
#include "model/KivFileNameText.h"
#include "model/KivKitShape.h"
#include "model/KivPad.h"
#include "model/params/KivHostParameterLayout.h"
#include "model/params/KivMappingParameterLayout.h"
#include "model/params/KivParamIds.h"
#include "model/params/KivParameterFactory.h"
#include "model/params/KivStatePropertyAction.h"
#include "model/samples/KivSamplePath.h"

#include <cmath>

namespace
{
    // Smallest change of a normalised value that the threshold setters pass on; smaller ones
    // would only wake every listener and the host for nothing.
    constexpr float changeThreshold = 0.0001f;

    // From this document version on, stored values are in the parameters' own units.
    constexpr int firstVersionWithRealValues = 12;

    bool isValidPad (int pad)                   { return pad >= 0 && pad < KivKitShape::numPads; }
    bool isValidMapping (int pad, int mapping)  { return isValidPad (pad) && mapping >= 0 && mapping < KivKitShape::mappingsPerPad; }

    bool isOn (float flag)                      { return flag >= 0.5f; }

    void setIfChanged (juce::RangedAudioParameter* parameter, float value)
    {
        if (parameter == nullptr)
            return;

        const float target = parameter->convertTo0to1 (value);

        if (std::abs (parameter->getValue() - target) >= changeThreshold)
            parameter->setValueNotifyingHost (target);
    }
}

Params::Params (juce::AudioProcessor& processorToUse)
    : processor (processorToUse)
{
    createdParameters.ensureStorageAllocated (KivHostParameterLayout::numParameters
                                              + KivMappingParameterLayout::numParameters());

    // Every parameter is made here, on this thread, in creation order: the host's, each pad's
    // mappings, then the preset-step switches.
    hostTree = std::make_unique<juce::AudioProcessorValueTreeState> (processor, &undoManager,
                                                                     juce::Identifier ("KIV-Beat"),
                                                                     createParameterLayout());
    dummyProcessor = std::make_unique<AudioProcessorDummy>();

    for (int pad = 0; pad < KivKitShape::numPads; ++pad)
        createMappingParameters (*dummyProcessor, pad);

    KivParameterFactory factory (createdParameters);
    KivMappingParameterLayout (factory, *this, hostTempo).addPresetStepParameters (*dummyProcessor);

    noHostTree = std::make_unique<KivMappingParameterTree> (*dummyProcessor, undoManager);
    parameterIndex = std::make_unique<KivParameterIndex> (std::vector<juce::AudioProcessor*> { &processor, dummyProcessor.get() });
    storeInitialState();
}

Params::~Params() = default;

void Params::startRecording()
{
    noHostTree->startRecording();
}

juce::AudioProcessorValueTreeState::ParameterLayout Params::createParameterLayout()
{
    KivParameterFactory factory (createdParameters);
    return KivHostParameterLayout (factory).create();
}

void Params::createMappingParameters (juce::AudioProcessor& mappingProcessor, int pad)
{
    KivParameterFactory factory (createdParameters);
    KivMappingParameterLayout (factory, *this, hostTempo).addPad (mappingProcessor, pad);
}

void Params::storeInitialState()
{
    const juce::ScopedLock sl (kitStateLock);
    auto& state = kitState;

    // Written without undo: a fresh processor has nothing to undo.
    for (int pad = 0; pad < KivKitShape::numPads; ++pad)
    {
        KivPad::Ptr snapshot (new KivPad());
        snapshot->index = pad;
        state.setProperty (makePadParameterId (KivConstants::StateProperty::padState, pad),
                           juce::var (snapshot.get()), nullptr);

        for (int mapping = 0; mapping < KivKitShape::mappingsPerPad; ++mapping)
            state.setProperty (makeMappingParameterId (KivConstants::StateProperty::samplePath, pad, mapping),
                               juce::var (new KivSamplePath ({}, false, false, false)), nullptr);
    }
}

//==============================================================================
juce::RangedAudioParameter* Params::getParameter (juce::String id)
{
    const auto* entry = parameterIndex != nullptr ? parameterIndex->find (id) : nullptr;
    return entry != nullptr ? entry->parameter : nullptr;
}

float Params::getParameterValue (juce::String id)
{
    if (auto* parameter = getParameter (id))
        return parameter->getValue();

    return 0.0f;
}

float Params::getParameterRealValue (juce::String id)
{
    if (auto* parameter = getParameter (id))
        return parameter->convertFrom0to1 (parameter->getValue());

    return 0.0f;
}

void Params::setParameterValue (juce::String id, float normalised)
{
    if (auto* parameter = getParameter (id))
        parameter->setValueNotifyingHost (normalised);
}

void Params::storeParameterValue (juce::String id)
{
    auto* parameter = getParameter (id);

    if (parameter == nullptr)
        return;

    if (parameter->getParameterIndex() < noHostTree->getNumParameters()
        && noHostTree->getProcessor().getParameters()[parameter->getParameterIndex()] == parameter)
    {
        noHostTree->storeValue (parameter->getParameterIndex());
        return;
    }

    auto stored = hostTree->getParameterAsValue (id);
    const auto value = parameter->convertFrom0to1 (parameter->getValue());

    if ((float) stored.getValue() != value)
        stored = value;
}

void Params::setPadParameter (juce::String stem, int pad, float value)
{
    setIfChanged (getParameter (makePadParameterId (stem, pad)), value);
}

void Params::setMappingParameter (juce::String stem, int pad, int mapping, float value)
{
    setIfChanged (getParameter (makeMappingParameterId (stem, pad, mapping)), value);
}

void Params::setParameterFromState (juce::RangedAudioParameter* parameter, float value)
{
    if (parameter == nullptr)
        return;

    // A damaged document may hold "nan" or a normalised value outside 0..1; neither may reach
    // the host or the engine.
    if (std::isnan (value))
        value = 0.0f;

    if (stateVersion >= firstVersionWithRealValues)
        value = parameter->convertTo0to1 (value);

    if (auto* target = getParameter (parameter->getParameterID()))
        target->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, value));
}

void Params::loadPadParameter (const juce::XmlElement& padElement, const juce::String& stem, int pad)
{
    auto* parameter = getParameter (makePadParameterId (stem, pad));

    if (parameter == nullptr)
        return;

    float value = parameter->getDefaultValue();

    if (stateVersion >= firstVersionWithRealValues)
        value = parameter->convertFrom0to1 (value);

    // The attribute carries the stem, compared exactly; the first one found counts.
    if (padElement.hasAttribute (stem))
        value = (float) KivNumberText::toDouble (padElement.getStringAttribute (stem));

    setParameterFromState (parameter, value);
}

//==============================================================================
void Params::addParameterListener (juce::String id, juce::AudioProcessorValueTreeState::Listener* listener)
{
    parameterIndex->addListener (id, listener);
}

void Params::removeParameterListener (juce::String id, juce::AudioProcessorValueTreeState::Listener* listener)
{
    parameterIndex->removeListener (id, listener);
}

//==============================================================================
// The undo history is kept by the message thread alone (the value-tree states flush parameter
// values into it on their timers there): changes made on other threads, such as a preset that a
// program change loads while the host renders offline, are not recorded.
juce::UndoManager* Params::undoManagerUnlessUndoing()
{
    // A host thread restoring the plug-in state records nothing: the restore empties the history
    // anyway, and the message thread may be using it meanwhile.
    if (! juce::MessageManager::existsAndIsLockedByCurrentThread())
        return nullptr;

    // What a kit load writes is forgotten when it ends (forgetKitLoads).
    if (kitLoads.load (std::memory_order_acquire) >= kitLoadStep)
        return nullptr;

    return undoManager.isPerformingUndoRedo() ? nullptr : &undoManager;
}

void Params::setSamplePath (int pad, int mapping, juce::String path,
                            bool readMetaData, bool notify, bool purgeUnused, bool undoable)
{
    // A name that is not UTF-8 names no file by this text, and the kit document would keep another
    // path. Every way a user puts a file on a pad refuses such a file first and says why; this is
    // the last guard of the kit.
    if (! isValidMapping (pad, mapping) || KivFileNameText::isRefused (path))
        return;

    // Every write stores a new object, so the engine hears it even when the path is unchanged.
    juce::var request (new KivSamplePath (path, readMetaData, notify, purgeUnused));

    const juce::ScopedLock sl (kitStateLock);
    kitState.setProperty (makeMappingParameterId (KivConstants::StateProperty::samplePath, pad, mapping),
                       request, undoable ? undoManagerUnlessUndoing() : nullptr);
}

juce::String Params::getRequestedSamplePath (int pad, int mapping) const
{
    if (! isValidMapping (pad, mapping))
        return {};

    const juce::ScopedLock sl (kitStateLock);
    return KivSamplePath::pathIn (kitState.getProperty (makeMappingParameterId (KivConstants::StateProperty::samplePath, pad, mapping)));
}

void Params::storePadState (const KivPad& pad, juce::ValueTree::Listener* listenerToExclude)
{
    KivPad::Ptr snapshot (new KivPad (pad));
    const int index = snapshot->index;

    if (! isValidPad (index))
        return;

    const juce::ScopedLock sl (kitStateLock);
    const juce::Identifier property (makePadParameterId (KivConstants::StateProperty::padState, index));

    if (auto* history = undoManagerUnlessUndoing())
    {
        // Not JUCE's recorded write: its redo would leave the listener out again.
        history->perform (new KivStatePropertyAction (kitState, property, juce::var (snapshot.get()), listenerToExclude));
        return;
    }

    kitState.setPropertyExcludingListener (listenerToExclude, property, juce::var (snapshot.get()), nullptr);
}

void Params::assignSampleToMapping (int pad, int mapping, juce::String path)
{
    namespace Stem = KivConstants::MappingStem;

    const std::pair<const juce::String&, float> window[] = {
        { Stem::truncateStart, 0.0f }, { Stem::truncateEnd, 1.0f }, { Stem::start, 0.0f }, { Stem::end, 1.0f }
    };

    for (const auto& [stem, normalised] : window)
        if (auto* parameter = getParameter (makeMappingParameterId (stem, pad, mapping)))
            parameter->setValueNotifyingHost (normalised);

    setSamplePath (pad, mapping, path, true, true, true, true);
}

//==============================================================================
bool Params::isParameterProtected (juce::RangedAudioParameter* parameter, bool respectLock,
                                   IKivSampler& sampler, int onlyPad)
{
    // Nothing to load into: leave it alone.
    if (parameter == nullptr)
        return true;

    const auto id = parameter->getParameterID();

    if (lockMidiNoteMapping && id.contains (KivConstants::PadStem::midiKey))
        return true;

    // The controller map's lock says that loading a kit leaves the map alone; a load that
    // switched it off first would read the map it is meant to protect. It is a setting of the
    // session, stored in no document, so no load has a value to put in its place.
    if (id == KivConstants::GlobalStem::midiClock)
        return true;

    // Also covers the mappings' "outputmode".
    if (lockPadOutputs && id.contains (KivConstants::PadStem::output))
        return true;

    // The pad the identifier names matters only to a pad's lock or to a load of one pad; a kit
    // load asks this for each of its 47 000 parameters, so the identifier is parsed only then.
    if (! respectLock && onlyPad < 0)
        return false;

    int pad = -1;
    int mapping = -1;

    parsePadParameterId (id, pad);

    if (pad < 0)
        parseMappingParameterId (id, pad, mapping);

    if (respectLock && isValidPad (pad) && isOn (sampler.getPad (pad).lockenabled))
        return true;

    return onlyPad >= 0 && pad != onlyPad;
}

void Params::resetPad (IKivSampler& sampler, int pad, bool respectLock)
{
    if (! isValidPad (pad))
        return;

    auto& live = sampler.getPad (pad);

    if (respectLock && isOn (live.lockenabled))
        return;

    live.numMappings = 1;
    live.colour = sampler.getPadColour (pad);

    if (! lockPadNames)
        live.name = juce::String();

    for (int mapping = 0; mapping < KivKitShape::mappingsPerPad; ++mapping)
    {
        // One "Load Sample!" a pad, with its last clear, instead of one a mapping: nothing else is
        // sent on the sampler in between, and listeners read the pad as it is when the message
        // arrives, so the other seven only cost. They cost much: JUCE's broadcaster posts one
        // message per listener, the open editor has about 140, and its Linux message queue takes
        // each message off the front of an array, so a kit load's 512 clears (about 70 000
        // messages) kept the message thread busy for half a second, much longer under sanitizers.
        const bool lastOfThePad = mapping == KivKitShape::mappingsPerPad - 1;
        setSamplePath (pad, mapping, {}, false, lastOfThePad, false, false);

        auto& target = live.mappings[mapping];
        target.slicePoints.clear();
        target.envelope.reset();

        const KivEqEditSequence::Edit edit (&target.eqEdits);

        for (auto& band : target.eqBands)
            band.reset();
    }
}

void Params::clearUndoHistory()
{
    if (juce::MessageManager::existsAndIsLockedByCurrentThread())
    {
        undoManager.clearUndoHistory();
        return;
    }

    juce::MessageManager::callAsync ([weakThis = juce::WeakReference<Params> (this)]
    {
        if (weakThis != nullptr)
            weakThis->undoManager.clearUndoHistory();
    });
}

//==============================================================================
void Params::beginKitLoad()
{
    kitLoads.fetch_add (kitLoadStep, std::memory_order_acq_rel);
}

void Params::endKitLoad()
{
    const bool onMessageThread = juce::MessageManager::existsAndIsLockedByCurrentThread();
    auto state = kitLoads.load (std::memory_order_acquire);
    int next = 0;

    // The last load to end off the message thread marks itself ended in the same step, after
    // everything it wrote, so that the message thread, seeing the mark, also sees the work the
    // load flagged for it.
    do
    {
        next = state - kitLoadStep;

        if (next < kitLoadStep && ! onMessageThread)
            next |= kitLoadEndedBit;
    }
    while (! kitLoads.compare_exchange_weak (state, next, std::memory_order_acq_rel, std::memory_order_acquire));

    if (onMessageThread && next < kitLoadStep)
        forgetKitLoads();
}

bool Params::isLoadingKit() const
{
    return kitLoads.load (std::memory_order_acquire) != 0;
}

bool Params::takeEndedKitLoad()
{
    // Only once no other load runs: a load still running comes back here when it ends.
    auto ended = kitLoadEndedBit;
    return kitLoads.compare_exchange_strong (ended, 0, std::memory_order_acq_rel);
}

void Params::forgetKitLoads()
{
    // A load started meanwhile is forgotten when it ends.
    if (kitLoads.load (std::memory_order_acquire) >= kitLoadStep)
        return;

    storeHostValues (nullptr);
    noHostTree->takeChangesUnrecorded();
    undoManager.clearUndoHistory();

    // A load that ended on another thread before this one is forgotten with it.
    auto ended = kitLoadEndedBit;
    kitLoads.compare_exchange_strong (ended, 0, std::memory_order_acq_rel);
}

void Params::recordPendingChanges()
{
    storeHostValues (undoManagerUnlessUndoing());
    noHostTree->recordChanges();
}

// The value-tree state copies each changed value into its tree on its timer, recording the copy
// in the history; a value already in the tree is not copied again. JUCE gives no way to copy them
// at once, so the values are written into its tree here, recorded or not. Its listener then finds
// each parameter at that value already and leaves it alone.
void Params::storeHostValues (juce::UndoManager* recordIn)
{
    static const juce::Identifier idProperty ("id"), valueProperty ("value");

    for (auto child : hostTree->state)
    {
        const auto* current = hostTree->getRawParameterValue (child.getProperty (idProperty).toString());

        if (current == nullptr)
            continue;

        const auto value = current->load();
        const auto* stored = child.getPropertyPointer (valueProperty);

        if (stored == nullptr || (float) *stored != value)
            child.setProperty (valueProperty, value, recordIn);
    }
}
