#pragma once

// VST2 headers for the test host only (the plug-in itself builds on fst's headers unchanged).
// fst trims two structs shorter than the original SDK's, and both JUCE's hosting code and JUCE's
// plug-in wrapper still write the original sizes:
// - speaker arrangements: JUCE sizes them as if the struct held eight speakers; fst declares a
//   flexible array, so JUCE would write past its allocations. Here the struct gets its eight back.
// - pin properties: JUCE's plug-in wrapper copies a bus label of up to nine bytes (eight characters
//   and the terminator) into the eight-byte short label. The original struct ends in 48 reserved
//   bytes that absorb this; fst's ends at the short label, so a host's stack copy would overflow.
//   Here the struct gets its reserved tail back.

#define FST2VST 1
#define fstSpeakerArrangement_ kivFlexibleSpeakerArrangement_
#define t_fstSpeakerArrangement kivFlexibleSpeakerArrangement
#define fstPinProperties_ kivShortPinProperties_
#define t_fstPinProperties kivShortPinProperties
#include <pluginterfaces/fst/fst.h>
#undef t_fstPinProperties
#undef fstPinProperties_
#undef t_fstSpeakerArrangement
#undef fstSpeakerArrangement_

typedef struct kivHostSpeakerArrangement_
{
    int type;
    int numChannels;
    t_fstSpeakerProperties speakers[8];
} kivHostSpeakerArrangement;

typedef struct kivHostPinProperties_
{
    char label[64];
    int flags;
    int arrangementType;
    char shortLabel[8];
    char reserved[48];
} kivHostPinProperties;

#define VstSpeakerArrangement kivHostSpeakerArrangement
#define VstPinProperties kivHostPinProperties
