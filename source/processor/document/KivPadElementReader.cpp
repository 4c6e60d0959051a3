/*
 * Reads one pad element into one pad of the sampler, in a fixed order. The order is: format
 * version, lock check, fields without parameters, pad parameters in catalogue order, conversions
 * of older versions, then each mapping child through one KivMappingElementReader. The pad is then
 * copied under the sampler's lock and stored as its snapshot through Params. The mapping reader's
 * missing and named samples are returned so the caller can tell the user.
 */
#include "processor/document/KivPadElementReader.h"

#include "interfaces/IKivSampler.h"
#include "model/catalogue/KivFieldCatalogue.h"
#include "model/KivConstants.h"
#include "model/KivKitShape.h"
#include "model/KivNumberText.h"
#include "model/KivPad.h"
#include "model/KivTextLimits.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"
#include "processor/document/KivDocumentValues.h"
#include "processor/document/KivFormatConversions.h"
#include "processor/document/KivKitDocumentFormat.h"
#include "processor/document/KivMappingElementReader.h"

namespace
{
    namespace Tag = KivKitDocumentFormat::Tag;
    namespace Attribute = KivKitDocumentFormat::Attribute;

    using KivFieldCatalogue::PadRead;

    // The value is already normalised; a stem with no parameter for this pad is passed over.
    void setPadParameterNormalised (Params& params, const juce::String& stem, int pad, float value)
    {
        if (auto* parameter = params.getParameter (makePadParameterId (stem, pad)))
            parameter->setValueNotifyingHost (value);
    }

    // These are the three rules that a pad-file load (readRouting false) leaves untouched.
    bool isRouting (PadRead rule) noexcept
    {
        return rule == PadRead::routing || rule == PadRead::noteUnlessLocked || rule == PadRead::outputUnlessLocked;
    }

    /** One pad parameter from the element, as its rule in the catalogue says. */
    void readPadParameter (Params& params, const juce::XmlElement& padElement, int pad,
                           const KivFieldCatalogue::PadReadStep& step, bool readRouting)
    {
        const auto& row = *step.row;

        if (isRouting (step.rule) && ! readRouting)
            return;

        switch (step.rule)
        {
            case PadRead::always:
            case PadRead::routing:
                params.loadPadParameter (padElement, row.stem, pad);
                break;

            // A locked MIDI note mapping keeps the pad's current note. A missing or negative
            // stored note falls back to the catalogue default, normalised over the parameter's
            // range: a default of 36 on a range of 0 to 127 gives 36 / 127, about 0.283.
            case PadRead::noteUnlessLocked:
                if (params.lockMidiNoteMapping)
                    break;

                if (padElement.hasAttribute (row.stem) && KivNumberText::toDouble (padElement.getStringAttribute (row.stem)) >= 0.0)
                    params.loadPadParameter (padElement, row.stem, pad);
                else
                    setPadParameterNormalised (params, row.stem, pad,
                                               (KivFieldCatalogue::padParameterDefault (row, pad) - row.parameter.minimum)
                                                   / (row.parameter.maximum - row.parameter.minimum));
                break;

            case PadRead::outputUnlessLocked:
                if (! params.lockPadOutputs)
                    params.loadPadParameter (padElement, row.stem, pad);
                break;

            // This rule ignores the element and always sets the parameter to its normalised
            // minimum.
            case PadRead::unlocked:
                setPadParameterNormalised (params, row.stem, pad, 0.0f);
                break;
        }
    }

    void readPadFields (Params& params, IKivSampler& sampler, const juce::XmlElement& padElement, KivPad& model, int pad)
    {
        using namespace KivDocumentValues;

        // A missing count gives 1; a count of 0 or above mappingsPerPad is clamped into range.
        model.numMappings = juce::jlimit (1, KivKitShape::mappingsPerPad, readInt (padElement, Attribute::activeMappings, 1));

        // Written as the signed form of the ARGB value; the unsigned form is accepted too.
        model.colour = padElement.hasAttribute (Attribute::colour)
                           ? (juce::uint32) readLargeInt (padElement, Attribute::colour, 0)
                           : sampler.getPadColour (pad);

        // With pad names locked, the pad keeps its current name.
        if (! params.lockPadNames)
            model.name = KivTextLimits::name (padElement.getStringAttribute (Attribute::name));
    }
}

KivPadElementReader::UnloadedSamples KivPadElementReader::loadPadsFromXml (const juce::XmlElement& padElement, Params& params,
                                                                          IKivSampler& sampler, const juce::String& sampleDirectory,
                                                                          const juce::String& documentPath, int pad,
                                                                          juce::ValueTree::Listener* excludedListener,
                                                                          int defaultVersion, bool readRouting)
{
    // An out-of-range index reads nothing and returns no unloaded samples.
    if (pad < 0 || pad >= KivKitShape::numPads)
        return {};

    // The element's version becomes params.stateVersion even when the pad turns out to be locked.
    params.stateVersion = KivDocumentValues::readInt (padElement, Attribute::version, defaultVersion);
    const int version = params.stateVersion;

    auto& model = sampler.getPad (pad);

    // A locked pad keeps everything, its committed snapshot included.
    if (model.lockenabled.load() >= 0.5f)
        return {};

    // The conversions of older versions run only after every pad parameter has been read from the
    // element.
    readPadFields (params, sampler, padElement, model, pad);

    for (const auto& step : KivFieldCatalogue::padReadOrder())
        readPadParameter (params, padElement, pad, step, readRouting);

    KivFormatConversions::convertPadParameters (params, padElement, pad, version, readRouting);

    // One reader serves every mapping of the pad, so its missing and named lists gather across all
    // of them in reading order.
    KivMappingElementReader mappingReader (params, sampler, sampleDirectory, documentPath, pad, version);

    if (const auto* mappings = padElement.getChildByName (Tag::mappings))
    {
        int mapping = 0;

        // The children's names are not checked; those beyond the eighth are ignored.
        for (const auto* mappingElement : mappings->getChildIterator())
        {
            // Children past the pad's mapping count are not read.
            if (mapping >= KivKitShape::mappingsPerPad)
                break;

            mappingReader.read (*mappingElement, mapping++);
        }
    }

    // Loading jobs give a mapping's path up on their workers under the sampler's lock, so the
    // live pad is copied under it; the snapshot is stored from that copy.
    KivPad::Ptr copy;
    {
        const juce::ScopedLock sl (sampler.getLock());
        copy = new KivPad (model);
    }

    // The snapshot is stored from the copy, outside the sampler's lock.
    params.storePadState (*copy, excludedListener);
    return { mappingReader.getMissingSamples(), mappingReader.getNamedSamples() };
}
