#pragma once

class KivMapping;
class KivPad;
class IKivWaveformWindow;

/** How the modulation pages lay a voice's time over the waveform view: the pixel columns per
    second that a note 60 of the mapping covers, from the mapping's rate, tune and fine tune,
    the pad's pitch and the window's samples per pixel. The same pitch arithmetic as the voices
    (the engine's fast power of two), so a curve lines up with what is heard. */
struct KivOverlayTimeScale
{
    double samplesPerPixel = 1.0;
    float stepRate = 0.0f;     // pixel columns per second of playback
    int startX = 0;            // the start marker's column
    int endX = 0;              // the end marker's column
    int startSample = 0;
    int endSample = 0;

    /** False when nothing can be drawn: no width, no sample, no rate, or a result that is not
        finite and positive (a damaged kit's values). Call under the sampler's lock. */
    bool compute (const KivMapping& mapping, const KivPad& pad, const IKivWaveformWindow& window, int width);

    /** Playback speed of the mapping for MIDI note 60: 1 at the default settings. */
    static float playbackRatio (const KivMapping& mapping, const KivPad& pad) noexcept;
};
