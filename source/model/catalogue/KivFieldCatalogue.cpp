/*
 * Describes each pad and mapping field once, as a row holding its stem, its parameter settings,
 * the member it binds, the conversion it names and, for pads, its copy class and snapshot flag,
 * or, for mappings, what a change sets off. The rows are built on first use into function-local
 * static vectors that live for the rest of the program. Every ordering is a vector of pointers
 * into those vectors, resolved once from a list of stems, so the row vectors must never be rebuilt
 * or resized. The pad read order also pairs each row with a PadRead rule. ordersArePermutations
 * checks that each ordering covers its rows exactly once, and the find functions look up a single
 * row by its stem.
 */
#include "model/catalogue/KivFieldCatalogue.h"

#include "model/KivConstants.h"
#include "model/KivKitShape.h"
#include "model/KivMapping.h"
#include "model/KivPad.h"

#include <algorithm>

namespace KivFieldCatalogue
{
namespace
{
    namespace PadStem = KivConstants::PadStem;
    namespace Stem = KivConstants::MappingStem;

    // Short names for the column values, so that each row of the tables below fits on one line and
    // its columns line up.
    constexpr auto F = Kind::floating;
    constexpr auto I = Kind::integer;
    constexpr auto B = Kind::boolean;

    // Names for the bare true and false columns: whether the parameter is automatable, whether a
    // pad row is in the snapshot (the set padApplyOrder must cover exactly), and whether the pad's
    // index is added to its default (see padParameterDefault).
    constexpr bool automatable = true;
    constexpr bool notAutomatable = false;
    constexpr bool inSnapshot = true;
    constexpr bool notInSnapshot = false;
    // Only the MIDI key and voice group rows use addsPadIndex; every other pad row is fixed.
    constexpr bool addsPadIndex = true;
    constexpr bool fixed = false;

    // The KivFieldConversion each row names; asIs stands for none.
    constexpr auto asIs = KivFieldConversion::none;
    constexpr auto truncate = KivFieldConversion::truncate;
    constexpr auto round = KivFieldConversion::round;
    constexpr auto floorRound = KivFieldConversion::floorRound;
    constexpr auto flag = KivFieldConversion::flag;
    constexpr auto strictFlag = KivFieldConversion::strictFlag;

    // The PadCopy class of each pad row: output, MIDI key, voice group, mute and solo are routing,
    // lock is never, and the rest are sound, the choke included.
    constexpr auto sound = PadCopy::sound;
    constexpr auto routing = PadCopy::routing;
    constexpr auto never = PadCopy::never;

    // What each mapping row names as its FollowUp: fix marks the start, end, loop and truncate
    // bounds; reload marks the bpm, stretch, offline pitch and formant rows; latency marks the
    // delay row alone.
    constexpr auto none = FollowUp::none;
    constexpr auto fix = FollowUp::fixPositions;
    constexpr auto reload = FollowUp::reloadSample;
    constexpr auto latency = FollowUp::latency;

    // An empty optional, written in the float column of rows that give no number there, where
    // other rows give one.
    const std::optional<float> kept;

// Each macro makes a lambda that binds a row to one member of a pad or mapping, so that a single
// table both names a field and reaches it; the member names stand as KivPad and KivMapping spell
// them.
#define KIV_PAD_FIELD(name)     [] (KivPad& p) { return KivFieldRef (p.name); }
#define KIV_MAPPING_FIELD(name) [] (KivMapping& m) { return KivFieldRef (m.name); }

    // Builds the 32 pad rows. The other pad orders look their rows up by stem, so the sequence
    // here matters only to padRows and findPadRow.
    std::vector<PadRow> buildPadRows()
    {
        using T = Text;
        using V = Value;

        // Display names are kept exactly as written, trailing spaces included: the pad and mapping
        // names for Volume, Pan, Phase, Mute and Solo differ only in those spaces.
        return {
            { PadStem::output,              { "Output ",                   I, 0, 15, 1, 0,     T::library,            V::library,            notAutomatable }, fixed,        0.0f,  KIV_PAD_FIELD (output),              truncate,   routing, notInSnapshot },
            { PadStem::midiKey,             { "MIDI Key ",                 I, 0, 127, 1, 36,   T::library,            V::library,            notAutomatable }, addsPadIndex, 60.0f, KIV_PAD_FIELD (midikey),             round,      routing, notInSnapshot },
            { PadStem::voiceGroup,          { "Voice Group ",              I, 0, 63, 1, 0,     T::library,            V::library,            notAutomatable }, addsPadIndex, 0.0f,  KIV_PAD_FIELD (voicegroup),          round,      routing, notInSnapshot },
            { PadStem::voiceGroupChoke,     { "Voice Group Choke",         B, 0, 1, 1, 0,      T::library,            V::library,            notAutomatable }, fixed,        0.0f,  KIV_PAD_FIELD (voicegroupchoke),     asIs,       sound,   notInSnapshot },
            { PadStem::volume,              { "Volume ",                   F, 0, 1, 0, 0.5f,   T::squaredGainDecibel, V::squaredGainDecibel, automatable },    fixed,        0.5f,  KIV_PAD_FIELD (volume),              asIs,       sound,   inSnapshot },
            { PadStem::pan,                 { "Pan ",                      F, 0, 1, 0, 0.5f,   T::bipolar,            V::bipolar,            automatable },    fixed,        0.5f,  KIV_PAD_FIELD (pan),                 asIs,       sound,   inSnapshot },
            { PadStem::pitch,               { "Pitch ",                    F, 0, 1, 0, 0.5f,   T::semitone,           V::semitone,           automatable },    fixed,        0.5f,  KIV_PAD_FIELD (pitch),               asIs,       sound,   inSnapshot },
            { PadStem::velocityCurve,       { "Velocity Curve ",           F, 0, 1, 0, 0.5f,   T::bipolar,            V::bipolar,            automatable },    fixed,        kept,  KIV_PAD_FIELD (velocitycurve),       asIs,       sound,   inSnapshot },
            { PadStem::oneShot,             { "One Shot ",                 B, 0, 1, 1, 1,      T::library,            V::library,            notAutomatable }, fixed,        kept,  KIV_PAD_FIELD (oneshot),             flag,       sound,   inSnapshot },
            { PadStem::phase,               { "Phase ",                    B, 0, 1, 1, 0,      T::library,            V::library,            notAutomatable }, fixed,        0.0f,  KIV_PAD_FIELD (phase),               flag,       sound,   inSnapshot },
            { PadStem::padMute,             { "Mute ",                     B, 0, 1, 1, 0,      T::library,            V::library,            notAutomatable }, fixed,        0.0f,  KIV_PAD_FIELD (padmute),             strictFlag, routing, notInSnapshot },
            { PadStem::padSolo,             { "Solo ",                     B, 0, 1, 1, 0,      T::library,            V::library,            notAutomatable }, fixed,        0.0f,  KIV_PAD_FIELD (padsolo),             strictFlag, routing, notInSnapshot },
            { PadStem::sampleRateEnabled,   { "Custom SampleRate Enabled", B, 0, 1, 1, 0,      T::library,            V::library,            notAutomatable }, fixed,        kept,  KIV_PAD_FIELD (samplerateenabled),   asIs,       sound,   inSnapshot },
            { PadStem::lockEnabled,         { "Lock ",                     B, 0, 1, 1, 0,      T::library,            V::library,            notAutomatable }, fixed,        0.0f,  KIV_PAD_FIELD (lockenabled),         asIs,       never,   notInSnapshot },
            { PadStem::sampleRate,          { "Custom SampleRate",         F, 0, 1, 0, 1,      T::sampleRate,         V::sampleRate,         automatable },    fixed,        kept,  KIV_PAD_FIELD (samplerate),          asIs,       sound,   inSnapshot },
            { PadStem::bitEnabled,          { "Custom Bits Enabled",       B, 0, 1, 1, 0,      T::library,            V::library,            notAutomatable }, fixed,        kept,  KIV_PAD_FIELD (bitenabled),          asIs,       sound,   inSnapshot },
            { PadStem::bit,                 { "Custom Bits",               F, 0, 1, 0, 1,      T::bitDepth,           V::bitDepth,           automatable },    fixed,        kept,  KIV_PAD_FIELD (bit),                 asIs,       sound,   inSnapshot },
            { PadStem::companding,          { "Companding",                F, 0, 1, 0, 0,      T::twoDecimal,         V::library,            notAutomatable }, fixed,        kept,  KIV_PAD_FIELD (companding),          asIs,       sound,   inSnapshot },
            { PadStem::hardClip,            { "Hard Clip",                 F, 0, 1, 0, 0,      T::twoDecimal,         V::library,            automatable },    fixed,        kept,  KIV_PAD_FIELD (hardclip),            asIs,       sound,   inSnapshot },
            { PadStem::saturation,          { "Saturation",                F, 0, 1, 0, 0,      T::twoDecimal,         V::library,            automatable },    fixed,        0.0f,  KIV_PAD_FIELD (saturation),          asIs,       sound,   inSnapshot },
            { PadStem::jitter,              { "Jitter",                    F, 0, 1, 0, 0,      T::twoDecimal,         V::library,            automatable },    fixed,        0.0f,  KIV_PAD_FIELD (jitter),              asIs,       sound,   inSnapshot },
            { PadStem::hiss,                { "Hiss",                      F, 0, 1, 0, 0,      T::twoDecimal,         V::library,            automatable },    fixed,        0.0f,  KIV_PAD_FIELD (hiss),                asIs,       sound,   inSnapshot },
            { PadStem::timing,              { "Timing Jitter",             F, 0, 1, 0, 0,      T::timing,             V::timing,             automatable },    fixed,        kept,  KIV_PAD_FIELD (timing),              asIs,       sound,   inSnapshot },
            { PadStem::compressorAttack,    { "Compressor Attack",         F, 0, 1, 0, 0.2f,   T::attack,             V::attack,             notAutomatable }, fixed,        0.0f,  KIV_PAD_FIELD (compressorattack),    asIs,       sound,   inSnapshot },
            { PadStem::compressorRelease,   { "Compressor Release",        F, 0, 1, 0, 0.5f,   T::release,            V::release,            notAutomatable }, fixed,        0.0f,  KIV_PAD_FIELD (compressorrelease),   asIs,       sound,   inSnapshot },
            { PadStem::compressorRatio,     { "Compressor Ratio",          F, 0, 1, 0, 0.3f,   T::ratio,              V::ratio,              notAutomatable }, fixed,        0.0f,  KIV_PAD_FIELD (compressorratio),     asIs,       sound,   inSnapshot },
            { PadStem::compressorThreshold, { "Compressor Threshold",      F, 0, 1, 0, 0.6f,   T::threshold,          V::threshold,          notAutomatable }, fixed,        1.0f,  KIV_PAD_FIELD (compressorthreshold), asIs,       sound,   inSnapshot },
            { PadStem::compressorKnee,      { "Compressor Knee",           F, 0, 1, 0, 0,      T::knee,               V::knee,               notAutomatable }, fixed,        0.0f,  KIV_PAD_FIELD (compressorknee),      asIs,       sound,   inSnapshot },
            { PadStem::compressorEnabled,   { "Compressor Enabled",        B, 0, 1, 1, 0,      T::library,            V::library,            notAutomatable }, fixed,        0.0f,  KIV_PAD_FIELD (compressorenabled),   asIs,       sound,   inSnapshot },
            { PadStem::analog,              { "Analog Inaccuracy",         F, 0, 1, 0, 0,      T::twoDecimal,         V::library,            notAutomatable }, fixed,        kept,  KIV_PAD_FIELD (analog),              asIs,       sound,   inSnapshot },
            { PadStem::robin,               { "Robin Mode",                I, 0, 2, 1, 0,      T::library,            V::library,            notAutomatable }, fixed,        kept,  KIV_PAD_FIELD (robin),               round,      sound,   inSnapshot },
            { PadStem::fadeOutTime,         { "Fade Out Time",             I, 0, 50, 1, 0,     T::library,            V::library,            notAutomatable }, fixed,        0.0f,  KIV_PAD_FIELD (fadeouttime),         round,      sound,   inSnapshot },
        };
    }

    // The four rows of matrix slot n. The raw 0..1 intensity is stored: reading it as -1..1 is
    // the modulation's business.
#define KIV_MATRIX_SLOT(n) \
    { Stem::matrixIntensity[n],   { "Matrix " #n " Intensity  ",   F, 0, 1, 0, 0.5f, T::matrixIntensity, V::matrixIntensity, notAutomatable }, 0.5f, KIV_MAPPING_FIELD (matrixintensity[n]),   asIs,     none }, \
    { Stem::matrixInverse[n],     { "Matrix " #n " Inverse  ",     I, 0, 1, 1, 0,    T::library,         V::library,         notAutomatable }, 0.0f, KIV_MAPPING_FIELD (matrixinverse[n]),     flag,     none }, \
    { Stem::matrixSource[n],      { "Matrix " #n " Source  ",      I, 0, 25, 1, 0,   T::library,         V::library,         notAutomatable }, 0.0f, KIV_MAPPING_FIELD (matrixsource[n]),      truncate, none }, \
    { Stem::matrixDestination[n], { "Matrix " #n " Destination  ", I, 0, 13, 1, 0,   T::library,         V::library,         notAutomatable }, 0.0f, KIV_MAPPING_FIELD (matrixdestination[n]), truncate, none }

    // Builds the mapping rows: 64 named fields and then, through KIV_MATRIX_SLOT, four rows for
    // each of the six matrix slots, 88 in all, grouped slot by slot (slot 0's intensity, inverse,
    // source and destination, then slot 1's).
    std::vector<MappingRow> buildMappingRows()
    {
        using T = Text;
        using V = Value;
        // No mapping row is automatable, so one short name serves the whole table.
        constexpr auto no = notAutomatable;

        // allSlots also takes arrays of exactly six stems, so its signature has to change along
        // with the slot count.
        static_assert (KivKitShape::numMatrixSlots == 6, "one KIV_MATRIX_SLOT line per slot below");

        // The matrix rows get their names from the stringized slot number: slot 2's source row is
        // named "Matrix 2 Source  ".
        return {
            { Stem::start,             { "Start ",                F, 0, 1, 0, 0,          T::library,                 V::library,                 no }, 0.0f,    KIV_MAPPING_FIELD (start),             asIs,       fix },
            { Stem::end,               { "End ",                  F, 0, 1, 0, 1,          T::library,                 V::library,                 no }, 1.0f,    KIV_MAPPING_FIELD (end),               asIs,       fix },
            { Stem::fadeIn,            { "Fade in ",              F, 0, 1, 0, 0,          T::library,                 V::library,                 no }, 0.0f,    KIV_MAPPING_FIELD (fadein),            asIs,       none },
            { Stem::fadeOut,           { "Fade out ",             F, 0, 1, 0, 0,          T::library,                 V::library,                 no }, 0.0f,    KIV_MAPPING_FIELD (fadeout),           asIs,       none },
            { Stem::loopStart,         { "Loop Start ",           F, 0, 1, 0, 0,          T::library,                 V::library,                 no }, 0.0f,    KIV_MAPPING_FIELD (loopstart),         asIs,       fix },
            { Stem::loopEnd,           { "Loop End  ",            F, 0, 1, 0, 1,          T::library,                 V::library,                 no }, 1.0f,    KIV_MAPPING_FIELD (loopend),           asIs,       fix },
            { Stem::truncateStart,     { "Truncate Start ",       F, 0, 1, 0, 0,          T::library,                 V::library,                 no }, 0.0f,    KIV_MAPPING_FIELD (truncatestart),     asIs,       fix },
            { Stem::truncateEnd,       { "Truncate End  ",        F, 0, 1, 0, 1,          T::library,                 V::library,                 no }, 1.0f,    KIV_MAPPING_FIELD (truncateend),       asIs,       fix },
            { Stem::volume,            { "Volume  ",              F, 0, 1, 0, 0.5f,       T::squaredGainDecibel,      V::squaredGainDecibel,      no }, 0.5f,    KIV_MAPPING_FIELD (volume),            asIs,       none },
            { Stem::pan,               { "Pan  ",                 F, 0, 1, 0, 0.5f,       T::bipolar,                 V::bipolar,                 no }, 0.5f,    KIV_MAPPING_FIELD (pan),               asIs,       none },
            { Stem::velocityStart,     { "Velocity Start  ",      I, 0, 127, 1, 0,        T::library,                 V::library,                 no }, 0.0f,    KIV_MAPPING_FIELD (velocitystart),     truncate,   none },
            { Stem::velocityEnd,       { "Velocity End  ",        I, 0, 127, 1, 127,      T::library,                 V::library,                 no }, 127.0f,  KIV_MAPPING_FIELD (velocityend),       truncate,   none },
            { Stem::tune,              { "Tune  ",                F, 0, 1, 0, 0.5f,       T::semitoneStep,            V::semitoneStep,            no }, 0.5f,    KIV_MAPPING_FIELD (tune),              asIs,       none },
            { Stem::fineTune,          { "Fine Tune  ",           F, 0, 1, 0, 0.5f,       T::fineTune,                V::fineTune,                no }, 0.5f,    KIV_MAPPING_FIELD (finetune),          asIs,       none },
            { Stem::phase,             { "Phase  ",               B, 0, 1, 1, 0,          T::library,                 V::library,                 no }, 0.0f,    KIV_MAPPING_FIELD (_phase),            asIs,       none },
            { Stem::channelSwitch,     { "Channel Switch  ",      B, 0, 1, 1, 0,          T::library,                 V::library,                 no }, 0.0f,    KIV_MAPPING_FIELD (channelswitch),     asIs,       none },
            { Stem::mono,              { "Stereo Amount  ",       F, 0, 1, 0, 1,          T::percent,                 V::percentParse,            no }, 1.0f,    KIV_MAPPING_FIELD (mono),              asIs,       none },
            { Stem::outputMode,        { "Output Mode  ",         I, 0, 2, 1, 0,          T::library,                 V::library,                 no }, 0.0f,    KIV_MAPPING_FIELD (outputmode),        truncate,   none },
            { Stem::velocityIntensity, { "Velocity Intensity  ",  F, 0, 1, 0, 1,          T::twoDecimal,              V::library,                 no }, kept,    KIV_MAPPING_FIELD (velocityintensity), asIs,       none },
            { Stem::delay,             { "Delay  ",               F, -1, 1, 0, 0,         T::signedSquareMillisecond, V::signedSquareMillisecond, no }, kept,    KIV_MAPPING_FIELD (delay),             asIs,       latency },
            { Stem::loopFade,          { "Loop Fade  ",           F, 0, 1, 0, 0,          T::oneDecimalPercent,       V::library,                 no }, 0.0f,    KIV_MAPPING_FIELD (loopfade),          asIs,       none },
            { Stem::bpm,               { "Bpm  ",                 F, 30, 480, 0.1f, 120,  T::oneDecimal,              V::library,                 no }, 120.0f,  KIV_MAPPING_FIELD (bpm),               asIs,       reload },
            { Stem::stretchEnabled,    { "Stretch enabled  ",     B, 0, 1, 1, 0,          T::library,                 V::library,                 no }, 0.0f,    KIV_MAPPING_FIELD (stretchenabled),    asIs,       reload },
            { Stem::stretchMode,       { "Stretch mode  ",        I, 0, 2, 1, 0,          T::library,                 V::library,                 no }, 0.0f,    KIV_MAPPING_FIELD (stretchmode),       floorRound, reload },
            // The grain size is kept in its parameter's units; 400 is that parameter's default.
            { Stem::stretchGrainSize,  { "Stretch Grain Size  ",  I, 20, 6000, 1, 400,    T::wholeNumber,             V::library,                 no }, 400.0f,  KIV_MAPPING_FIELD (stretchgrainsize),  asIs,       reload },
            { Stem::offlinePitch,      { "Offline Pitch  ",       F, -24, 24, 0.1f, 0,    T::oneDecimal,              V::library,                 no }, 0.0f,    KIV_MAPPING_FIELD (offlinepitch),      asIs,       reload },
            { Stem::preserveFormant,   { "Preserve Formant  ",    B, 0, 1, 1, 0,          T::library,                 V::library,                 no }, 0.0f,    KIV_MAPPING_FIELD (preserveformant),   asIs,       reload },
            { Stem::reverseEnabled,    { "Reverse enabled  ",     B, 0, 1, 1, 0,          T::library,                 V::library,                 no }, 0.0f,    KIV_MAPPING_FIELD (reversenabled),     asIs,       none },
            { Stem::loopEnabled,       { "Loop enabled  ",        B, 0, 1, 1, 0,          T::library,                 V::library,                 no }, 0.0f,    KIV_MAPPING_FIELD (loopenabled),       asIs,       none },
            { Stem::loopMode,          { "Loop mode  ",           I, 0, 1, 1, 0,          T::library,                 V::library,                 no }, 0.0f,    KIV_MAPPING_FIELD (loopmode),          asIs,       none },
            { Stem::normalizeSample,   { "Normalized  ",          B, 0, 1, 1, 0,          T::library,                 V::library,                 no }, 0.0f,    KIV_MAPPING_FIELD (normalizesample),   asIs,       none },
            { Stem::solo,              { "Solo  ",                B, 0, 1, 1, 0,          T::library,                 V::library,                 no }, 0.0f,    KIV_MAPPING_FIELD (solo),              truncate,   none },
            { Stem::mute,              { "Mute  ",                B, 0, 1, 1, 0,          T::library,                 V::library,                 no }, 0.0f,    KIV_MAPPING_FIELD (mute),              truncate,   none },
            { Stem::stretchFixFactor,  { "Stretch Factor  ",      F, 0.1f, 20, 0.01f, 1,  T::twoDecimal,              V::library,                 no }, 1.0f,    KIV_MAPPING_FIELD (stretchfixfactor),  asIs,       reload },
            { Stem::stretchFixEnabled, { "Stretch Fix Enabled  ", B, 0, 1, 1, 0,          T::library,                 V::library,                 no }, 0.0f,    KIV_MAPPING_FIELD (stretchfixenabled), asIs,       reload },
            { Stem::filterType,        { "Filter Type  ",         I, 0, 4, 1, 0,          T::library,                 V::library,                 no }, 0.0f,    KIV_MAPPING_FIELD (filtertype),        truncate,   none },
            { Stem::filterCutoff,      { "Filter Cutoff  ",       F, 0, 1, 0, 1,          T::filterCutoff,            V::cutoffFrequency,         no }, 1.0f,    KIV_MAPPING_FIELD (filtercutoff),      asIs,       none },
            { Stem::filterResonance,   { "Filter Resonance  ",    F, 0, 1, 0, 0,          T::twoDecimal,              V::library,                 no }, 0.0f,    KIV_MAPPING_FIELD (filterresonance),   asIs,       none },
            { Stem::filterDrive,       { "Filter Drive  ",        F, 0, 1, 0, 0.5f,       T::twoDecimal,              V::library,                 no }, 0.5f,    KIV_MAPPING_FIELD (filterdrive),       asIs,       none },
            { Stem::highpassCutoff,    { "HP Cutoff  ",           F, 0, 1, 0, 0,          T::highpassCutoff,          V::cutoffFrequency,         no }, 0.0f,    KIV_MAPPING_FIELD (highpasscutoff),    asIs,       none },
            { Stem::lfoWaveform,       { "LFO Wave  ",            I, 0, 5, 1, 0,          T::library,                 V::library,                 no }, 0.0f,    KIV_MAPPING_FIELD (lfowaveform),       truncate,   none },
            { Stem::lfoRate,           { "LFO Rate  ",            F, 0, 1, 0, 0.5f,       T::lfoRate,                 V::library,                 no }, 0.0f,    KIV_MAPPING_FIELD (lforate),           asIs,       none },
            { Stem::lfoPhase,          { "LFO Phase  ",           F, 0, 1, 0, 0,          T::twoDecimal,              V::library,                 no }, 0.0f,    KIV_MAPPING_FIELD (lfophase),          asIs,       none },
            { Stem::lfoDelay,          { "LFO Delay  ",           F, 0, 1, 0, 0,          T::square,                  V::library,                 no }, 0.0f,    KIV_MAPPING_FIELD (lfodelay),          asIs,       none },
            { Stem::lfoSync,           { "LFO Sync  ",            B, 0, 1, 1, 0,          T::switchNumber,            V::library,                 no }, 0.0f,    KIV_MAPPING_FIELD (lfosync),           asIs,       none },
            { Stem::lfoTrigger,        { "LFO Trig  ",            B, 0, 1, 1, 0,          T::switchNumber,            V::library,                 no }, 0.0f,    KIV_MAPPING_FIELD (lfotrigger),        asIs,       none },
            { Stem::ampShape,          { "Amp Shape  ",           F, 0, 1, 0, 0.2f,       T::twoDecimal,              V::library,                 no }, 0.0f,    KIV_MAPPING_FIELD (ampshape),          asIs,       none },
            { Stem::ampAttack,         { "Amp Attack  ",          F, 0, 1, 0, 0,          T::twoDecimal,              V::library,                 no }, 0.0f,    KIV_MAPPING_FIELD (ampattack),         asIs,       none },
            { Stem::ampHold,           { "Amp Hold ",             F, 0, 1, 0, 0,          T::holdTime,                V::holdTime,                no }, 0.0f,    KIV_MAPPING_FIELD (amphold),           asIs,       none },
            { Stem::ampDecay,          { "Amp Decay ",            F, 0, 1, 0, 0,          T::twoDecimal,              V::library,                 no }, 0.0f,    KIV_MAPPING_FIELD (ampdecay),          asIs,       none },
            { Stem::ampSustain,        { "Amp Sustain ",          F, 0, 1, 0, 1,          T::twoDecimal,              V::library,                 no }, 1.0f,    KIV_MAPPING_FIELD (ampsustain),        asIs,       none },
            { Stem::ampRelease,        { "Amp Release ",          F, 0, 1, 0, 0,          T::twoDecimal,              V::library,                 no }, 0.0f,    KIV_MAPPING_FIELD (amprelease),        asIs,       none },
            { Stem::env1Shape,         { "Env1 Shape  ",          F, 0, 1, 0, 0.2f,       T::twoDecimal,              V::library,                 no }, 0.0f,    KIV_MAPPING_FIELD (env1shape),         asIs,       none },
            { Stem::env1Attack,        { "Env 1 Attack  ",        F, 0, 1, 0, 0,          T::twoDecimal,              V::library,                 no }, 0.0f,    KIV_MAPPING_FIELD (env1attack),        asIs,       none },
            { Stem::env1Hold,          { "Env 1 Hold ",           F, 0, 1, 0, 0,          T::holdTime,                V::holdTime,                no }, 0.0f,    KIV_MAPPING_FIELD (env1hold),          asIs,       none },
            { Stem::env1Decay,         { "Env 1 Decay ",          F, 0, 1, 0, 0.3f,       T::twoDecimal,              V::library,                 no }, 0.0f,    KIV_MAPPING_FIELD (env1decay),         asIs,       none },
            { Stem::env1Sustain,       { "Env 1 Sustain ",        F, 0, 1, 0, 0,          T::twoDecimal,              V::library,                 no }, 1.0f,    KIV_MAPPING_FIELD (env1sustain),       asIs,       none },
            { Stem::env1Release,       { "Env 1 Release ",        F, 0, 1, 0, 0,          T::twoDecimal,              V::library,                 no }, 0.0f,    KIV_MAPPING_FIELD (env1release),       asIs,       none },
            { Stem::env2Shape,         { "Env2 Shape  ",          F, 0, 1, 0, 0.2f,       T::twoDecimal,              V::library,                 no }, 0.0f,    KIV_MAPPING_FIELD (env2shape),         asIs,       none },
            { Stem::env2Attack,        { "Env 2 Attack  ",        F, 0, 1, 0, 0,          T::twoDecimal,              V::library,                 no }, 0.0f,    KIV_MAPPING_FIELD (env2attack),        asIs,       none },
            { Stem::env2Hold,          { "Env 2 Hold ",           F, 0, 1, 0, 0,          T::holdTime,                V::holdTime,                no }, 0.0f,    KIV_MAPPING_FIELD (env2hold),          asIs,       none },
            { Stem::env2Decay,         { "Env 2 Decay ",          F, 0, 1, 0, 0.5f,       T::twoDecimal,              V::library,                 no }, 0.0f,    KIV_MAPPING_FIELD (env2decay),         asIs,       none },
            { Stem::env2Sustain,       { "Env 2 Sustain ",        F, 0, 1, 0, 0,          T::twoDecimal,              V::library,                 no }, 1.0f,    KIV_MAPPING_FIELD (env2sustain),       asIs,       none },
            { Stem::env2Release,       { "Env 2 Release ",        F, 0, 1, 0, 0,          T::twoDecimal,              V::library,                 no }, 0.0f,    KIV_MAPPING_FIELD (env2release),       asIs,       none },
            KIV_MATRIX_SLOT (0),
            KIV_MATRIX_SLOT (1),
            KIV_MATRIX_SLOT (2),
            KIV_MATRIX_SLOT (3),
            KIV_MATRIX_SLOT (4),
            KIV_MATRIX_SLOT (5),
        };
    }

#undef KIV_MATRIX_SLOT
#undef KIV_PAD_FIELD
#undef KIV_MAPPING_FIELD

    // Turns a list of stems into row pointers in the list's order by scanning every row for each
    // stem, which costs stems times rows comparisons, done once per order. Because the scan never
    // breaks, the last matching row wins. A stem listed twice yields the same pointer twice, which
    // isPermutation then rejects.
    template <typename Row>
    std::vector<const Row*> resolve (const std::vector<Row>& rows, const juce::StringArray& stems)
    {
        std::vector<const Row*> order;
        // There is one entry per stem, null entries included, so the result always has exactly the
        // list's length.
        order.reserve ((size_t) stems.size());

        for (const auto& stem : stems)
        {
            // Stays null when no row carries the stem.
            const Row* found = nullptr;

            for (const auto& row : rows)
                if (row.stem == stem)
                    found = &row;

            // A stem without a row stands for the sample-path property in the stored stem list.
            order.push_back (found);
        }

        return order;
    }

    // Flattens the per-slot stem arrays kind by kind, in the order the kinds are passed: given
    // matrixSource and matrixDestination, it yields the six source stems and then the six
    // destination stems, twelve in all.
    juce::StringArray allSlots (std::initializer_list<const std::array<juce::String, 6>*> kinds)
    {
        juce::StringArray stems;

        for (const auto* kind : kinds)
            for (const auto& stem : *kind)
                stems.add (stem);

        return stems;
    }

    // Takes the first list by value and appends the second to that copy, so calls can nest:
    // mappingStemOrder joins three lists with two calls.
    juce::StringArray concat (juce::StringArray first, const juce::StringArray& second)
    {
        first.addArray (second);
        return first;
    }

    // True when the order holds each row that `belongs` accepts exactly once and nothing else.
    template <typename Row, typename Belongs>
    bool isPermutation (const std::vector<Row>& rows, const std::vector<const Row*>& order, Belongs&& belongs)
    {
        // Counts the rows that belongs accepts while checking that each one appears exactly once;
        // a duplicate or a missing row fails at once.
        size_t expected = 0;

        for (const auto& row : rows)
        {
            if (! belongs (row))
                continue;

            ++expected;

            // The count compares addresses, so only entries that point into rows itself can match;
            // an equal row held in another vector never does.
            if (std::count (order.begin(), order.end(), &row) != 1)
                return false;
        }

        // Null entries are skipped here. Any other entry beyond the accepted rows makes the totals
        // differ: with 25 snapshot rows, an apply order holding all 25 once plus a routing row has
        // 26 non-null entries and fails.
        const auto rowsInOrder = (size_t) std::count_if (order.begin(), order.end(), [] (const Row* r) { return r != nullptr; });
        return rowsInOrder == expected;
    }
}

// Built on the first call; C++ runs the first initialisation of a function-local static once, even
// when threads race to it. jassert checks the count of 32 in debug builds only.
const std::vector<PadRow>& padRows()
{
    static const auto rows = buildPadRows();
    jassert (rows.size() == 32);
    return rows;
}

const std::vector<MappingRow>& mappingRows()
{
    // Built once, the same way; no count is asserted for the mapping rows.
    static const auto rows = buildMappingRows();
    return rows;
}

// The pad rows in the sequence of the list below. padRows is called before resolve reads it, so
// the rows exist before pointers to them are taken, and those pointers stay valid because the
// const static vector never changes.
const std::vector<const PadRow*>& padDocumentOrder()
{
    using namespace PadStem;
    static const auto order = resolve (padRows(), {
        volume, pan, pitch, velocityCurve, oneShot, output, midiKey, voiceGroup, voiceGroupChoke, phase,
        padMute, padSolo, lockEnabled, sampleRateEnabled, sampleRate, bitEnabled, bit, companding,
        hardClip, saturation, jitter, hiss, analog, timing, robin, fadeOutTime, compressorAttack,
        compressorRelease, compressorRatio, compressorKnee, compressorEnabled, compressorThreshold });
    return order;
}

// Another arrangement of all 32 pad rows, with output and routing first. A new pad row has to be
// listed here, as in every pad order, or ordersArePermutations reports "pad stem order".
const std::vector<const PadRow*>& padStemOrder()
{
    using namespace PadStem;
    static const auto order = resolve (padRows(), {
        output, midiKey, voiceGroup, voiceGroupChoke, volume, pan, pitch, oneShot, velocityCurve, phase,
        padMute, padSolo, lockEnabled, sampleRateEnabled, sampleRate, bitEnabled, companding, bit,
        hardClip, saturation, jitter, hiss, compressorAttack, compressorRelease, compressorRatio,
        compressorThreshold, compressorKnee, compressorEnabled, timing, analog, robin, fadeOutTime });
    return order;
}

// Covers only the 25 rows marked inSnapshot, and ordersArePermutations checks it against exactly
// those; listing a notInSnapshot row here fails that check.
const std::vector<const PadRow*>& padApplyOrder()
{
    using namespace PadStem;
    // Routing, key, voice group, choke, mute, solo and lock stay with the live pad.
    static const auto order = resolve (padRows(), {
        oneShot, volume, pan, pitch, phase, velocityCurve, sampleRateEnabled, sampleRate, bitEnabled,
        companding, bit, hardClip, saturation, jitter, hiss, timing, compressorAttack, compressorRelease,
        compressorRatio, compressorKnee, compressorEnabled, compressorThreshold, analog, robin, fadeOutTime });
    return order;
}

// Pairs each pad row with the PadRead rule written beside it; because each row carries a rule, the
// result is a vector of steps rather than of plain pointers.
const std::vector<PadReadStep>& padReadOrder()
{
    using namespace PadStem;
    using R = PadRead;

    // An immediately called lambda builds the 32 steps once, on the first call, like the other
    // statics here.
    static const auto order = []
    {
        // Stems are held by address and looked up with findPadRow. A stem with no row gives a step
        // whose row is null, and the row it should have found then counts as missing in the
        // permutation check.
        const std::vector<std::pair<const juce::String*, PadRead>> steps {
            { &volume, R::always }, { &pan, R::always }, { &pitch, R::always }, { &velocityCurve, R::always },
            { &oneShot, R::always }, { &phase, R::always },
            { &midiKey, R::noteUnlessLocked }, { &output, R::outputUnlessLocked },
            { &voiceGroup, R::routing }, { &voiceGroupChoke, R::routing },
            { &padMute, R::always }, { &padSolo, R::always }, { &lockEnabled, R::unlocked },
            { &sampleRateEnabled, R::always }, { &sampleRate, R::always }, { &bitEnabled, R::always }, { &bit, R::always },
            { &companding, R::always }, { &hardClip, R::always }, { &saturation, R::always }, { &jitter, R::always },
            { &hiss, R::always }, { &timing, R::always }, { &analog, R::always }, { &robin, R::always },
            { &fadeOutTime, R::always }, { &compressorAttack, R::always }, { &compressorRelease, R::always },
            { &compressorRatio, R::always }, { &compressorKnee, R::always }, { &compressorEnabled, R::always },
            { &compressorThreshold, R::always } };

        std::vector<PadReadStep> result;
        // One step per listed stem, in the list's order.
        for (const auto& [stem, rule] : steps)
            result.push_back ({ findPadRow (*stem), rule });

        return result;
    }();

    return order;
}

// The 64 named mapping rows, then the 24 matrix rows grouped kind by kind: the sources of slots 0
// to 5, then the destinations, intensities and inverses. This differs from the slot-by-slot
// grouping that mappingRows keeps.
const std::vector<const MappingRow*>& mappingDocumentOrder()
{
    using namespace Stem;
    static const auto order = resolve (mappingRows(), concat ({
        start, end, loopStart, loopEnd, fadeIn, fadeOut, truncateStart, truncateEnd, volume, pan,
        velocityStart, velocityEnd, tune, fineTune, phase, channelSwitch, mono, outputMode,
        velocityIntensity, delay, bpm, stretchEnabled, stretchMode, stretchGrainSize, offlinePitch,
        preserveFormant, reverseEnabled, normalizeSample, loopEnabled, loopMode, loopFade, solo, mute,
        stretchFixEnabled, stretchFixFactor, filterType, filterCutoff, filterResonance, filterDrive,
        highpassCutoff, lfoWaveform, lfoRate, lfoPhase, lfoDelay, lfoSync, lfoTrigger,
        ampShape, ampAttack, ampHold, ampDecay, ampSustain, ampRelease,
        env1Shape, env1Attack, env1Hold, env1Decay, env1Sustain, env1Release,
        env2Shape, env2Attack, env2Hold, env2Decay, env2Sustain, env2Release },
        allSlots ({ &matrixSource, &matrixDestination, &matrixIntensity, &matrixInverse })));
    return order;
}

// The same 88 rows as the document order in another sequence; its matrix block runs intensities,
// inverses, sources, destinations.
const std::vector<const MappingRow*>& mappingApplyOrder()
{
    using namespace Stem;
    static const auto order = resolve (mappingRows(), concat ({
        velocityStart, velocityEnd, volume, start, end, fadeIn, fadeOut, loopStart, loopEnd,
        truncateStart, truncateEnd, pan, tune, fineTune, phase, channelSwitch, mono, outputMode,
        velocityIntensity, delay, loopFade, bpm, stretchEnabled, stretchMode, stretchGrainSize,
        offlinePitch, preserveFormant, reverseEnabled, loopEnabled, loopMode, normalizeSample, solo,
        mute, stretchFixFactor, stretchFixEnabled, filterType, filterCutoff, filterResonance,
        filterDrive, highpassCutoff, lfoWaveform, lfoRate, lfoPhase, lfoDelay, lfoSync, lfoTrigger,
        ampShape, ampAttack, ampHold, ampDecay, ampSustain, ampRelease,
        env1Shape, env1Attack, env1Hold, env1Decay, env1Sustain, env1Release,
        env2Shape, env2Attack, env2Hold, env2Decay, env2Sustain, env2Release },
        allSlots ({ &matrixIntensity, &matrixInverse, &matrixSource, &matrixDestination })));
    return order;
}

// The 34 named rows, then the matrix block, then the path stem and the 30 remaining rows. path has
// no row, so its entry is the one null pointer, and ordersArePermutations requires exactly one.
const std::vector<const MappingRow*>& mappingStemOrder()
{
    using namespace Stem;
    // The inner concat adds the matrix block to the named stems, and the outer one appends path
    // and the rest, giving 89 entries for 88 rows.
    static const auto order = resolve (mappingRows(), concat (concat ({
        volume, pan, tune, fineTune, phase, channelSwitch, mono, outputMode, velocityIntensity, delay,
        loopFade, bpm, stretchEnabled, stretchMode, stretchGrainSize, offlinePitch, preserveFormant,
        reverseEnabled, loopEnabled, loopMode, normalizeSample, stretchFixFactor, stretchFixEnabled,
        filterType, filterCutoff, filterResonance, filterDrive, highpassCutoff, lfoWaveform, lfoRate,
        lfoPhase, lfoDelay, lfoSync, lfoTrigger },
        allSlots ({ &matrixSource, &matrixDestination, &matrixIntensity, &matrixInverse })), {
        path, start, end, fadeIn, fadeOut, loopStart, loopEnd, velocityStart, velocityEnd,
        truncateStart, truncateEnd, solo, mute,
        ampShape, ampAttack, ampHold, ampDecay, ampSustain, ampRelease,
        env1Shape, env1Attack, env1Hold, env1Decay, env1Sustain, env1Release,
        env2Shape, env2Attack, env2Hold, env2Decay, env2Sustain, env2Release }));
    return order;
}

// A linear scan that returns the first row with the given stem, or null; padReadOrder uses it for
// each of its steps.
const PadRow* findPadRow (const juce::String& stem)
{
    for (const auto& row : padRows())
        if (row.stem == stem)
            return &row;

    return nullptr;
}

// The same lookup over the mapping rows; it gives null for any stem without a row, the path stem
// included.
const MappingRow* findMappingRow (const juce::String& stem)
{
    for (const auto& row : mappingRows())
        if (row.stem == stem)
            return &row;

    return nullptr;
}

// Adds the pad's index only for the two rows marked addsPadIndex: with the MIDI key row's default
// of 36, pad 0 gets 36 and pad 5 gets 41, and the voice group's default of 0 gives pad 5 group 5.
// Every other row returns its default unchanged.
float padParameterDefault (const PadRow& row, int pad) noexcept
{
    return row.parameter.parameterDefault + (row.defaultAddsPadIndex ? (float) pad : 0.0f);
}

// Checks seven orders in turn and stops at the first that fails, writing that order's name into
// problem; on success, problem is left as it was.
bool ordersArePermutations (juce::String& problem)
{
    // A generic lambda, so one predicate serves both pad and mapping rows.
    const auto all = [] (const auto&) { return true; };
    const auto snapshot = [] (const PadRow& row) { return row.inSnapshot; };

    // Counts the null entries, which stand for the path stem; only this order is checked for them.
    const auto pathEntries = std::count (mappingStemOrder().begin(), mappingStemOrder().end(), nullptr);

    // Pulls the row pointers out of the read steps so that the same permutation check applies to
    // them.
    std::vector<const PadRow*> padReadRows;
    for (const auto& step : padReadOrder())
        padReadRows.push_back (step.row);

    // Every pad order except the apply order is checked against all 32 rows, the apply order
    // against the 25 snapshot rows, and every mapping order against all 88 rows.
    if (! isPermutation (padRows(), padDocumentOrder(), all))           problem = "pad document order";
    else if (! isPermutation (padRows(), padReadRows, all))             problem = "pad read order";
    else if (! isPermutation (padRows(), padStemOrder(), all))          problem = "pad stem order";
    else if (! isPermutation (padRows(), padApplyOrder(), snapshot))    problem = "pad apply order";
    else if (! isPermutation (mappingRows(), mappingDocumentOrder(), all)) problem = "mapping document order";
    else if (! isPermutation (mappingRows(), mappingApplyOrder(), all))    problem = "mapping apply order";
    else if (! isPermutation (mappingRows(), mappingStemOrder(), all) || pathEntries != 1) problem = "mapping stem order";
    else return true;

    // Reached only through a failing branch, each of which has set problem.
    return false;
}
}
