#pragma once

#include "engine/dsp/KivBitCrusher.h"
#include "engine/dsp/KivResampler.h"
#include "engine/voice/KivVoiceSampleReader.h"
#include "model/KivPad.h"

// The sample end of a voice layer: reads the mapping's sample, crushes its bit depth when the pad
// asks for it, and resamples it to the host rate at the layer's pitch, one output frame per call.
//
// With the pad's rate reduction on, the sample is first converted to the reduced rate, crushed
// there, pitched by repeating or dropping whole frames at that rate (sample-and-hold, so pitch
// changes keep the grainy steps) and only then converted to the host rate.
//
// Audio thread only; the pad's lo-fi settings are read once per run of samples. Nothing allocates.
class KivSampleStream
{
public:
    // Both seeds drive noise generators (jitter and dither); 0 is replaced by the users.
    KivSampleStream (int32_t readerSeed, int32_t crusherSeed) noexcept;

    // sampleRate is the sample's own rate; both rates hold for the whole note.
    void start (KivMapping& mapping, const KivVoiceSampleReader::Region& region, float sampleRate,
                float hostRate) noexcept;

    // The pad's lo-fi settings and the mapping's reading settings, read once per run of samples.
    struct Settings
    {
        bool reduceRate;
        float reducedRate;
        float jitter;
        bool crush;
        int bits;
        float companding;
        KivVoiceSampleReader::Settings mapping;
    };

    Settings settingsOf (const KivPad& pad) const noexcept
    {
        const auto load = [] (const std::atomic<float>& value) { return value.load (std::memory_order_relaxed); };
        return { load (pad.samplerateenabled) >= 0.5f, reducedRateFor (load (pad.samplerate)), load (pad.jitter),
                 load (pad.bitenabled) >= 0.5f, KivBitCrusher::bitsForAmount (load (pad.bit)), load (pad.companding),
                 reader.settings() };
    }

    // The next frame at the host rate. Returns false when the sample has ended (the frame is then
    // silence). pitchRatio is the layer's playback ratio. Runs every sample, so it is defined
    // here, for inlining into the voice layer.
    bool next (float& left, float& right, const Settings& settings, float pitchRatio) noexcept
    {
        if (! settings.reduceRate)
            return nextDirect (left, right, settings, pitchRatio);

        return nextReduced (left, right, settings, pitchRatio);
    }

    bool next (float& left, float& right, const KivPad& pad, float pitchRatio) noexcept
    {
        return next (left, right, settingsOf (pad), pitchRatio);
    }

    // Whether a run with these settings can play plainly (playPlain): no rate reduction, no bit
    // crusher, and a plain read of the sample (see KivVoiceSampleReader::readsPlain).
    bool playsPlain (const Settings& settings, KivVoiceSampleReader::PlainSource& source) const noexcept
    {
        return ! settings.reduceRate && ! settings.crush && reader.readsPlain (settings.mapping, settings.jitter, source);
    }

    // Whether playPlain may play a run with these settings with `crushed` set to settings.crush:
    // as playsPlain, but the bit crusher may be on.
    bool playsPlainWithCrusher (const Settings& settings, KivVoiceSampleReader::PlainSource& source) const noexcept
    {
        return ! settings.reduceRate && reader.readsPlain (settings.mapping, settings.jitter, source);
    }

    bool isLooping (const Settings& settings) const noexcept { return reader.isLooping (settings.mapping); }

    // The frames next would give over a run that playsPlain allows, at a pitch that holds for the
    // run, with `looping` as isLooping gives it. For each frame it calls
    // frame (left, right, readPosition), which returns false to end the run after that frame.
    // Returns the number of frames played; ended is set when the sample ended first (next would
    // have returned false). The reader and resampler run as locals, so their state stays in
    // registers rather than in memory the output stores might alias.
    // With `crushed`, each frame read is bit-crushed with settings' bits and companding first, as
    // next does with the crusher on.
    // Always inlined into the layer's loop: there the frame handler's state (sums, gains, the
    // caller's counters) stays in registers; called through a reference it would be reloaded from
    // memory after every output store.
    template <bool looping, bool crushed = false, typename Frame>
    __attribute__ ((always_inline)) int playPlain (int n, const KivVoiceSampleReader::PlainSource& source, float pitchRatio, bool& ended,
                   Frame&& frame, const Settings* settings = nullptr) noexcept
    {
        auto cursor = reader;
        auto resampler = toOutput;
        const float step = pitchRatio * sampleRateRatio;
        // The crusher's settings are worked out once for the run, its state kept beside the others.
        KivBitCrusher::Run crusher {};
        if constexpr (crushed)
            crusher = bitCrusher.startRun (settings->bits, settings->companding);

        // Without a loop, the reads that cannot reach the end or a clamped index skip their checks.
        int forwardReads = looping ? 0 : cursor.plainForwardReads (source);

        auto fromSample = [&] (float& l, float& r, float& inputStep) noexcept
        {
            if (! looping && forwardReads > 0)
            {
                --forwardReads;
                cursor.readPlainForward (l, r, source);
            }
            else if (cursor.template readPlain<looping> (l, r, source))
            {
                return false;
            }

            if constexpr (crushed)
                crusher.apply (l, r);

            inputStep = step;
            return true;
        };

        auto toFrame = [&] (float left, float right) noexcept { return frame (left, right, cursor.getPosition()); };
        // At the output rate with nothing moving the read, every output is an input frame.
        const int played = resampler.passesThrough (step) ? resampler.passRun (n, fromSample, toFrame, ended)
                                                          : resampler.interpolateRun (n, fromSample, toFrame, ended);

        reader = cursor;
        toOutput = resampler;
        if constexpr (crushed)
            bitCrusher.endRun (crusher);

        return played;
    }

    // playPlain<false> for a run whose frames the caller takes as they come (frame never ends
    // it). Where every output is a frame of the sample as it stands, read forward, at the output
    // rate, with nothing around it that is not finite (so the interpolation would give the frame
    // itself, see KivResampler::passRun), the frames go to span (left, right, count, position)
    // as a stretch of the sample: output k is left[k] + 0 and right[k] + 0, and position is the
    // read position after the last. The others (the first two or three, still from frames read
    // before, and those near the end of the sample) go to frame one by one, as playPlain hands
    // them. The same frames in the same order, and the same state afterwards.
    template <typename Frame, typename Span>
    __attribute__ ((always_inline)) int playPlainSpans (int n, const KivVoiceSampleReader::PlainSource& source, float pitchRatio,
                                                        bool& ended, Frame&& frame, Span&& span) noexcept
    {
        // Shorter stretches are not worth the checks.
        constexpr int shortestSpan = 8;
        // An output is the frame read two reads before it.
        constexpr int lag = 2;
        int forwardReads = reader.plainForwardReads (source);
        int played = 0;
        ended = false;

        if (! toOutput.passesThrough (pitchRatio * sampleRateRatio) || forwardReads < lag + shortestSpan
            || n < 3 + shortestSpan)
            return playPlain<false> (n, source, pitchRatio, ended, frame);

        // Unless the two frames before the read position are the two newest the resampler holds
        // (as a run that read them leaves it), the first outputs, still from frames taken before,
        // go one by one.
        if (! toOutput.holdsNewest (source.left, source.right, reader.getPosition()))
        {
            const int lead = toOutput.outputsFromHistory();
            played = playPlain<false> (lead, source, pitchRatio, ended, frame);

            if (ended || played < lead)
                return played;

            forwardReads -= lag;
        }

        // The next output reads the frame at `position` and is the one two frames before it.
        const int position = reader.getPosition();
        const int count = std::min (n - played, forwardReads);
        const float* left = source.left + position - lag;
        const float* right = source.right + position - lag;

        if (count >= shortestSpan && toOutput.olderFramesFinite() && (source.finite || allFinite (left, right, count + lag)))
        {
            span (left, right, count, position + count);
            reader.skipPlainForward (count);
            toOutput.passFrames (source.left, source.right, position, count);
            played += count;
        }

        if (played < n)
            played += playPlain<false> (n - played, source, pitchRatio, ended, frame);

        return played;
    }

    // Frame the reader will read next, the layer's "read position".
    int getReadPosition() const noexcept { return reader.getPosition(); }

private:
    // Whether every value of left[0 .. count) and right[0 .. count) is finite: x * 0 is a zero for
    // every finite x and NaN for the others, and a sum of zeros stays a zero.
    static bool allFinite (const float* left, const float* right, int count) noexcept
    {
        using Lanes = float __attribute__ ((vector_size (16)));
        Lanes sum {};
        int k = 0;

        for (; k + 4 <= count; k += 4)
        {
            Lanes l, r;
            __builtin_memcpy (&l, left + k, sizeof (l));
            __builtin_memcpy (&r, right + k, sizeof (r));
            sum += l * 0.0f + r * 0.0f;
        }

        float rest = sum[0] + sum[1] + sum[2] + sum[3];

        for (; k < count; ++k)
            rest += left[k] * 0.0f + right[k] * 0.0f;

        return rest == 0.0f;
    }

    // The pad's "samplerate" 0..1 spreads the reduced rate over 4000 .. 44100 Hz.
    static float reducedRateFor (float amount) noexcept
    {
        return (float) (int) (amount * 40100.0f + 4000.5f);
    }

    bool nextDirect (float& left, float& right, const Settings& settings, float pitchRatio) noexcept
    {
        const float step = pitchRatio * sampleRateRatio;
        const float jitter = settings.jitter;

        auto fromSample = [&] (float& l, float& r, float& inputStep) noexcept
        {
            if (reader.read (l, r, jitter, settings.mapping))
                return false;

            crushWhenEnabled (l, r, settings);
            inputStep = step;
            return true;
        };

        if (toOutput.interpolate (left, right, fromSample))
            return true;

        left = right = 0.0f;
        return false;
    }

    bool nextReduced (float& left, float& right, const Settings& settings, float pitchRatio) noexcept;

    void crushWhenEnabled (float& left, float& right, const Settings& settings) noexcept
    {
        if (settings.crush)
            bitCrusher.applyLoFi (left, right, settings.bits, settings.companding);
    }

    // The direct path's fields first, next to each other.
    KivVoiceSampleReader reader;
    KivResampler toOutput;
    float sampleRateRatio = 1.0f;
    KivBitCrusher bitCrusher;
    KivResampler srcToReduced;
    KivResampler holdBuffer;
    float sampleRate = 44100.0f;
    float hostRate = 44100.0f;
};
