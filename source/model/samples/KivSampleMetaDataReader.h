#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <optional>
#include <vector>

class Params;

/*  Takes loop points and a tempo from a newly assigned sample: the loop of the file's sampler
    metadata, a tempo under a metadata key containing "bpm", and a tempo written in the file's
    name (the name wins over the metadata, since it is applied last).

    readMetaData runs on a worker of the sampler's loading pool and changes nothing there: its
    findings are posted to the message thread, where they set the mapping's "loopstart",
    "loopend" and "bpm" parameters like any other change. The post holds only a weak reference to
    the reader, so findings that arrive after it (and its processor) are gone are dropped. The
    reader must be destroyed on the message thread, after the loading pool has finished its jobs. */
class KivSampleMetaDataReader
{
public:
    struct Update
    {
        enum class Kind
        {
            loopStart,   // value: fraction of the file's length, 0..1
            loopEnd,     // value: fraction of the file's length, 0..1
            tempo        // value: beats per minute
        };

        Kind kind = Kind::tempo;
        float value = 0.0f;
    };

    explicit KivSampleMetaDataReader (Params& params);
    ~KivSampleMetaDataReader();

    /** Worker thread: reads the file's metadata and posts what it finds for (pad, mapping).
        Nothing is posted for a file that JUCE's basic formats cannot open (a scrambled file
        included) or that is not a regular file. */
    void readMetaData (const juce::File& file, int pad, int mapping);

    /** The updates for a file, in the order they are to be applied. */
    static std::vector<Update> findUpdates (const juce::File& file);

    /** The updates for a file's metadata, its length in frames and its name without extension.
        Loop points need a length above 0; a metadata tempo must lie strictly between 30 and 480. */
    static std::vector<Update> findUpdates (const juce::StringPairArray& metadata, juce::int64 length,
                                            const juce::String& fileNameWithoutExtension);

    /** The first number in a file name that lies in 30..480 (bounds included), if any. */
    static std::optional<float> tempoInName (const juce::String& fileNameWithoutExtension);

    /** Message thread: sets the mapping parameter an update names. */
    static void apply (Params& params, const Update& update, int pad, int mapping);

private:
    Params& params;

    JUCE_DECLARE_WEAK_REFERENCEABLE (KivSampleMetaDataReader)

    // Made here, on the owner's thread: the workers then only copy it, while creating the first
    // weak reference to an object is not safe on several threads at once.
    const juce::WeakReference<KivSampleMetaDataReader> self { this };

    JUCE_DECLARE_NON_COPYABLE (KivSampleMetaDataReader)
};
