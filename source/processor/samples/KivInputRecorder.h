#pragma once

#include "model/samples/LoadedSample.h"
#include "processor/samples/KivTakeBuffer.h"
#include "processor/samples/KivTakeSample.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class KivPad;

/*  Records the plug-in's stereo input into a take of at most lengthSeconds seconds: meters the
    input, waits for a trigger level while keeping a short pre-roll, and lets the take be heard
    on the bus of a chosen pad. The input itself never reaches the outputs.

    Threads: the block processing calls prepare, setInput and processSample on the audio thread;
    the editor's record view calls the rest on the message thread. Nothing here takes a lock.
    The take's room is reserved for a whole take by prepare and never moves (KivTakeBuffer), the
    recorded length is published atomically after the samples are written, and the editor's
    requests (start, stop, pad choice) reach the audio thread through one atomic control word,
    which the audio thread follows at its next sample. Only prepare allocates, and only when a
    higher sample rate needs more room than any rate before it. */
class KivInputRecorder
{
public:
    static constexpr int lengthSeconds = 20;

    /** Prepared for 1000 Hz, so that it is usable before the first block. */
    KivInputRecorder();
    virtual ~KivInputRecorder() = default;

    // Audio thread --------------------------------------------------------------------------
    /** On every sample-rate change, before the block. Sets the meter decay, the take's rate and
        the pre-roll length, zeroes the meters and makes room for a whole take at this rate. */
    void prepare (float rate);

    /** Every block: channels 0 and 1 of the main input (null when missing) and the block's
        sample index, which processSample reads. */
    void setInput (float* left, float* right, const int* sampleIndex) noexcept;

    /** Once per sample, after the MIDI events due there and before the voices: takes the input
        at the sample index and zeroes it there, meters it and, while a take runs, records it. */
    void processSample() noexcept;

    // Message thread ------------------------------------------------------------------------
    /** Empties the take and starts waiting for the input to reach the threshold (0..1). */
    void startTake (float threshold);

    /** Ends the take; its samples stay. */
    void stopTake();

    /** The trigger level (0..1) a waiting take compares the input with; the record page moves it
        while the take waits, so a level dragged after REC still decides when recording begins. */
    void setThreshold (float threshold);
    float getThreshold() const noexcept;

    void setGain (float gain);

    /** The gain of the record view's knob position (0..1): (2v)^2. */
    static float gainForKnob (float knobValue);

    /** The pad whose bus monitors the take (null for none). Choosing another pad than before
        zeroes the meters and empties the take. */
    void setMonitorPad (KivPad* pad);

    /** Scales the recorded samples so that the loudest of either channel is at full scale. */
    void normaliseTake();

    bool isRecording() const noexcept;
    bool isTriggered() const noexcept;
    float getMeterLeft() const noexcept;
    float getMeterRight() const noexcept;

    /** Frames recorded so far, the pre-roll included once the take has triggered. */
    int getTakeLength() const noexcept;
    float getTakeSampleRate() const noexcept;

    /** Copies frames of the take; the range must lie below getTakeLength. */
    void readTake (int startFrame, int numFrames, float* left, float* right) const noexcept;

    /** The take as a sample of its own ("recording.wav", at the take's rate), for saving it or
        for pointing a mapping at it. */
    std::unique_ptr<LoadedSample> copyTake() const;

    /** The take as a sample that stays where it is for the recorder's life and follows the take
        on every call (the record page's mapping points at it while recording). Message thread. */
    LoadedSample& getTakeSample();

    /** Rises whenever the editor restarts, empties or rescales the take, so that a copy of it
        knows to copy everything again. Message thread. */
    std::uint32_t getTakeEditCount() const noexcept;

    KivInputRecorder (const KivInputRecorder&) = delete;
    KivInputRecorder& operator= (const KivInputRecorder&) = delete;

private:
    // The control word: bit 0 is "recording"; the arm count (bits 1..15) rises with every start,
    // the take count (bits 16..31) with every start and every pad choice, that is whenever the
    // take is to be emptied. The editor changes it, the audio thread follows it, and both change
    // it with compare-exchange, so that the end of a full take never undoes a newer start.
    static constexpr std::uint32_t recordingBit = 1u;
    static constexpr std::uint32_t armUnit = 1u << 1;
    static constexpr std::uint32_t armMask = 0x7fffu << 1;
    static constexpr std::uint32_t takeUnit = 1u << 16;
    static constexpr std::uint32_t takeMask = 0xffffu << 16;

    template <typename Change>
    void changeControl (Change&& change);

    void followControl (std::uint32_t word) noexcept;
    void record (float left, float right, std::uint32_t word) noexcept;
    void keepPreRoll (float left, float right) noexcept;
    void moveTriggerPreRollIntoTake() noexcept;
    void append (float left, float right) noexcept;
    void monitor (float left, float right) const noexcept;
    void endFullTake (std::uint32_t word) noexcept;
    void updateMeter (std::atomic<float>& meter, float value) const noexcept;
    void zeroMeters() noexcept;

    // Written by the editor, read by the audio thread.
    std::atomic<std::uint32_t> control { 0 };
    std::atomic<float> gain { 1.0f };
    std::atomic<float> threshold { 0.0f };
    std::atomic<KivPad*> monitorPad { nullptr };

    // Written by the audio thread (the editor zeroes the meters), read by the editor.
    std::atomic<float> meterLeft { 0.0f };
    std::atomic<float> meterRight { 0.0f };
    std::atomic<bool> triggeredShown { false };
    std::atomic<int> publishedLength { 0 };
    std::atomic<float> takeSampleRate { 0.0f };

    // The audio thread's own.
    float* inputLeft = nullptr;
    float* inputRight = nullptr;
    const int* blockPosition = nullptr;
    float meterDecay = 0.0f;
    int preRollSamples = 0;
    int takeLimit = 0;
    int takeLength = 0;
    bool triggered = false;
    std::uint32_t followedTake = 0;
    std::uint32_t followedArm = 0;

    // The pre-roll while waiting for the trigger: the latest preRollSamples frames, oldest at
    // preRollNext once the ring is full.
    std::vector<float> preRollLeft, preRollRight;
    int preRollNext = 0;
    int preRollCount = 0;

    KivTakeBuffer take;

    // The editor's side only: the audio thread touches neither.
    std::uint32_t takeEdits = 0;
    KivTakeSample takeSample;
};
