#include "processor/document/KivKitDocumentWriter.h"

#include "interfaces/IKivSampler.h"
#include "model/KivConstants.h"
#include "model/KivKitShape.h"
#include "model/KivPad.h"
#include "model/KivSystemFolders.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"
#include "model/samples/KivSamplePath.h"
#include "processor/KivPropertiesBase.h"
#include "processor/document/KivKitDocumentFormat.h"
#include "processor/document/KivStateBlock.h"

namespace
{
    namespace Format = KivKitDocumentFormat;
    namespace Tag = KivKitDocumentFormat::Tag;
    namespace Attribute = KivKitDocumentFormat::Attribute;

    // The parameter's value in its own units, widened to double so that the attribute shows
    // every digit of the float (0.2 is written 0.2000000029802322).
    void setParameterAttribute (juce::XmlElement& element, const juce::String& name,
                                juce::RangedAudioParameter* parameter, bool evenWhenDefault)
    {
        if (parameter == nullptr)
            return;

        const float value = parameter->convertFrom0to1 (parameter->getValue());

        // Compared as written, in the parameter's own units: a switch that a host has set to a
        // normalised value between its two states (JUCE keeps that value as given) reads as its
        // default state, and a document written from it must say the same as one written after it
        // is restored. Exact comparison on purpose: any difference at all is worth keeping.
        if (! evenWhenDefault && value == parameter->convertFrom0to1 (parameter->getDefaultValue()))
            return;

        element.setAttribute (name, (double) value);
    }

    void writeParameter (Params& params, juce::XmlElement& element, const juce::String& id)
    {
        setParameterAttribute (element, id, params.getParameter (id), false);
    }

    void writePadParameter (Params& params, juce::XmlElement& element, const juce::String& stem, int pad)
    {
        // A pad's note is stored even at its default value.
        setParameterAttribute (element, stem, params.getParameter (makePadParameterId (stem, pad)),
                               stem.contains (KivConstants::PadStem::midiKey));
    }

    void writeMappingParameter (Params& params, juce::XmlElement& element, const juce::String& stem,
                                int pad, int mapping)
    {
        setParameterAttribute (element, stem, params.getParameter (makeMappingParameterId (stem, pad, mapping)), false);
    }

    juce::File folderNamedBy (const juce::String& path)
    {
        return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    }

    juce::File folderOfDocument (const juce::String& targetFile)
    {
        return juce::File::isAbsolutePath (targetFile) ? juce::File (targetFile).getParentDirectory() : juce::File();
    }

    // Only rooted paths of this platform are made relative; anything else (an empty path, a
    // relative one or "~/…" whose folder could not be used, a path of another platform that a
    // document brought along) is kept as it stands.
    juce::String relativeToFolder (const juce::String& samplePath, const juce::File& folder)
    {
        if (folder == juce::File() || ! KivSystemFolders::isRooted (samplePath))
            return samplePath;

        return juce::File (samplePath).getRelativePathFrom (folder);
    }

    // JUCE appends a child by walking the whole child list, which makes a long list quadratic
    // (100 000 slice points took most of a minute); prepending is constant, so lists are built
    // from their last element to their first.
    juce::XmlElement* prependNewChild (juce::XmlElement& parent, const juce::String& tag)
    {
        auto* child = new juce::XmlElement (tag);
        parent.prependChildElement (child);
        return child;
    }

    void writeSlicePoints (juce::XmlElement& mappingElement, const KivMapping& mapping)
    {
        auto* slices = mappingElement.createNewChildElement (Tag::slicePoints);

        for (int i = mapping.slicePoints.size(); --i >= 0;)
            prependNewChild (*slices, Tag::slicePoint)->setAttribute (Attribute::slicePosition, (double) mapping.slicePoints.getUnchecked (i));
    }

    void writeSplinePoints (juce::XmlElement& mappingElement, const KivMapping& mapping)
    {
        auto* spline = mappingElement.createNewChildElement (Tag::splinePoints);
        const auto& envelope = mapping.envelope;

        for (int i = envelope.getNumPoints(); --i >= 0;)
        {
            SplinePoint point;

            {
                // The editor may sort or shorten the list meanwhile; the lock is held only for
                // this one copy.
                const juce::ScopedLock sl (envelope.getLock());

                if (const auto* stored = envelope.getPoint (i))
                    point = *stored;
                else
                    continue;
            }

            auto* element = prependNewChild (*spline, Tag::splinePoint);
            element->setAttribute (Attribute::isStartPoint, point.isStartPoint.load() ? 1 : 0);
            element->setAttribute (Attribute::isEndPoint, point.isEndPoint.load() ? 1 : 0);
            element->setAttribute (Attribute::centerPointX, (double) point.x.load());
            element->setAttribute (Attribute::centerPointY, (double) point.y.load());
            element->setAttribute (Attribute::controlPointLeftX, (double) point.leftHandleX.load());
            element->setAttribute (Attribute::controlPointLeftY, (double) point.leftHandleY.load());
            element->setAttribute (Attribute::controlPointRightX, (double) point.rightHandleX.load());
            element->setAttribute (Attribute::controlPointRightY, (double) point.rightHandleY.load());
        }
    }

    void writeEqBands (juce::XmlElement& mappingElement, const KivMapping& mapping)
    {
        if (mapping.eqBands.isEmpty())
            return;

        auto* eq = mappingElement.createNewChildElement (Tag::parametricEq);

        // The band list keeps the EQ display's range in its first band.
        eq->setAttribute (Attribute::visibleDecibelRange, (double) mapping.eqBands.getReference (0).displayRange);

        for (int i = mapping.eqBands.size(); --i >= 0;)
        {
            const auto& band = mapping.eqBands.getReference (i);
            auto* element = prependNewChild (*eq, Tag::eqBand);

            // A band that is not in use is stored as an empty element, whatever it holds.
            if (! band.enabled)
                continue;

            element->setAttribute (Attribute::bandType, band.type);
            element->setAttribute (Attribute::bandQ, (double) band.q);
            element->setAttribute (Attribute::bandGain, (double) band.gain);
            element->setAttribute (Attribute::bandFrequency, (double) band.frequency);
            element->setAttribute (Attribute::bandSlope, band.slope);
            element->setAttribute (Attribute::bandChannelMode, band.channelMode);
            element->setAttribute (Attribute::bandInUse, 1);
            element->setAttribute (Attribute::bandSwitchedOn, band.on ? 1 : 0);
        }
    }
}

KivKitDocumentWriter::KivKitDocumentWriter (Params& paramsToUse, IKivSampler& samplerToUse,
                                            const KivPropertiesBase& settingsToUse)
    : params (paramsToUse), sampler (samplerToUse), settings (settingsToUse)
{
}

juce::String KivKitDocumentWriter::getSampleDirectory() const
{
    return settings.getProperty (KivConstants::SettingsKey::sampleDirectory);
}

std::unique_ptr<juce::XmlElement> KivKitDocumentWriter::createStateXml (const juce::String& targetFile,
                                                                        const juce::StringArray& controllerParameterIds) const
{
    namespace Global = KivConstants::GlobalStem;

    const auto sampleDirectory = getSampleDirectory();
    auto root = std::make_unique<juce::XmlElement> (Tag::root);

    root->setAttribute (Attribute::version, Format::currentVersion);
    root->setAttribute (Attribute::path, params.presetPath);
    root->setAttribute (Attribute::name, params.presetName);

    // Always present, and normalised: the master volume's range is 0..1 anyway.
    if (auto* volume = params.getParameter (Global::volume))
        root->setAttribute (Global::volume, (double) volume->getValue());

    for (const auto& id : Global::performance)
        writeParameter (params, *root, id);

    writeParameter (params, *root, Global::numberOfPadsMode);
    root->setAttribute (Global::panelMode, params.panelMidiMode.load() ? 1 : 0);

    for (int group = 0; group < KivKitShape::numPads; ++group)
    {
        writeParameter (params, *root, makeVoiceGroupParameterId (Global::robin, group));
        writeParameter (params, *root, makeVoiceGroupParameterId (Global::voices, group));
    }

    auto* pads = root->createNewChildElement (Tag::pads);

    for (int pad = 0; pad < KivKitShape::numPads; ++pad)
        pads->addChildElement (writePadXml (params, sampler, sampleDirectory, targetFile, pad).release());

    auto* midiMap = root->createNewChildElement (Tag::midiMap);

    for (int controller = 0; controller < Format::numControllers; ++controller)
    {
        const auto& id = controllerParameterIds[controller];

        if (id.isEmpty())
            continue;

        auto* entry = midiMap->createNewChildElement (Tag::midiMapEntry);
        entry->setAttribute (Attribute::controllerParameter, id);
        entry->setAttribute (Attribute::controllerNumber, controller);
    }

    return root;
}

std::unique_ptr<juce::XmlElement> KivKitDocumentWriter::createPadXml (int pad, const juce::String& targetFile) const
{
    return writePadXml (params, sampler, getSampleDirectory(), targetFile, pad);
}

void KivKitDocumentWriter::writeState (juce::MemoryBlock& destination,
                                       const juce::StringArray& controllerParameterIds) const
{
    KivStateBlock::write (*createStateXml ({}, controllerParameterIds), destination);
}

std::unique_ptr<juce::XmlElement> KivKitDocumentWriter::writePadXml (Params& params, IKivSampler& sampler,
                                                                     const juce::String& sampleDirectory,
                                                                     const juce::String& targetFile, int pad)
{
    auto element = std::make_unique<juce::XmlElement> (Tag::pad);

    if (pad < 0 || pad >= KivKitShape::numPads)
        return element;

    const auto& model = sampler.getPad (pad);

    element->setAttribute (Attribute::version, Format::currentVersion);
    element->setAttribute (Attribute::activeMappings, model.numMappings.load());
    element->setAttribute (Attribute::colour, static_cast<int> (model.colour));
    element->setAttribute (Attribute::name, model.name);

    for (const auto& stem : Format::padParameterStems())
        writePadParameter (params, *element, stem, pad);

    const auto documentFolder = folderOfDocument (targetFile);
    const auto sampleFolder = folderNamedBy (sampleDirectory);
    auto* mappings = element->createNewChildElement (Tag::mappings);

    for (int index = 0; index < KivKitShape::mappingsPerPad; ++index)
    {
        auto* mappingElement = mappings->createNewChildElement (Tag::mapping);
        const auto samplePath = params.getRequestedSamplePath (pad, index);

        mappingElement->setAttribute (Attribute::path, relativeToFolder (samplePath, documentFolder));
        mappingElement->setAttribute (Attribute::pathRelative, relativeToFolder (samplePath, sampleFolder));

        for (const auto& stem : Format::mappingParameterStems())
            writeMappingParameter (params, *mappingElement, stem, pad, index);

        const auto& mapping = sampler.getMapping (pad, index);
        writeSlicePoints (*mappingElement, mapping);
        writeSplinePoints (*mappingElement, mapping);
        writeEqBands (*mappingElement, mapping);
    }

    return element;
}

juce::String KivKitDocumentWriter::getStoredSamplePath (const juce::ValueTree& kitState, int pad, int mapping)
{
    return KivSamplePath::pathIn (kitState.getProperty (makeMappingParameterId (KivConstants::StateProperty::samplePath, pad, mapping)));
}
