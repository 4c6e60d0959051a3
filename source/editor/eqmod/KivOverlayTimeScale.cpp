/*
 * Turns a mapping's sample rate, tune and marker positions, together with the window's zoom, into
 * the pixel scale the modulation overlays draw time in. compute fills every field or reports
 * false, and playbackRatio is the pitch part it uses.
 */
#include "editor/eqmod/KivOverlayTimeScale.h"

#include "editor/eqmod/IKivWaveformWindow.h"
#include "engine/dsp/KivFastMath.h"
#include "model/KivMapping.h"
#include "model/KivPad.h"

#include <cmath>

namespace
{
    // The marker sample of a 0..1 position, as the overview computes it.
    int markerSample (int length, float position) noexcept
    {
        // Non-finite positions count as 0 and others are clamped to 0..1, then rounded to the
        // nearest sample: length 1001 at 0.5 gives floor(1000 × 0.5 + 0.5) = 500.
        const auto p = std::isfinite (position) ? juce::jlimit (0.0f, 1.0f, position) : 0.0f;
        return juce::jmin (length - 1, (int) std::floor ((float) (length - 1) * p + 0.5f));
    }
}

float KivOverlayTimeScale::playbackRatio (const KivMapping& mapping, const KivPad& pad) noexcept
{
    // Tune is rounded to whole semitones, -48..+48 for tune 0..1 (0.5 gives 0); fine tune adds
    // unrounded, and the pad's pitch is scaled by 48.
    const auto semitones = mapping.finetune.load() + 48.0f * pad.pitch.load()
                         + (float) juce::roundToInt (96.0f * mapping.tune.load() - 48.0f);
    const auto x = semitones * 0.083333336f - 1.7916665f;
    return KivFastMath::pow2 (x) * 440.0f / 523.2318f;
}

bool KivOverlayTimeScale::compute (const KivMapping& mapping, const KivPad& pad, const IKivWaveformWindow& window, int width)
{
    const auto length = mapping.length.load();
    const auto rate = mapping.sampleRate.load();

    if (width <= 0 || length <= 0 || rate <= 0)
        return false;

    // Example: a visible span of 0..1001 over 500 columns gives 1000 / 500 = 2 samples per pixel;
    // at 44100 Hz and ratio 1, stepRate is then 22050 columns per second. The negated test below
    // also rejects NaN.
    samplesPerPixel = std::abs ((double) window.getVisibleEnd() - 1.0 - (double) window.getVisibleStart()) / (double) width;
    if (! (samplesPerPixel > 0.0))
        return false;

    stepRate = (float) ((double) rate * (double) playbackRatio (mapping, pad) / samplesPerPixel);
    if (! std::isfinite (stepRate) || stepRate <= 0.0f)
        return false;

    startSample = markerSample (length, mapping.start.load());
    endSample = markerSample (length, mapping.end.load());
    startX = window.sampleToX (startSample);
    endX = window.sampleToX (endSample);
    return true;
}
