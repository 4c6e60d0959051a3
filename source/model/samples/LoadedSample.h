#pragma once

#include <juce_core/juce_core.h>

// One decoded sample file as one processing made it, owned by a KivSampleContainer. Mappings
// point at it; it never changes once it is in the container.
struct LoadedSample
{
    juce::Array<float> left;
    juce::Array<float> right;
    bool stretched = false;
    float sampleRate = 0.0f;
    float stretchFactor = 0.0f;
    int stretchMode = 0;
    int grainSize = 0;
    float offlinePitch = 0.0f;
    float peak = 0.0f;
    bool preserveFormant = false;
    // Every value of both channels is finite, as markFiniteFrames found it; false when unknown.
    // Voices play a finite sample at the output rate without looking at its frames again.
    bool allFramesFinite = false;
    juce::String path;
    juce::String errorText;
    // An empty entry for a file that opened but holds no audio a sample can have: why, in the
    // user's words ("no decoder can read it: ...", see KivSampleFileCheck). Empty for a file the
    // file system refused (a kit's reader tells those) and for one refused for memory.
    juce::String whyNotDecoded;
    // An empty entry made because the instance's sample memory was used up when it was asked for.
    // It is never shared: the next request for the file reads it again, which loads once memory
    // has been freed, instead of finding this refusal for as long as the entry lives.
    bool refusedForMemory = false;

    // What the file looked like when it was read (size in bytes, modification time in ns; both
    // 0 for no file). Writing over a file the kit already uses (a saved truncation or recording
    // under the same name) changes them, so the new audio is read instead of the old entry
    // being shared.
    juce::int64 fileSize = 0;
    juce::int64 fileModified = 0;

    // The container's generation when the entry was added, set before any mapping can point at
    // it: an entry of an older one was made before its file was forgotten (see
    // KivSampleContainer::isForgotten).
    juce::uint32 generation = 0;

    // Frames of the sample: the size of the left channel.
    int getLength() const noexcept { return left.size(); }

    // Looks at every value once and sets allFramesFinite. On the thread that makes the sample,
    // before any mapping points at it.
    void markFiniteFrames() noexcept;

    // True when this entry was made from the same file with the same processing as the one
    // asked for, so that it can be shared instead of decoded again. The stretch settings count
    // only when the stretch is on. An entry refused for memory matches nothing.
    bool matches (const LoadedSample& wanted) const noexcept;
};
