#pragma once

#include "engine/dsp/EqFilterSimple.h"
#include "engine/dsp/EqSetting.h"
#include "engine/dsp/KivAdsrEnvelope.h"
#include "engine/dsp/KivLayerFilter.h"
#include "engine/dsp/KivLayerHighPass.h"
#include "engine/dsp/KivLfo.h"
#include "engine/dsp/KivPanLaw.h"
#include "engine/dsp/KivSettingsMemo.h"
#include "engine/dsp/StateVariableFilter.h"
#include "engine/voice/KivLayerEqMemory.h"
#include "engine/voice/KivModulationMatrix.h"
#include "engine/voice/KivSampleStream.h"

#include <juce_core/juce_core.h>

#include <array>
#include <memory>

class KivMapping;
class KivPad;

// One layer of a voice: plays one mapping of the pad for the current note. Each sample it reads
// and resamples the mapping's sample at the note's pitch, runs the modulation matrix, the filter
// slot, the high-pass and the layer's own copy of the mapping's EQ bands, routes and pans the
// channels, applies the sample fades, the level and the amplitude envelope, and adds the frame to
// the voice's sums.
//
// Audio thread only (or the editor's thread for an offline voice). The pad and mapping are read
// through the model's atomic fields, without a lock, once per run of samples (renderRun; render
// is a run of one); the EQ bands and the matrix slots are copied at the start. The play cursor
// and the live modulation values are shown once per run. Stages that are off (no filter type,
// no high-pass, no band in use, no matrix slot, no fades, full stereo width) are skipped without
// changing the result. A run renders in one of three loops, all giving the frames of the
// frame-by-frame loop bit for bit: the plain loop (every stage off), the staged loop (each stage
// over the whole run in turn) and the frame-by-frame loop itself, kept for runs whose matrix reads
// the spline envelope (it follows the play position frame by frame). Nothing allocates except the
// comb filter of the filter slot.
class VoiceSampleProvider
{
public:
    // What a note hands each of its layers at the start.
    struct NoteStart
    {
        int note = 60;
        int velocity = 127;
        float tempo = 120.0f;
        float songPosition = 0.0f;
        float randomTiming = 0.0f;
        float randomAnalog = 0.0f;
        float alternate = 1.0f;
        int startFrame = 0;
        int endFrame = 0;
        bool isRegionPreview = false;
    };

    // The seeds of the layer's noise generators: the LFO's (sample-and-hold, noise), the reader's
    // (jitter) and the bit crusher's (dither).
    struct Seeds
    {
        int32_t lfo = 0;
        int32_t reader = 0;
        int32_t crusher = 0;
    };

    // Three values of the C library's rand(), in the order the layers have always taken them (the
    // LFO's, the crusher's, the reader's): a voice that draws its layers' seeds up front and makes
    // the layers later plays with the very noise of one that made them at once.
    static Seeds drawSeeds() noexcept;

    // performance: the engine's performance block (see KivPerformanceBlock). eqStorage: where the
    // layer's EQ makes a band's filter when the band is first in use (see KivLayerEqMemory).
    VoiceSampleProvider (const float* performance, KivLayerEqMemory::LayerEq::Storage eqStorage, const Seeds& seeds);
    virtual ~VoiceSampleProvider();

    // Allocates only when the layer already holds a comb filter, whose delay lines follow the rate.
    void setSampleRate (float sampleRate);
    float getSampleRate() const noexcept { return hostRate; }

    // Starts the layer on the mapping; the caller has checked that the mapping can play.
    void start (KivPad& pad, KivMapping& mapping, const NoteStart& noteStart) noexcept;

    // Renders one sample and adds it to the sums. Returns true when the layer has finished: no
    // sample, the sample has ended, or the amplitude envelope is off. gate: the key is held.
    bool render (float& sumLeft, float& sumRight, bool gate);

    // Renders up to n samples, adding them to sumLeft[0..] and sumRight[0..], and stops at the
    // first sample at which the layer is finished (that sample's step taken, as render takes it).
    // Returns the index of that sample, or n when the layer plays through the run.
    int renderRun (float* sumLeft, float* sumRight, int n, bool gate);

    // The steps a finished layer still takes while the rest of its voice sounds (an ended sample
    // keeps the LFO and the modulation going); they add nothing.
    void stepFinished (int count, bool gate);

    KivMapping* getMapping() const noexcept { return mapping; }
    bool isAmpEnvelopeOff() const noexcept { return ampEnvelope.isOff(); }

    // Frame velocity gain for a velocity 0..127, the pad's "velocitycurve" and the mapping's
    // "velocityintensity": curve 0 is cubic, 0.5 linear, 1 the inverse cubic.
    static float velocityGainFor (int velocity, float curve, float intensity) noexcept;

private:
    using LayerEq = KivLayerEqMemory::LayerEq;

    static juce::Array<EqSetting>& withLayerBands (juce::Array<EqSetting>& layerBands);
    float modulation (int destination) const noexcept;
    void copyEqBands (const KivMapping& source) noexcept;
    void startLfo (const KivMapping& source, float tempo, float songPosition) noexcept;
    KivVoiceSampleReader::Region regionFor (const KivMapping& source, const NoteStart& noteStart) const noexcept;
    void startEnvelopes (const KivMapping& source) noexcept;

    void stepModulation (bool gate) noexcept;
    float computePitchRatio (float fineTune, float padPitch, float tune) noexcept;

    struct Routing
    {
        int outputMode;
        bool swap;
        float width;
    };

    static Routing routingOf (const KivMapping& source) noexcept;
    static bool isStraight (const Routing& routing) noexcept;
    static void routeChannels (float& left, float& right, const Routing& routing) noexcept;

    struct TruncationKey
    {
        int length;
        float start, end;
    };

    struct FrameWindow
    {
        int start = 0, end = 0;
    };

    struct FadeKey
    {
        int length;
        float start, end, fadeIn, fadeOut;
    };

    struct FadeWindow
    {
        int start = 0, end = 0, inLength = 0, outLength = 0;
    };

    // What a plain run (no matrix slot, filter, high-pass, EQ band, fade, routing, lo-fi or loop
    // crossfade) works with, fixed for the run.
    struct PlainRun
    {
        KivVoiceSampleReader::PlainSource source;
        float pitchRatio;
        KivPanLaw::Gains pan;
        float gain;
        float normalizeGain;
        bool showsCursor;
    };

    // renderRun's loop for a plain run: the same samples, with no per-sample test of a setting.
    // shownPosition: the play cursor to show, -1 for none.
    template <bool looping, bool normalize>
    int renderPlainRun (float* sumLeft, float* sumRight, int n, bool gate, const PlainRun& run,
                        int& shownPosition) noexcept;

    // What a held plain run adds for count frames of the sample as they stand (see
    // KivSampleStream::playPlainSpans): each frame's product with the held gains, flushed.
    template <bool normalize>
    static void addHeldSpan (float* sumLeft, float* sumRight, const float* left, const float* right, int count,
                             float normalizeGain, float heldLeft, float heldRight) noexcept;

    // What a staged run (any other run whose matrix reads no spline envelope) works with, fixed
    // for the run.
    struct StagedRun
    {
        KivSampleStream::Settings stream;
        bool normalize;
        float normalizeGain;
        float cutoff;
        float resonance;
        float drive;
        float highpassCutoff;
        Routing routing;
        float panSetting;
        float volumeSetting;
        bool inverted;
        const FadeWindow* window;
        bool modulated;
        bool eqSettled;
        float fineTune, padPitch, tune;
        float pitchRatio;
        KivPanLaw::Gains pan;
        float gain;
        float lfoRate;
        bool showsCursor;
    };

    // The longest stretch a staged run works on at once (its frames live on the stack).
    static constexpr int stagedChunk = 128;

    // renderRun's loop taken stage by stage: per chunk of the run the amplitude envelope first,
    // then the modulation and the sample frame by frame, then each stage that is on over the
    // whole chunk, then the sums. The same operations in the same order per frame, so the same
    // samples.
    int renderStagedRun (float* sumLeft, float* sumRight, int n, bool gate, const StagedRun& run,
                         int& shownPosition) noexcept;
    // One chunk (n <= stagedChunk) after the start delay; finished is set when the layer finished
    // in it. Returns the frames rendered.
    int renderStagedChunk (float* sumLeft, float* sumRight, int n, bool gate, const StagedRun& run,
                           int& shownPosition, bool& finished) noexcept;

    const KivPanLaw::Gains& panFor (float panSetting, float panModulation) noexcept;
    static float gainFor (float volumeSetting, bool inverted, float volumeModulation) noexcept;

    // The fade window of the run, or nullptr when no fade applies.
    const FadeWindow* fadeWindowForRun() noexcept;
    static float fadeGain (const FadeWindow* window, int readPosition) noexcept;

    // The fields every sample of a plain layer reads come first and close together: with
    // hundreds of voices sounding, each cache line a layer touches per sample counts.
    const float* performance;
    const int32_t layerId;
    KivMapping* mapping = nullptr;
    KivPad* pad = nullptr;
    int delayCounter = 0;
    int delayLength = 0;
    bool eqInUse = false;
    bool filterOn = false;
    bool highpassOn = false;
    bool isRegionPreview = false;
    bool reverse = false;
    int filterMode = KivLayerFilter::lowPass;
    float velocityGain = 1.0f;
    float velocity = 1.0f;
    float lfoRateHz = 0.1f;
    int lfoWaveform = KivLfo::triangle;
    float lfoDelay = 0.0f;
    float hostRate = 44100.0f;
    int note = 60;
    float noteFrequency = 261.62558f;
    float randomTiming = 0.0f;
    float randomAnalog = 0.0f;

    KivLfo lfo;
    KivSampleStream stream;
    KivAdsrEnvelope ampEnvelope;

    // Derived from settings read every sample; recomputed only when they move. The pitch ratio
    // also depends on the note, so each start clears it.
    KivSettingsMemo<std::array<float, 4>, float> pitchRatio;
    KivSettingsMemo<std::array<float, 2>, KivPanLaw::Gains> panGains;
    KivSettingsMemo<FadeKey, FadeWindow> fadeWindow;
    KivSettingsMemo<TruncationKey, FrameWindow> truncation;

    KivModulationMatrix matrix;
    KivAdsrEnvelope env1;
    KivAdsrEnvelope env2;
    KivLayerFilter filter;
    KivLayerHighPass highPass;
    juce::Array<EqSetting> bands;
    LayerEq eq;
};
