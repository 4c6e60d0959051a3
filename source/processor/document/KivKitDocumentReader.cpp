#include "processor/document/KivKitDocumentReader.h"
#include "model/KivNumberText.h"

#include "engine/params/KivMidiMap.h"
#include "interfaces/IKivSampler.h"
#include "model/KivConstants.h"
#include "model/KivKitShape.h"
#include "model/KivPad.h"
#include "model/KivTextLimits.h"
#include "model/params/KivKitLoadScope.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"
#include "processor/document/KivDocumentValues.h"
#include "processor/document/KivInitPreset.h"
#include "processor/document/KivKitDocumentFormat.h"
#include "processor/document/KivPadElementReader.h"
#include "processor/document/KivPresetLoader.h"
#include "processor/document/KivStateBlock.h"

namespace
{
    namespace Tag = KivKitDocumentFormat::Tag;
    namespace Attribute = KivKitDocumentFormat::Attribute;
    namespace GlobalStem = KivConstants::GlobalStem;

    using KivKitDocumentFormat::firstVersionWithRealValues;

    // A document without a version predates the attribute.
    constexpr int versionOfUnversionedDocuments = 1;

    // Pad files of the versions before the attribute was written hold normalised values and
    // need the conversions up to this version.
    constexpr int versionOfUnversionedPadFiles = 9;

    // The sampler's busy count is raised for the whole kit-level part of a load, which suspends
    // the audio; lowered again however the load ends.
    class BusyScope
    {
    public:
        explicit BusyScope (IKivSampler& samplerToMark) : sampler (samplerToMark) { sampler.setLoading (true); }
        ~BusyScope() { sampler.setLoading (false); }

    private:
        IKivSampler& sampler;
        JUCE_DECLARE_NON_COPYABLE (BusyScope)
    };

    bool isLocked (IKivSampler& sampler, int pad)
    {
        return sampler.getPad (pad).lockenabled.load() >= 0.5f;
    }
}

KivKitDocumentReader::KivKitDocumentReader (Params& paramsToUse, IKivSampler& samplerToUse, KivMidiMap& midiMapToUse,
                                            juce::ValueTree::Listener* engineListener, KivPresetLoader& loaderToUse,
                                            juce::CriticalSection& lockOfState, juce::String sampleDirectoryToUse,
                                            MissingSamplesAlert alert, ProblemReport report)
    : params (paramsToUse),
      sampler (samplerToUse),
      midiMap (midiMapToUse),
      engineStateListener (engineListener),
      loader (loaderToUse),
      stateLock (lockOfState),
      sampleDirectory (std::move (sampleDirectoryToUse)),
      showMissingSamplesAlert (std::move (alert)),
      reportProblem (std::move (report))
{
}

void KivKitDocumentReader::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    // A refused state leaves the kit alone: resetting it would throw away the user's kit for
    // nothing, and a project saved afterwards would silently lose the damaged one for good.
    auto parsed = KivStateBlock::readDocument (data, (size_t) sizeInBytes);

    if (parsed.root != nullptr && ! parsed.root->hasTagName (Tag::root))
        parsed.result = juce::Result::fail ("it holds no KIV-Beat kit");

    if (parsed.result.failed())
    {
        if (reportProblem)
            reportProblem (stateRefusedTitle, "The plug-in state that the host handed over cannot be read: "
                                                  + parsed.result.getErrorMessage() + ". The kit was left as it was.");
        return;
    }

    const auto missing = loadKit (std::move (parsed.root), {}, false);

    if (! missing.isEmpty() && showMissingSamplesAlert)
        showMissingSamplesAlert (missing);
}

void KivKitDocumentReader::loadStateFromXml (std::unique_ptr<juce::XmlElement> document,
                                             const juce::String& documentPath, bool asynchronous)
{
    loadKit (std::move (document), documentPath, asynchronous);
}

juce::StringArray KivKitDocumentReader::loadKit (std::unique_ptr<juce::XmlElement> document,
                                                 const juce::String& documentPath, bool asynchronous)
{
    // Ends after the lock is released: when it is the last load, the history forgets all of it.
    const KivKitLoadScope kitLoad (params);

    // No kit document is written while the kit is half loaded; the busy count keeps the audio
    // from playing it.
    const juce::ScopedLock sl (stateLock);
    const BusyScope busy (sampler);

    clearSamplesOfUnlockedPads();
    KivInitPreset::load (params, sampler, true);
    loader.clearQueue();
    params.missingSamplesDismissed = false;

    if (document != nullptr && document->hasTagName (Tag::root))
        readDocument (*document, documentPath, asynchronous);

    document.reset();
    sampler.sendActionMessage (KivConstants::Message::presetChanged);

    auto missing = loader.getMissingSamples();
    missing.addArray (getMissingSamplesOfLockedPads());
    return missing;
}

void KivKitDocumentReader::readDocument (const juce::XmlElement& root, const juce::String& documentPath,
                                         bool asynchronous)
{
    params.stateVersion = KivDocumentValues::readInt (root, Attribute::version, versionOfUnversionedDocuments);
    params.presetName = KivTextLimits::name (root.getStringAttribute (Attribute::name, KivInitPreset::presetName));

    if (documentPath.isEmpty())
    {
        params.presetPath = KivTextLimits::path (root.getStringAttribute (Attribute::path, KivInitPreset::presetName));
        params.presetPathChosenByUser = false;
    }

    readControllerMap (root);
    readVoiceGroups (root);

    const auto* pads = root.getChildByName (Tag::pads);

    if (pads == nullptr)
        return;

    // Kits have always been read in this order: the visible-pad count first, then again with the
    // other global values, where it is normally unchanged.
    readParameterAttribute (params, root, GlobalStem::numberOfPadsMode);

    for (const auto* id : { &GlobalStem::volume, &GlobalStem::numberOfPadsMode, &GlobalStem::panelMode })
        readParameterAttribute (params, root, *id);

    for (const auto& id : GlobalStem::performance)
        readParameterAttribute (params, root, id);

    loader.loadPads (*pads, sampleDirectory, documentPath, engineStateListener, asynchronous);
}

void KivKitDocumentReader::clearSamplesOfUnlockedPads()
{
    for (int pad = 0; pad < KivKitShape::numPads; ++pad)
    {
        if (isLocked (sampler, pad))
            continue;

        for (int mapping = 0; mapping < KivKitShape::mappingsPerPad; ++mapping)
            sampler.loadOrReplaceSample ({}, pad, mapping, false, false, false);

        clearSamplesUndoably (pad);
    }
}

void KivKitDocumentReader::clearSamplesUndoably (int pad)
{
    if (isLocked (sampler, pad))
        return;

    for (int mapping = 0; mapping < KivKitShape::mappingsPerPad; ++mapping)
        params.setSamplePath (pad, mapping, {}, false, false, false, true);
}

void KivKitDocumentReader::readControllerMap (const juce::XmlElement& root)
{
    if (midiMap.mappingLocked.load())
        return;

    const auto* map = root.getChildByName (Tag::midiMap);

    if (map == nullptr)
        return;

    // Controllers the document does not name keep their parameter. A number outside the map
    // names no controller and is passed over rather than moved onto one it never meant.
    for (const auto* entry : map->getChildIterator())
    {
        const auto parameterId = KivTextLimits::name (entry->getStringAttribute (Attribute::controllerParameter));

        if (parameterId.isEmpty())
            continue;

        const auto controller = KivDocumentValues::readInt (*entry, Attribute::controllerNumber, 0);

        if (juce::isPositiveAndBelow (controller, KivKitDocumentFormat::numControllers))
            midiMap.setControllerParameterId (controller, parameterId);
    }
}

void KivKitDocumentReader::readVoiceGroups (const juce::XmlElement& root)
{
    for (int group = 0; group < KivKitShape::numPads; ++group)
    {
        readParameterAttribute (params, root, makeVoiceGroupParameterId (GlobalStem::robin, group));
        readParameterAttribute (params, root, makeVoiceGroupParameterId (GlobalStem::voices, group));
    }
}

juce::StringArray KivKitDocumentReader::getMissingSamplesOfLockedPads()
{
    // A locked pad keeps its samples, so its own loads have already told what is missing.
    juce::StringArray missing;
    const juce::ScopedLock sl (sampler.getLock());

    for (int pad = 0; pad < KivKitShape::numPads; ++pad)
    {
        if (! isLocked (sampler, pad))
            continue;

        for (int mapping = 0; mapping < KivKitShape::mappingsPerPad; ++mapping)
        {
            const auto& model = sampler.getMapping (pad, mapping);

            if (model.missing.load())
                missing.add (model.path);
        }
    }

    return missing;
}

void KivKitDocumentReader::loadPad (std::unique_ptr<juce::XmlElement> padElement, int pad, const juce::String& filePath)
{
    // A file that did not parse brings nothing; clearing the pad for it would only lose the user's pad.
    if (padElement == nullptr)
        return;

    if (! padElement->hasTagName (Tag::pad))
    {
        if (reportProblem)
            reportProblem (padFileRefusedTitle, (filePath.isNotEmpty() ? filePath + ": t" : juce::String ("T"))
                                                    + "his is not a pad (its document is \""
                                                    + padElement->getTagName().substring (0, 40)
                                                    + "\"). The pad was left as it was.");
        return;
    }

    // Taken like a kit load, so that a state the host restores on its own thread never meets a
    // half-read pad.
    const juce::ScopedLock sl (stateLock);
    const BusyScope busy (sampler);

    KivInitPreset::resetParameters (params, sampler, true, pad);

    for (int each = 0; each < KivKitShape::numPads; ++each)
    {
        if (pad >= 0 && each != pad)
            continue;

        // The reset clears the samples without undo; cleared here first in the history, they come
        // back with the rest of the pad when the load is undone.
        clearSamplesUndoably (each);
        params.resetPad (sampler, each, true);
    }

    const auto unloaded = KivPadElementReader::loadPadsFromXml (*padElement, params, sampler, sampleDirectory, filePath, pad,
                                                                engineStateListener, versionOfUnversionedPadFiles, false);

    // As a kit load tells its files that will not play, once the pad's loads have ended (the busy
    // bracket keeps them open until then); the missing ones are the missing-samples panel's.
    if (! unloaded.named.isEmpty())
        sampler.tellUnloadedSamples (unloaded.named);
}

void KivKitDocumentReader::readParameterAttribute (Params& params, const juce::XmlElement& element,
                                                   const juce::String& id)
{
    auto* parameter = params.getParameter (id);

    if (parameter == nullptr)
        return;

    auto value = parameter->getDefaultValue();

    if (params.stateVersion >= firstVersionWithRealValues)
        value = parameter->convertFrom0to1 (value);

    if (element.hasAttribute (id))
        value = (float) KivNumberText::toDouble (element.getStringAttribute (id));

    params.setParameterFromState (parameter, value);
}
