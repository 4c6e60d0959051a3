/*
 * Every shape is a per-frame function passed to make(), which fills both channels and keeps the
 * largest absolute value as the peak; attach() then stores the sample's pointer, length, rate and
 * a gain derived from that peak in the mapping's atomic fields, so the mapping only points at a
 * sample that its owner must keep alive.
 */
#pragma once

// Samples made in memory for the voice tests, and the way a loading job would hand one to a
// mapping (the sample pointer, its length and rate, and the normalisation gain).
#include "model/KivMapping.h"
#include "model/samples/LoadedSample.h"

#include <cmath>
#include <functional>
#include <memory>

namespace VoiceTestSamples
{
    // Frame i of each channel is the function's value at i; with no right function the right
    // channel repeats the left, and zero or negative frames give an empty sample.
    inline std::unique_ptr<LoadedSample> make (int frames, const std::function<float (int)>& left,
                                               const std::function<float (int)>& right = {},
                                               float sampleRate = 44100.0f)
    {
        auto sample = std::make_unique<LoadedSample>();
        sample->sampleRate = sampleRate;

        for (int i = 0; i < frames; ++i)
        {
            const float l = left (i);
            const float r = right ? right (i) : l;
            sample->left.add (l);
            sample->right.add (r);
            sample->peak = std::max (sample->peak, std::max (std::abs (l), std::abs (r)));
        }

        return sample;
    }

    inline std::unique_ptr<LoadedSample> impulse (int frames, int at = 0, float sampleRate = 44100.0f)
    {
        return make (frames, [at] (int i) { return i == at ? 1.0f : 0.0f; }, {}, sampleRate);
    }

    inline std::unique_ptr<LoadedSample> ramp (int frames, float sampleRate = 44100.0f)
    {
        // Left rises 0, 1, 2 and right falls 0, -1, -2, so every frame's position can be read from
        // its value and the two channels never match after frame 0.
        return make (frames, [] (int i) { return (float) i; }, [] (int i) { return (float) -i; }, sampleRate);
    }

    inline std::unique_ptr<LoadedSample> constant (int frames, float value, float sampleRate = 44100.0f)
    {
        return make (frames, [value] (int) { return value; }, {}, sampleRate);
    }

    inline std::unique_ptr<LoadedSample> sine (int frames, float frequency, float amplitude = 1.0f,
                                               float sampleRate = 44100.0f)
    {
        // Radians per frame: 441 Hz at 44100 Hz gives 2π/100, so one period takes 100 frames.
        const double w = 2.0 * 3.14159265358979323846 * frequency / sampleRate;
        return make (frames, [w, amplitude] (int i) { return amplitude * (float) std::sin (w * i); }, {}, sampleRate);
    }

    inline void attach (KivMapping& mapping, LoadedSample& sample)
    {
        mapping.loadedSample.store (&sample);
        mapping.length.store (sample.getLength());
        mapping.sampleRate.store ((int) sample.sampleRate);
        // A peak of 0 gets gain 1 instead of a division by zero; a peak of 0.5 gives gain 2.
        mapping.normalizeGain.store (sample.peak > 0.0f ? 1.0f / sample.peak : 1.0f);
        mapping.sampleChanged.store (false);
    }
}
