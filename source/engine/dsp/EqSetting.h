#pragma once

#include <atomic>

// One EQ band of a mapping: its type, frequency, gain, Q, slope and channel mode, plus the dynamic
// settings that the editor edits and the kit document keeps (the sound path does not apply them).
//
// The message thread edits a mapping's bands through the setters; the setters raise `dirty`, which
// the band's filter reads and clears, and `changed`, which the editor's view reads. A voice layer
// copies the mapping's bands into its own bands at note start (copySettingsFrom) and runs those
// on the audio thread only.
struct EqSetting
{
    enum BandType : int
    {
        bell = 0,
        lowShelf = 1,
        lowPass = 2,
        highShelf = 3,
        highPass = 4,
        notch = 5,
        bandPass = 6,
        tilt = 7,
        allPass = 8
    };

    enum ChannelMode : int
    {
        stereo = 0,
        left = 1,
        right = 2,
        mid = 3,
        side = 4
    };

    static constexpr float minGainDb = -36.0f;
    static constexpr float maxGainDb = 36.0f;
    static constexpr float minFrequency = 10.0f;
    static constexpr float maxFrequency = 30000.0f;
    static constexpr float minQ = 0.025f;
    static constexpr float maxQ = 40.0f;
    static constexpr float defaultDisplayRange = 34.0f;

    EqSetting() = default;

    // A band copied into new storage (a band list that grows or is copied whole) keeps the
    // settings and `dirty`; the editor-side state (`changed`, `cutBypass`, `dynamicChanged`,
    // `displayRange`, `lastGain`) and `gainOffset` start afresh.
    EqSetting (const EqSetting& other);
    EqSetting& operator= (const EqSetting& other);

    // Copies the band settings of another band (what a mapping copy or a voice layer takes) and
    // keeps this band's own flags and editor-side state; raises no flag.
    void copySettingsFrom (const EqSetting& other) noexcept;

    void reset() noexcept;

    void setEnabled (bool shouldBeEnabled) noexcept;
    void setOn (bool shouldBeOn) noexcept;
    void setGain (float newGainDb) noexcept;
    void setFrequency (float newFrequency) noexcept;
    void setQ (float newQ) noexcept;
    void setSlope (int newSlope) noexcept;
    void setChannelMode (int newChannelMode) noexcept;
    void setType (int newType) noexcept;
    // The editor's listen switch: while set, a cut band (low-pass, high-pass, notch) passes the
    // signal through unchanged.
    void setCutBypass (bool shouldBypass) noexcept;

    void setDynamicEnabled (bool shouldBeEnabled) noexcept;
    void setDynamicAutoThreshold (bool shouldBeAuto) noexcept;
    void setDynamicSideChain (bool shouldUseSideChain) noexcept;
    void setDynamicRange (float newRangeDb) noexcept;
    void setDynamicThreshold (float newThreshold) noexcept;
    void setDynamicAttack (float newAttackSeconds) noexcept;
    void setDynamicRelease (float newReleaseSeconds) noexcept;

    // True for the types whose response has a gain (bell, shelves, tilt).
    static bool typeHasGain (int bandType) noexcept;
    // True for the types that take a slope (all but notch and tilt).
    static bool typeHasSlope (int bandType) noexcept;
    // True for the types that the cut bypass leaves unchanged (low-pass, high-pass, notch).
    static bool typeIsCut (int bandType) noexcept;

    std::atomic<bool> dirty { false };
    bool changed = false;
    bool enabled = false;   // the band is in use
    bool on = false;        // the band is switched on
    float gain = 0.0f;      // dB
    int slope = 0;          // 0..5 = 12, 24, 36, 48, 72, 96 dB per octave
    int channelMode = stereo;
    float frequency = 1000.0f;
    float q = 0.5f;
    bool cutBypass = false;
    bool dynamicEnabled = false;
    bool dynamicAutoThreshold = true;
    float dynamicRange = -12.0f;
    bool dynamicChanged = false;
    bool dynamicSideChain = false;
    float dynamicThreshold = -12.0f;
    float dynamicAttack = 0.1f;
    float dynamicRelease = 0.1f;
    float gainScale = 1.0f;
    float displayRange = defaultDisplayRange;
    bool linkwitzRiley = false;
    int type = bell;
    float lastGain = 0.0f;
    float gainOffset = 0.0f; // dB, added to the smoothed gain before the stages are set
};
