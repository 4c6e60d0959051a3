#pragma once

#include "engine/voice/KivLayerEqMemory.h"
#include "engine/voice/KivVoice.h"
#include "model/KivKitShape.h"
#include "model/KivPad.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

/** One voice group of the kit: the 16 voices that the pads of the group share.

    It decides which of the group's pads a note-on starts (all of them, round robin or a random
    one), which voice plays each of them (a free voice while the group is within its voice limit,
    else the oldest one, which is stolen), which voices a choking pad cuts, and how a note-off
    releases voices. A voice that takes a new note first fades its old one out over the old pad's
    fade-out time; the voice hands the note over itself while it renders (KivVoice::renderIntoPad).

    Construction runs on the message thread with the engine. The note, reset and render
    operations and setSampleRate run on the audio thread, one MIDI event at a time at the event's
    sample position, and never allocate or lock. The play-mode and voice-limit setters run on the
    thread that changes the voice-group parameters; the audio thread reads what they store at its
    next note event.
*/
class KivVoiceGroupProcessor
{
public:
    static constexpr int numNotes = 128;

    enum PlayMode
    {
        playAll = 0,
        playRoundRobin = 1,
        playRandom = 2
    };

    /** The kit's live pads by index. They outlive the group; only their atomic fields (and the
        audio thread's own runtime fields) are touched here. */
    using PadTable = std::array<KivPad*, KivKitShape::numPads>;

    /** Builds the 16 voices, each reading the engine's performance block, and clears the
        round-robin state of the group and of every pad. A choked voice fades out and then starts
        chokePlaceholder, a pad that holds no sample and has no bus (it renders one sample of
        silence into nothing and goes idle); every group of an engine can share one, since the
        groups run on one audio thread and it never sounds. It outlives the group. */
    KivVoiceGroupProcessor (const PadTable& kitPads, int groupIndex, const float* performance, KivPad& chokePlaceholder);
    ~KivVoiceGroupProcessor();

    KivVoiceGroupProcessor (const KivVoiceGroupProcessor&) = delete;
    KivVoiceGroupProcessor& operator= (const KivVoiceGroupProcessor&) = delete;

    void setSampleRate (float sampleRate);

    /** Makes resident the EQ filter memory that the bands in use of the mapping need in this
        group's voices, for the layer that plays it (its index in the pad), so that the note that
        first uses a band takes no page fault on the audio thread. Any thread but the audio thread. */
    void prefaultEqBands (const KivMapping& mapping, int mappingIndex) noexcept;

    const KivLayerEqMemory& getEqMemory() const noexcept { return eqMemory; }

    /** Makes every voice's layer for mapping slot `layer` (see KivVoice::makeLayer): never on the
        audio thread, and never for one group on two threads at once. */
    void makeLayers (int layer);

    /** 0 plays every pad of the note, 1 cycles through them, 2 (and any other value) picks one at
        random. Any thread. */
    void setPlayMode (int mode) noexcept;
    int getPlayMode() const noexcept;

    /** The allowed number of voices minus one (0..15). A value that differs from the stored one
        also marks the voices for release at the next note event (applyVoiceCountChange). Any
        thread. */
    void setVoiceLimit (int limit) noexcept;
    int getVoiceLimit() const noexcept;

    /** Releases every voice at once and cancels queued notes (all notes off / all sound off);
        the voices stay in the active list until their release has ended. Also restarts the round
        robin of the group and the mapping round robin of every pad. */
    void resetVoices() noexcept;

    /** When the voice limit changed since the last call: releases every voice and cancels queued
        notes, as resetVoices does, without touching the round-robin state. */
    void applyVoiceCountChange() noexcept;

    void noteOn (int note, int velocity, bool soloActive) noexcept;
    void noteOff (int note) noexcept;

    /** The voices in use, most recently (re)started first, for the engine's list of voices to
        render. */
    int getNumActiveVoices() const noexcept { return numActiveVoices; }
    KivVoice* getActiveVoice (int index) const noexcept;

    /** One sample of one voice: counts a queued note's hand-over fade down and starts the note
        when the fade has run out, then, unless the voice is idle, adds the voice's sample into its
        pad's output bus at the pad's block position (all pads of a kit share one position). */
    static void renderVoiceSample (KivVoice& voice) noexcept;

private:
    void removeFinishedVoices() noexcept;
    KivVoice* allocateVoice() noexcept;
    int choosePad (int note, int numMatches) noexcept;
    void startPad (KivPad& pad, int note, int velocity, bool soloActive) noexcept;
    void chokeOtherPads (const KivPad& chokingPad) noexcept;
    void releaseAllVoices() noexcept;
    bool isActive (const KivVoice* voice) const noexcept;
    void moveToFront (KivVoice* voice) noexcept;
    void removeActiveVoiceAt (int position) noexcept;

    const PadTable pads;
    const int groupIndex;

    std::atomic<int> playMode { playAll };
    // The allowed number of voices minus one; 16 until the engine applies the stored value.
    std::atomic<int> voiceLimit { KivKitShape::voicesPerGroup };
    std::atomic<bool> voiceCountChanged { false };

    // Per note: the last round-robin or random choice among the matching pads, kept unreduced so
    // that the round robin keeps counting.
    std::array<int, numNotes> lastPadChoice {};
    int32_t randomSeed = 0;

    // Every layer's EQ filters of the group's voices, made as their bands are first used; before
    // the voices, which keep their filters in it.
    KivLayerEqMemory eqMemory { KivKitShape::voicesPerGroup };
    std::array<std::unique_ptr<KivVoice>, KivKitShape::voicesPerGroup> voices;

    // Most recently (re)started first. A voice is never listed twice, so 16 entries always do.
    std::array<KivVoice*, KivKitShape::voicesPerGroup> activeVoices {};
    int numActiveVoices = 0;

    // Pad indices that answer the note being started; a kit has 64 pads.
    std::array<int, KivKitShape::numPads> matchedPads {};

    // What a choked voice is handed (see the constructor).
    KivPad& placeholderPad;
};
