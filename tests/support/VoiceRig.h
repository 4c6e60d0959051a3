#pragma once

// A pad with parameter-default settings, samples made in memory, and a voice driven the way a
// voice group drives one (queue, fade, start, render), for the voice tests.
#include "engine/KivPerformanceBlock.h"
#include "engine/voice/KivVoice.h"
#include "model/KivPad.h"
#include "support/VoiceTestSamples.h"

#include <memory>
#include <vector>

struct VoiceRig
{
    struct Frame
    {
        float left = 0.0f;
        float right = 0.0f;
    };

    VoiceRig()
    {
        performance[KivPerformanceBlock::masterGainIndex] = 1.0f;
        performance[KivPerformanceBlock::tempoIndex] = 120.0f;

        // The values the pad and mapping listeners write from the parameter defaults where the
        // model's own construction values differ.
        pad.velocitycurve = 0.5f;
        pad.samplerate = 1.0f;
        pad.bit = 1.0f;
        pad.compressorthreshold = 0.6f;
        pad.compressorattack = 0.2f;
        pad.compressorrelease = 0.5f;
        pad.compressorratio = 0.3f;

        for (auto& mapping : pad.mappings)
        {
            mapping.velocityintensity = 1.0f;
            mapping.delay = 0.0f;
        }
    }

    KivMapping& mapping (int index = 0) { return pad.mappings[index]; }

    // Gives mapping `index` the sample (kept alive by the rig).
    LoadedSample& load (std::unique_ptr<LoadedSample> sample, int index = 0)
    {
        samples.push_back (std::move (sample));
        VoiceTestSamples::attach (mapping (index), *samples.back());
        return *samples.back();
    }

    KivVoice& makeVoice (float sampleRate = 44100.0f)
    {
        voice = std::make_unique<KivVoice> (performance);
        voice->setSampleRate (sampleRate);
        return *voice;
    }

    // One sample as the processor runs a voice: the queued note's fade, its start, the render.
    Frame step()
    {
        if (voice->fadeLevel >= 0.0f)
        {
            voice->fadeLevel -= voice->fadeStep;
            if (voice->fadeLevel < 0.0f)
                voice->startPendingNote();
        }

        Frame frame;
        if (! voice->current.idle)
            voice->renderSample (&frame.left, &frame.right);
        return frame;
    }

    // Renders without keeping the frames (and so without allocating anything itself).
    void skip (int samples)
    {
        for (int i = 0; i < samples; ++i)
            step();
    }

    std::vector<Frame> run (int samples)
    {
        std::vector<Frame> frames;
        frames.reserve ((size_t) samples);
        for (int i = 0; i < samples; ++i)
            frames.push_back (step());
        return frames;
    }

    // A fresh voice plays the pad's note (it starts on the first sample) and renders `samples`
    // samples.
    std::vector<Frame> play (int samples, int velocity = 127, float sampleRate = 44100.0f)
    {
        makeVoice (sampleRate);
        voice->queueNote (&pad, pad.midikey.load(), velocity, false);
        return run (samples);
    }

    float performance[KivPerformanceBlock::size] {};
    KivPad pad;
    std::vector<std::unique_ptr<LoadedSample>> samples;
    std::unique_ptr<KivVoice> voice;
};
