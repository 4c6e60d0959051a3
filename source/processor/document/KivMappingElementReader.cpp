#include "processor/document/KivMappingElementReader.h"
#include "model/KivTextLimits.h"
#include "model/KivNumberText.h"

#include "engine/dsp/EqSetting.h"
#include "interfaces/IKivSampler.h"
#include "model/KivConstants.h"
#include "model/KivEnvelope.h"
#include "model/KivMapping.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"
#include "processor/document/KivDocumentValues.h"
#include "processor/document/KivFormatConversions.h"
#include "processor/document/KivKitDocumentFormat.h"
#include "processor/samples/KivSampleLocator.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
    namespace Tag = KivKitDocumentFormat::Tag;
    namespace Attribute = KivKitDocumentFormat::Attribute;
    using namespace KivDocumentValues;

    using KivKitDocumentFormat::firstVersionWithRealValues;

    constexpr int lastBandType = EqSetting::allPass;
    constexpr int lastSlope = 5;
    constexpr int lastChannelMode = EqSetting::side;

    // What a band takes for an attribute that its element lacks.
    constexpr float defaultQ = 0.707f;
    constexpr float defaultFrequency = 1000.0f;
    constexpr float defaultDynamicThreshold = 0.5f;
    constexpr float defaultDynamicAttack = 0.05f;
    constexpr float defaultDynamicRelease = 0.3f;

    // Distance of a new point's handles from its centre.
    constexpr float handleOffset = 0.1f;

    SplinePoint makePoint (float x, float y, float leftX, float rightX)
    {
        SplinePoint point;
        point.x = x;
        point.y = y;
        point.leftHandleX = leftX;
        point.leftHandleY = y;
        point.rightHandleX = rightX;
        point.rightHandleY = y;
        return point;
    }

    SplinePoint readSplinePoint (const juce::XmlElement& element)
    {
        const auto x = readFloat (element, Attribute::centerPointX, 0.0f);
        const auto y = readFloat (element, Attribute::centerPointY, 0.0f);

        auto point = makePoint (x, y, x - handleOffset, x + handleOffset);
        point.setPosition (x, y);

        const auto centreX = point.x.load();
        point.leftHandleX = std::min (clampToUnit (readFloat (element, Attribute::controlPointLeftX, 0.0f)), centreX);
        point.leftHandleY = clampToUnit (readFloat (element, Attribute::controlPointLeftY, 0.0f));
        point.rightHandleX = std::max (clampToUnit (readFloat (element, Attribute::controlPointRightX, 0.0f)), centreX);
        point.rightHandleY = clampToUnit (readFloat (element, Attribute::controlPointRightY, 0.0f));
        point.isStartPoint = element.getBoolAttribute (Attribute::isStartPoint, false);
        point.isEndPoint = element.getBoolAttribute (Attribute::isEndPoint, false);
        return point;
    }

    // What an element without spline points stands for: a flat line at 0.5.
    juce::Array<SplinePoint> defaultSplinePoints()
    {
        auto start = makePoint (0.0f, 0.5f, -handleOffset, handleOffset);
        start.isStartPoint = true;

        auto end = makePoint (1.0f, 0.5f, 1.0f - handleOffset, 1.0f + handleOffset);
        end.isEndPoint = true;

        return { start, end };
    }

    juce::String parameterIdFor (const juce::String& attributeName, int pad, int mapping)
    {
        auto id = makeMappingParameterId (attributeName, pad, mapping);

        if (id.startsWith (Attribute::legacyTunePrefix))
            id = KivConstants::MappingStem::tune + id.substring (Attribute::legacyTunePrefix.length());

        return id;
    }
}

KivMappingElementReader::KivMappingElementReader (Params& paramsToUse, IKivSampler& samplerToUse,
                                                  const juce::String& sampleDirectoryToUse,
                                                  const juce::String& documentPathToUse, int padIndex, int formatVersion)
    : params (paramsToUse),
      sampler (samplerToUse),
      sampleDirectory (sampleDirectoryToUse),
      documentPath (documentPathToUse),
      pad (padIndex),
      version (formatVersion)
{
}

void KivMappingElementReader::read (const juce::XmlElement& mappingElement, int mapping)
{
    auto& model = sampler.getMapping (pad, mapping);

    readParameters (mappingElement, mapping);
    readSamplePath (mappingElement, mapping, model);
    readSlicePoints (mappingElement, model);
    readSplinePoints (mappingElement, model);
    readEqBands (mappingElement, model);
}

void KivMappingElementReader::readParameters (const juce::XmlElement& mappingElement, int mapping)
{
    // Every attribute that names a mapping parameter counts, in document order (the conversion
    // of old matrix intensities needs the destinations set first); others, "pathrelative"
    // among them, name no parameter and are passed over.
    for (int i = 0; i < mappingElement.getNumAttributes(); ++i)
    {
        const auto name = mappingElement.getAttributeName (i);

        if (name.isEmpty() || name == Attribute::path)
            continue;

        const auto id = parameterIdFor (name, pad, mapping);
        auto* parameter = params.getParameter (id);

        if (parameter == nullptr)
            continue;

        auto value = (float) KivNumberText::toDouble (mappingElement.getAttributeValue (i));

        if (std::isnan (value))
            value = 0.0f;

        if (version >= firstVersionWithRealValues)
            value = parameter->convertTo0to1 (value);

        value = KivFormatConversions::convertMappingValue (params, *parameter, id, value, version);
        parameter->setValueNotifyingHost (clampToUnit (value));
    }
}

void KivMappingElementReader::readSamplePath (const juce::XmlElement& mappingElement, int mapping, KivMapping& model)
{
    const auto location = KivSampleLocator::locate (KivTextLimits::path (mappingElement.getStringAttribute (Attribute::path)),
                                                    KivTextLimits::path (mappingElement.getStringAttribute (Attribute::pathRelative)),
                                                    documentPath, sampleDirectory);

    // Without a stored path the mapping keeps the empty path of the reset before the load.
    if (location.path.isEmpty())
        return;

    // Found but refused by the file system: known now, as a missing file is, rather than from
    // loading jobs that end later on their workers. Nothing is read here; the file is only
    // opened and closed. Whether a file that opens holds audio only its decode tells, on the
    // loading worker: its path is handed on as the locator found it, a file's full path, which
    // is the form the loading job gives it back in.
    if (! location.found)
        missingSamples.add (location.path);
    else
        namedSamples.addFound (location.path);

    params.setSamplePath (pad, mapping, location.path, false, true, false, true);

    // Loading jobs set and give up the same string on their workers under the sampler's lock
    // (the load just asked for, or an earlier one of the mapping still running): a string
    // written by two threads at once frees its text twice.
    const juce::ScopedLock sl (sampler.getLock());
    model.path = location.path;
}

void KivMappingElementReader::readSlicePoints (const juce::XmlElement& mappingElement, KivMapping& model)
{
    std::vector<float> positions;

    // Slice points beyond the limit are dropped: no sample is cut into that many pieces, and a
    // damaged document must not make every later save and state write carry them.
    if (const auto* slices = mappingElement.getChildByName (Tag::slicePoints))
        for (const auto* point : slices->getChildIterator())
            if (positions.size() < (size_t) KivKitDocumentFormat::maxSlicePoints)
                positions.push_back (clampToUnit (readFloat (*point, Attribute::slicePosition, 0.0f)));

    // Sorted once instead of inserted one by one: the same ascending list with equal positions
    // in document order, without the quadratic cost on a long unsorted list.
    std::stable_sort (positions.begin(), positions.end());

    model.slicePoints.clearQuick();
    model.slicePoints.addArray (positions.data(), (int) positions.size());
}

void KivMappingElementReader::readSplinePoints (const juce::XmlElement& mappingElement, KivMapping& model)
{
    const auto* spline = mappingElement.getChildByName (Tag::splinePoints);

    if (spline == nullptr)
    {
        model.envelope.copyFrom (defaultSplinePoints());
        return;
    }

    // The envelope holds at most maxPoints points and keeps the start and end points when it
    // has to drop some; collecting more ordinary points than it can take would only cost memory.
    juce::Array<SplinePoint> points;
    int ordinaryPoints = 0;

    for (const auto* element : spline->getChildIterator())
    {
        auto point = readSplinePoint (*element);
        const bool isFixed = point.isStartPoint.load() || point.isEndPoint.load();

        if (! isFixed && ordinaryPoints++ >= KivEnvelope::maxPoints)
            continue;

        points.add (point);
    }

    model.envelope.copyFrom (points);
}

void KivMappingElementReader::readEqBands (const juce::XmlElement& mappingElement, KivMapping& model)
{
    if (model.eqBands.isEmpty())
        return;

    // One edit of the live bands: a voice starting meanwhile copies the bands from before or after
    // the read, never half of it, and the engine gets the bands' filter memory ready when it ends.
    const KivEqEditSequence::Edit edit (&model.eqEdits);

    for (auto& band : model.eqBands)
        band.reset();

    const auto* eq = mappingElement.getChildByName (Tag::parametricEq);

    if (eq == nullptr)
        return;

    auto& firstBand = model.eqBands.getReference (0);
    firstBand.displayRange = readFloat (*eq, Attribute::visibleDecibelRange, firstBand.displayRange);

    int index = 0;

    for (const auto* bandElement : eq->getChildIterator())
    {
        if (index >= model.eqBands.size())
            break;

        readEqBand (*bandElement, model.eqBands.getReference (index), index == 0);
        ++index;
    }
}

void KivMappingElementReader::readEqBand (const juce::XmlElement& element, EqSetting& band, bool isFirstBand)
{
    band.setType (juce::jlimit (0, lastBandType, readInt (element, Attribute::bandType, EqSetting::bell)));
    band.setQ (readFloat (element, Attribute::bandQ, defaultQ));
    band.setGain (readFloat (element, Attribute::bandGain, 0.0f));
    band.setFrequency (readFloat (element, Attribute::bandFrequency, defaultFrequency));
    band.setSlope (juce::jlimit (0, lastSlope, readInt (element, Attribute::bandSlope, 0)));
    band.setChannelMode (juce::jlimit (0, lastChannelMode, readInt (element, Attribute::bandChannelMode, EqSetting::stereo)));
    band.setEnabled (element.getBoolAttribute (Attribute::bandInUse, false));
    band.setOn (element.getBoolAttribute (Attribute::bandSwitchedOn, true));

    // The writer never stores these, so a written document brings back the defaults here.
    band.setDynamicEnabled (element.getBoolAttribute (Attribute::dynamicEnabled, false));
    band.setDynamicAutoThreshold (element.getBoolAttribute (Attribute::dynamicAutoThreshold, true));
    band.setDynamicSideChain (readInt (element, Attribute::dynamicSideChain, 0) != 0);
    band.setDynamicRange (readFloat (element, Attribute::dynamicRange, 0.0f));
    band.setDynamicThreshold (readFloat (element, Attribute::dynamicThreshold, defaultDynamicThreshold));
    band.setDynamicAttack (readFloat (element, Attribute::dynamicAttack, defaultDynamicAttack));
    band.setDynamicRelease (readFloat (element, Attribute::dynamicRelease, defaultDynamicRelease));

    if (isFirstBand)
        band.displayRange = readFloat (element, Attribute::visibleDecibelRange, band.displayRange);
}
