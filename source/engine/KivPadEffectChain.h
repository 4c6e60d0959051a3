#pragma once

#include "engine/KivFeedbackSaturation.h"
#include "engine/KivHardClipper.h"
#include "engine/KivHissShelf.h"
#include "engine/KivVoiceCompressor.h"

class KivPad;

// The pad's effects on one voice, after its layers are summed: hard clipper, feedback saturation,
// the "hiss" high shelf and the compressor, in that order. An effect whose pad setting is off
// is skipped outright.
//
// Audio thread only (or the editor's thread for an offline voice); the pad's settings are read
// live, except the compressor's, which each note takes at its start. Nothing allocates.
class KivPadEffectChain
{
public:
    void setSampleRate (float sampleRate) noexcept;

    // At a note start: every effect state cleared, the compressor set from the pad.
    void startNote (const KivPad& pad) noexcept;

    void process (float& left, float& right, const KivPad& pad) noexcept;

private:
    KivFeedbackSaturation saturation;
    KivHardClipper clipperLeft;
    KivHardClipper clipperRight;
    KivHissShelf hiss;
    KivVoiceCompressor compressor;
};
