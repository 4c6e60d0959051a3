#include "processor/document/KivPadElementReader.h"

#include "interfaces/IKivSampler.h"
#include "model/KivConstants.h"
#include "model/KivKitShape.h"
#include "model/KivPad.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"
#include "processor/document/KivDocumentValues.h"
#include "processor/document/KivFormatConversions.h"
#include "processor/document/KivKitDocumentFormat.h"
#include "processor/document/KivMappingElementReader.h"

namespace
{
    namespace Stem = KivConstants::PadStem;
    namespace Tag = KivKitDocumentFormat::Tag;
    namespace Attribute = KivKitDocumentFormat::Attribute;

    constexpr int firstMidiKey = 36;

    void loadPadParameters (Params& params, const juce::XmlElement& padElement, int pad,
                            std::initializer_list<const juce::String*> stems)
    {
        for (const auto* stem : stems)
            params.loadPadParameter (padElement, *stem, pad);
    }

    void setPadParameterNormalised (Params& params, const juce::String& stem, int pad, float value)
    {
        if (auto* parameter = params.getParameter (makePadParameterId (stem, pad)))
            parameter->setValueNotifyingHost (value);
    }

    void readRoutingParameters (Params& params, const juce::XmlElement& padElement, int pad)
    {
        if (! params.lockMidiNoteMapping)
        {
            if (padElement.hasAttribute (Stem::midiKey) && padElement.getDoubleAttribute (Stem::midiKey) >= 0.0)
                params.loadPadParameter (padElement, Stem::midiKey, pad);
            else
                setPadParameterNormalised (params, Stem::midiKey, pad, (float) (pad + firstMidiKey) / 127.0f);
        }

        if (! params.lockPadOutputs)
            params.loadPadParameter (padElement, Stem::output, pad);

        loadPadParameters (params, padElement, pad, { &Stem::voiceGroup, &Stem::voiceGroupChoke });
    }

    void readPadFields (Params& params, IKivSampler& sampler, const juce::XmlElement& padElement, KivPad& model, int pad)
    {
        using namespace KivDocumentValues;

        model.numMappings = juce::jlimit (1, KivKitShape::mappingsPerPad, readInt (padElement, Attribute::activeMappings, 1));

        // Written as the signed form of the ARGB value; the unsigned form is accepted too.
        model.colour = padElement.hasAttribute (Attribute::colour)
                           ? (juce::uint32) readLargeInt (padElement, Attribute::colour, 0)
                           : sampler.getPadColour (pad);

        if (! params.lockPadNames)
            model.name = padElement.getStringAttribute (Attribute::name);
    }
}

juce::StringArray KivPadElementReader::loadPadsFromXml (const juce::XmlElement& padElement, Params& params, IKivSampler& sampler,
                                           const juce::String& sampleDirectory, const juce::String& documentPath,
                                           int pad, juce::ValueTree::Listener* excludedListener, int defaultVersion,
                                           bool readRouting)
{
    if (pad < 0 || pad >= KivKitShape::numPads)
        return {};

    params.stateVersion = KivDocumentValues::readInt (padElement, Attribute::version, defaultVersion);
    const int version = params.stateVersion;

    auto& model = sampler.getPad (pad);

    // A locked pad keeps everything, its committed snapshot included.
    if (model.lockenabled.load() >= 0.5f)
        return {};

    readPadFields (params, sampler, padElement, model, pad);

    loadPadParameters (params, padElement, pad,
                       { &Stem::volume, &Stem::pan, &Stem::pitch, &Stem::velocityCurve, &Stem::oneShot, &Stem::phase });

    if (readRouting)
        readRoutingParameters (params, padElement, pad);

    loadPadParameters (params, padElement, pad, { &Stem::padMute, &Stem::padSolo });

    // The stored lock is not restored: a kit always arrives unlocked.
    setPadParameterNormalised (params, Stem::lockEnabled, pad, 0.0f);

    loadPadParameters (params, padElement, pad,
                       { &Stem::sampleRateEnabled, &Stem::sampleRate, &Stem::bitEnabled, &Stem::bit,
                         &Stem::companding, &Stem::hardClip, &Stem::saturation, &Stem::jitter, &Stem::hiss,
                         &Stem::timing, &Stem::analog, &Stem::robin, &Stem::fadeOutTime,
                         &Stem::compressorAttack, &Stem::compressorRelease, &Stem::compressorRatio,
                         &Stem::compressorKnee, &Stem::compressorEnabled, &Stem::compressorThreshold });

    KivFormatConversions::convertPadParameters (params, padElement, pad, version, readRouting);

    KivMappingElementReader mappingReader (params, sampler, sampleDirectory, documentPath, pad, version);

    if (const auto* mappings = padElement.getChildByName (Tag::mappings))
    {
        int mapping = 0;

        // The children's names are not checked; those beyond the eighth are ignored.
        for (const auto* mappingElement : mappings->getChildIterator())
        {
            if (mapping >= KivKitShape::mappingsPerPad)
                break;

            mappingReader.read (*mappingElement, mapping++);
        }
    }

    params.storePadState (model, excludedListener);
    return mappingReader.getMissingSamples();
}
