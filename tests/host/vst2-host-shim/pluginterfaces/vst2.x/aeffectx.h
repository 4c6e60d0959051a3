#pragma once

// VST2 headers for the test host only (the plug-in itself builds on fst's headers unchanged).
// JUCE's VST2 hosting code sizes speaker arrangements as if the struct held eight speakers, as the
// original SDK's did; fst declares a flexible array, so JUCE would write past its allocations.
// Here the struct gets its eight speakers back.

#define FST2VST 1
#define fstSpeakerArrangement_ kivFlexibleSpeakerArrangement_
#define t_fstSpeakerArrangement kivFlexibleSpeakerArrangement
#include <pluginterfaces/fst/fst.h>
#undef t_fstSpeakerArrangement
#undef fstSpeakerArrangement_

typedef struct kivHostSpeakerArrangement_
{
    int type;
    int numChannels;
    t_fstSpeakerProperties speakers[8];
} kivHostSpeakerArrangement;

#define VstSpeakerArrangement kivHostSpeakerArrangement
