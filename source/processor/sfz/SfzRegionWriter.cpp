/*
 * Places one parsed region into the kit. write finds a free mapping on an unlocked pad whose key
 * is the region's note and checks that the sample has a length. It records the sample as opened or
 * unreadable, then writes the mapping's path and its parameters. The other methods turn region
 * values into normalised values set through host-notifying parameter calls.
 */
#include "processor/sfz/SfzRegionWriter.h"

#include "interfaces/IKivSampler.h"
#include "model/KivConstants.h"
#include "model/KivKitShape.h"
#include "model/KivPad.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"
#include "model/samples/KivNamedSamples.h"
#include "processor/sfz/SfzSampleRefusal.h"

#include <cmath>

namespace
{
    constexpr int tuneSemitoneRange = 48;     // "tune" spans -48..48 whole semitones over 0..1
    constexpr double fineTuneCentsRange = 50.0; // "finetune" spans -50..50 cents over 0..1

    // Frames as a share of the sample's length, held to 0..1: 22050 of 44100 gives 0.5, a negative
    // value gives 0, and a point past the end gives 1. write reaches the callers only with length
    // above 0.
    float fractionOf (juce::int64 frames, int length)
    {
        return (float) juce::jlimit (0.0, 1.0, (double) frames / (double) length);
    }
}

SfzRegionWriter::SfzRegionWriter (Params& p, IKivSampler& s)
    : params (p), sampler (s)
{
}

bool SfzRegionWriter::write (const SfzParser::Region& region, const juce::File& sfzFile, KivNamedSamples& named)
{
    if (region.key < 0 || region.samplePath.isEmpty())
        return false;

    const auto target = findFreeMapping (region.key);

    if (target.pad < 0)
        return false;

    // A path in an SFZ is only ever looked up as a file; the sampler's length query opens
    // nothing but regular files, so folders, devices and FIFOs read as length 0.
    const auto sfzFolder = sfzFile.getParentDirectory();
    const auto samplePath = sfzFolder.getChildFile (region.samplePath).getFullPathName();
    const auto length = sampler.getLengthInSamples (samplePath);

    if (length <= 0)
    {
        named.addUnreadable (SfzSampleRefusal::lineFor (sfzFolder, region.samplePath, samplePath));
        return false;
    }

    // The full path, as the sample's loading job gives it back when it finds no audio in it.
    named.addOpened (samplePath);

    auto& pad = sampler.getPad (target.pad);
    // The pad's mapping count only grows, so it covers the new mapping: a mapping at index 2 makes
    // it at least 3.
    pad.numMappings = juce::jmax (pad.numMappings.load(), target.mapping + 1);

    writeLevels (region, target);

    {
        // Panels and loading jobs read the live path under the model lock.
        const juce::ScopedLock sl (sampler.getLock());
        sampler.getMapping (target.pad, target.mapping).path = samplePath;
    }

    params.setSamplePath (target.pad, target.mapping, samplePath, false, true, false, false);

    writeLoop (region, target, length);
    writeWindow (region, target, length);

    using namespace KivConstants;
    setMappingValue (MappingStem::velocityStart, target, (float) region.lovel / 127.0f);
    setMappingValue (MappingStem::velocityEnd, target, (float) region.hivel / 127.0f);
    return true;
}

std::pair<float, float> SfzRegionWriter::tuneValuesFor (double cents)
{
    const auto split = SfzParser::splitTune (cents);
    // Example: 250 cents splits into 2 semitones and 50 cents, giving tune (2 + 48) / 96 ≈ 0.521
    // and fine tune 0.5 + 50 / 100 = 1.0.
    return { (float) (split.semitones + tuneSemitoneRange) / (float) (2 * tuneSemitoneRange),
             (float) (0.5 + split.cents / (2.0 * fineTuneCentsRange)) };
}

SfzRegionWriter::Target SfzRegionWriter::findFreeMapping (int note)
{
    const juce::ScopedLock sl (sampler.getLock());
    Target target;

    // Within a pad the first mapping with no path is taken. When none is free, target keeps its
    // default, whose pad write tests for below 0.
    for (int p = 0; p < KivKitShape::numPads; ++p)
    {
        const auto& pad = sampler.getPad (p);

        // The init preset before the import kept locked pads as they were; so does the import.
        if (pad.midikey.load() != note || pad.lockenabled.load() >= 0.5f)
            continue;

        for (int m = 0; m < KivKitShape::mappingsPerPad; ++m)
        {
            if (sampler.getMapping (p, m).path.isEmpty())
            {
                target = { p, m };
                break;
            }
        }
    }

    return target;
}

void SfzRegionWriter::writeLevels (const SfzParser::Region& region, const Target& target)
{
    using namespace KivConstants;

    setMappingValue (MappingStem::velocityIntensity, target, 0.0f);

    // Without a "tune" opcode, the tune parameters keep their current values.
    if (region.tuneCents)
    {
        const auto [tune, fineTune] = tuneValuesFor (*region.tuneCents);
        setMappingValue (MappingStem::tune, target, tune);
        setMappingValue (MappingStem::fineTune, target, fineTune);
    }

    // Positive volumes are held at a gain of 1, so the volume value never exceeds 0.5. A volume of
    // -10 gives exp(-0.5) ≈ 0.607 and a value of about 0.303.
    const auto gain = region.volumeDecibels > 0.0 ? 1.0 : std::exp (0.05 * region.volumeDecibels);
    setMappingValue (MappingStem::volume, target, (float) (0.5 * gain));
    // Example: a pan of -100 gives 0, 0 gives 0.5 and 50 gives 0.75.
    setMappingValue (MappingStem::pan, target, (float) juce::jlimit (0.0, 1.0, region.pan * 0.005 + 0.5));
}

void SfzRegionWriter::writeLoop (const SfzParser::Region& region, const Target& target, int length)
{
    using namespace KivConstants;

    const bool oneShot = region.loopMode == "one_shot";
    const bool loops = region.loopStart && region.loopEnd && region.loopMode != "no_loop" && ! oneShot;

    // A negative start or a zero end turns no loop on. Unless the mode is one_shot, the pad's
    // one-shot setting is then left as it was.
    if (loops && *region.loopStart >= 0 && *region.loopEnd > 0)
    {
        setMappingValue (MappingStem::loopStart, target, fractionOf (*region.loopStart, length));
        setMappingValue (MappingStem::loopEnd, target, fractionOf (*region.loopEnd, length));
        setMappingValue (MappingStem::loopEnabled, target, 1.0f);
        // One-shot is a pad parameter, so the last region that sets it decides it for every
        // mapping of that pad.
        setPadValue (PadStem::oneShot, target.pad, 0.0f);
    }
    else if (oneShot)
    {
        setPadValue (PadStem::oneShot, target.pad, 1.0f);
    }
}

void SfzRegionWriter::writeWindow (const SfzParser::Region& region, const Target& target, int length)
{
    using namespace KivConstants;

    // An absent offset or end leaves the mapping's start or end as it was.
    if (region.offset)
        setMappingValue (MappingStem::start, target, fractionOf (*region.offset, length));

    if (region.end)
        setMappingValue (MappingStem::end, target, fractionOf (*region.end, length));
}

void SfzRegionWriter::setMappingValue (const juce::String& stem, const Target& target, float normalised)
{
    // An ID that names no parameter is skipped without effect.
    if (auto* parameter = params.getParameter (makeMappingParameterId (stem, target.pad, target.mapping)))
        parameter->setValueNotifyingHost (normalised);
}

void SfzRegionWriter::setPadValue (const juce::String& stem, int pad, float normalised)
{
    if (auto* parameter = params.getParameter (makePadParameterId (stem, pad)))
        parameter->setValueNotifyingHost (normalised);
}
