/*
 * Turns a sample file's metadata and name into parameter updates for one mapping of a pad.
 * readMetaData calls the file overload of findUpdates on the worker. That overload opens the file
 * and hands its metadata, length and name to the pure overload. The resulting list is posted to
 * the message thread, where apply sets each update's parameter in list order. The weak self
 * reference carried by the post is the only link between the two threads.
 */
#include "model/samples/KivSampleMetaDataReader.h"
#include "model/KivNumberText.h"

#include "model/KivConstants.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"
#include "model/samples/KivSampleFileOpener.h"

#include <cmath>

namespace
{
    // A metadata tempo must lie strictly inside these bounds, a tempo in the name may equal them.
    constexpr float lowestTempo = 30.0f;
    constexpr float highestTempo = 480.0f;

    // Digits and the decimal point only, so a sign ends a number: in "-120" the dash is skipped
    // and 120 is read.
    bool isNumberCharacter (juce::juce_wchar c)
    {
        return (c >= '0' && c <= '9') || c == '.';
    }
}

KivSampleMetaDataReader::KivSampleMetaDataReader (Params& p)
    : params (p)
{
}

KivSampleMetaDataReader::~KivSampleMetaDataReader() = default;

void KivSampleMetaDataReader::readMetaData (const juce::File& file, int pad, int mapping)
{
    auto updates = findUpdates (file);

    // With no message manager there is no thread to apply the findings on, so they are dropped.
    if (updates.empty() || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    juce::MessageManager::callAsync ([reader = self, updates = std::move (updates), pad, mapping]
                                     {
                                         if (auto* live = reader.get())
                                             for (const auto& update : updates)
                                                 apply (live->params, update, pad, mapping);
                                     });
}

std::vector<KivSampleMetaDataReader::Update> KivSampleMetaDataReader::findUpdates (const juce::File& file)
{
    // A FIFO or a device would block this worker or never end.
    if (! KivSampleFileOpener::isRegularFile (file))
        return {};

    // No key: scrambled files carry no metadata worth reading. The opener passes WAV and AIFF
    // files through its guard, so the reader sees only checked chunks.
    const auto reader = KivSampleFileOpener ({}).open (file);

    if (reader == nullptr)
        return {};

    return findUpdates (reader->metadataValues, reader->lengthInSamples, file.getFileNameWithoutExtension());
}

std::vector<KivSampleMetaDataReader::Update> KivSampleMetaDataReader::findUpdates (const juce::StringPairArray& metadata,
                                                                                   juce::int64 length,
                                                                                   const juce::String& fileNameWithoutExtension)
{
    std::vector<Update> updates;
    const auto& keys = metadata.getAllKeys();
    const auto& values = metadata.getAllValues();

    for (int i = 0; i < keys.size(); ++i)
    {
        const auto& key = keys[i];
        const auto value = (float) KivNumberText::toDouble (values[i]);

        // Zero is skipped for every key, so a loop starting at frame 0 leaves the loop start
        // parameter unchanged.
        if (value == 0.0f || ! std::isfinite (value))
            continue;

        // Without frames a loop point has no place in the sample.
        const auto fraction = length > 0 ? (float) juce::jlimit (0.0, 1.0, (double) value / (double) length) : -1.0f;

        // A loop point becomes a fraction of the length, clamped to 0..1. For example, loop0start
        // 22050 in a file of 88200 frames gives 0.25. Loops 0 and 1 feed the same parameters, so
        // the later key in the metadata's order wins.
        if (key.equalsIgnoreCase ("loop0start") || key.equalsIgnoreCase ("loop1start"))
        {
            if (fraction >= 0.0f)
                updates.push_back ({ Update::Kind::loopStart, fraction });
        }
        else if (key.equalsIgnoreCase ("loop0end") || key.equalsIgnoreCase ("loop1end"))
        {
            if (fraction >= 0.0f)
                updates.push_back ({ Update::Kind::loopEnd, fraction });
        }
        else if (key.containsIgnoreCase ("bpm") && value > lowestTempo && value < highestTempo)
        {
            updates.push_back ({ Update::Kind::tempo, value });
        }
    }

    // Pushed after any metadata tempo, so applying the list in order leaves the name's tempo in
    // the parameter.
    if (const auto tempo = tempoInName (fileNameWithoutExtension))
        updates.push_back ({ Update::Kind::tempo, *tempo });

    return updates;
}

std::optional<float> KivSampleMetaDataReader::tempoInName (const juce::String& fileNameWithoutExtension)
{
    auto p = fileNameWithoutExtension.getCharPointer();

    // Reads runs of number characters left to right and returns the first one in range. In
    // "loop_7_128bpm" the 7 is out of range, so 128 is returned.
    while (! p.isEmpty())
    {
        if (! isNumberCharacter (*p))
        {
            ++p;
            continue;
        }

        const auto start = p;

        while (isNumberCharacter (*p))
            ++p;

        const auto tempo = (float) KivNumberText::toDouble (juce::String (start, p));

        if (tempo >= lowestTempo && tempo <= highestTempo)
            return tempo;
    }

    return std::nullopt;
}

void KivSampleMetaDataReader::apply (Params& params, const Update& update, int pad, int mapping)
{
    using namespace KivConstants;

    if (update.kind == Update::Kind::tempo)
    {
        // The tempo is set only when this pad and mapping have a bpm parameter.
        if (params.getParameter (makeMappingParameterId (MappingStem::bpm, pad, mapping)) != nullptr)
            params.setMappingParameter (MappingStem::bpm, pad, mapping, update.value);

        return;
    }

    const auto& stem = update.kind == Update::Kind::loopStart ? MappingStem::loopStart : MappingStem::loopEnd;

    // Loop values are already fractions in 0..1, the normalised range setValueNotifyingHost takes.
    if (auto* parameter = params.getParameter (makeMappingParameterId (stem, pad, mapping)))
        parameter->setValueNotifyingHost (update.value);
}
