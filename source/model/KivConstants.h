#pragma once

#include <juce_core/juce_core.h>

#include <array>

/*  The shared vocabulary of KIV-Beat: every text that more than one part of the
    program must spell identically. Nothing here changes at run time.

    Where to find what (all inside namespace KivConstants):

      MappingStem::     stems of the per-mapping parameters (and "path", the stem of
                        the per-mapping sample-path property); list: mappingStems()
      PadStem::         stems of the per-pad parameters; list: padStems()
      GlobalStem::      stems of the global parameters, the two voice-group stems
                        ("robin", "voices") and the two preset-step stems
                        ("presetup", "presetdown"); list: globalStems()
      StateProperty::   stems of the two state properties of the host tree
      Message::         action-message texts sent through action broadcasters
      SettingsKey::     keys of user settings (the store itself owns "scale" and
                        "specialPresetsDirectory", see KivPropertiesBase)
      FilePattern::     wildcard patterns of sample and kit files, and the preset
                        file extension presetExtension ("kivbeat", without dot)
      PresetMetadata::  attribute names of a preset file's root element
      SfzHeader::       SFZ section headers; list: sfzHeaders()
      Editor::          the editor's typeface name and mapping-entry component name
      noteNames()       204 note names "C-5" .. "B11"

    Parameter identifiers are never stored here: they are built from the stems by
    the functions of KivParamIds.h.

    "volume", "pan" and "robin" appear in several groups with the same text; they are
    separate constants, and each user takes the one of its own group. Note also the
    spellings the stored documents rely on: "_phase" (mapping) against "phase" (pad),
    "reversenabled" and "normalizesample".

    The single texts are C++17 inline variables: one object per program, initialised
    before any static initialiser of a file that includes this header. The lists are
    built on first use, so they are safe to call from any static initialiser too. */
namespace KivConstants
{
namespace MappingStem
{
    inline const juce::String volume            { "volume" };
    inline const juce::String pan               { "pan" };
    inline const juce::String tune              { "tune" };
    inline const juce::String fineTune          { "finetune" };
    inline const juce::String phase             { "_phase" };
    inline const juce::String channelSwitch     { "channelswitch" };
    inline const juce::String mono              { "mono" };
    inline const juce::String outputMode        { "outputmode" };
    inline const juce::String velocityIntensity { "velocityintensity" };
    inline const juce::String delay             { "delay" };
    inline const juce::String loopFade          { "loopfade" };
    inline const juce::String bpm               { "bpm" };
    inline const juce::String stretchEnabled    { "stretchenabled" };
    inline const juce::String stretchMode       { "stretchmode" };
    inline const juce::String stretchGrainSize  { "stretchgrainsize" };
    inline const juce::String offlinePitch      { "offlinepitch" };
    inline const juce::String preserveFormant   { "preserveformant" };
    inline const juce::String reverseEnabled    { "reversenabled" };
    inline const juce::String loopEnabled       { "loopenabled" };
    inline const juce::String loopMode          { "loopmode" };
    inline const juce::String normalizeSample   { "normalizesample" };
    inline const juce::String stretchFixFactor  { "stretchfixfactor" };
    inline const juce::String stretchFixEnabled { "stretchfixenabled" };
    inline const juce::String filterType        { "filtertype" };
    inline const juce::String filterCutoff      { "filtercutoff" };
    inline const juce::String filterResonance   { "filterresonance" };
    inline const juce::String filterDrive       { "filterdrive" };
    inline const juce::String highpassCutoff    { "highpasscutoff" };
    inline const juce::String lfoWaveform       { "lfowaveform" };
    inline const juce::String lfoRate           { "lforate" };
    inline const juce::String lfoPhase          { "lfophase" };
    inline const juce::String lfoDelay          { "lfodelay" };
    inline const juce::String lfoSync           { "lfosync" };
    inline const juce::String lfoTrigger        { "lfotrigger" };

    /** Modulation-matrix stems, indexed by slot 0..5. */
    inline const std::array<juce::String, 6> matrixSource      { "matrix0source", "matrix1source", "matrix2source",
                                                                 "matrix3source", "matrix4source", "matrix5source" };
    inline const std::array<juce::String, 6> matrixDestination { "matrix0destination", "matrix1destination", "matrix2destination",
                                                                 "matrix3destination", "matrix4destination", "matrix5destination" };
    inline const std::array<juce::String, 6> matrixIntensity   { "matrix0intensity", "matrix1intensity", "matrix2intensity",
                                                                 "matrix3intensity", "matrix4intensity", "matrix5intensity" };
    inline const std::array<juce::String, 6> matrixInverse     { "matrix0inverse", "matrix1inverse", "matrix2inverse",
                                                                 "matrix3inverse", "matrix4inverse", "matrix5inverse" };

    /** Not a parameter: the stem of the per-mapping sample-path state property. */
    inline const juce::String path              { "path" };

    inline const juce::String start             { "start" };
    inline const juce::String end               { "end" };
    inline const juce::String fadeIn            { "fadein" };
    inline const juce::String fadeOut           { "fadeout" };
    inline const juce::String loopStart         { "loopstart" };
    inline const juce::String loopEnd           { "loopend" };
    inline const juce::String velocityStart     { "velocitystart" };
    inline const juce::String velocityEnd       { "velocityend" };
    inline const juce::String truncateStart     { "truncatestart" };
    inline const juce::String truncateEnd       { "truncateend" };
    inline const juce::String solo              { "solo" };
    inline const juce::String mute              { "mute" };
    inline const juce::String ampShape          { "ampshape" };
    inline const juce::String ampAttack         { "ampattack" };
    inline const juce::String ampHold           { "amphold" };
    inline const juce::String ampDecay          { "ampdecay" };
    inline const juce::String ampSustain        { "ampsustain" };
    inline const juce::String ampRelease        { "amprelease" };
    inline const juce::String env1Shape         { "env1shape" };
    inline const juce::String env1Attack        { "env1attack" };
    inline const juce::String env1Hold          { "env1hold" };
    inline const juce::String env1Decay         { "env1decay" };
    inline const juce::String env1Sustain       { "env1sustain" };
    inline const juce::String env1Release       { "env1release" };
    inline const juce::String env2Shape         { "env2shape" };
    inline const juce::String env2Attack        { "env2attack" };
    inline const juce::String env2Hold          { "env2hold" };
    inline const juce::String env2Decay         { "env2decay" };
    inline const juce::String env2Sustain       { "env2sustain" };
    inline const juce::String env2Release       { "env2release" };
}

namespace PadStem
{
    inline const juce::String output              { "output" };
    inline const juce::String midiKey             { "midikey" };
    inline const juce::String voiceGroup          { "voicegroup" };
    inline const juce::String voiceGroupChoke     { "voicegroupchoke" };
    inline const juce::String volume              { "volume" };
    inline const juce::String pan                 { "pan" };
    inline const juce::String pitch               { "pitch" };
    inline const juce::String oneShot             { "oneshot" };
    inline const juce::String velocityCurve       { "velocitycurve" };
    inline const juce::String phase               { "phase" };
    inline const juce::String padMute             { "padmute" };
    inline const juce::String padSolo             { "padsolo" };
    inline const juce::String lockEnabled         { "lockenabled" };
    inline const juce::String sampleRateEnabled   { "samplerateenabled" };
    inline const juce::String sampleRate          { "samplerate" };
    inline const juce::String bitEnabled          { "bitenabled" };
    inline const juce::String companding          { "companding" };
    inline const juce::String bit                 { "bit" };
    inline const juce::String hardClip            { "hardclip" };
    inline const juce::String saturation          { "saturation" };
    inline const juce::String jitter              { "jitter" };
    inline const juce::String hiss                { "hiss" };
    inline const juce::String compressorAttack    { "compressorattack" };
    inline const juce::String compressorRelease   { "compressorrelease" };
    inline const juce::String compressorRatio     { "compressorratio" };
    inline const juce::String compressorThreshold { "compressorthreshold" };
    inline const juce::String compressorKnee      { "compressorknee" };
    inline const juce::String compressorEnabled   { "compressorenabled" };
    inline const juce::String timing              { "timing" };
    inline const juce::String analog              { "analog" };
    inline const juce::String robin               { "robin" };
    inline const juce::String fadeOutTime         { "fadeouttime" };
}

namespace GlobalStem
{
    inline const juce::String volume           { "volume" };
    inline const juce::String numberOfPadsMode { "numberofpadsmode" };

    /** Voice-group stems: used with makeVoiceGroupParameterId. */
    inline const juce::String robin            { "robin" };
    inline const juce::String voices           { "voices" };

    /** The 12 performance controls, indexed 0..11. */
    inline const std::array<juce::String, 12> performance { "performance00", "performance01", "performance02",
                                                            "performance03", "performance04", "performance05",
                                                            "performance06", "performance07", "performance08",
                                                            "performance09", "performance10", "performance11" };

    inline const juce::String panelMode        { "panelmode" };

    /** Preset stepping: these two live in the mapping tree, not the host tree. */
    inline const juce::String presetUp         { "presetup" };
    inline const juce::String presetDown       { "presetdown" };

    inline const juce::String midiLearn        { "midilearn" };
    inline const juce::String midiClear        { "midiclear" };
    inline const juce::String midiClock        { "midiclock" };
}

namespace StateProperty
{
    /** Per-pad snapshot property; full name built like a pad parameter identifier. */
    inline const juce::String padState { "padstate" };

    /** Per-mapping sample path; full name built like a mapping parameter identifier. */
    inline const juce::String& samplePath = MappingStem::path;
}

namespace Message
{
    inline const juce::String loading                { "Loading!" };
    inline const juce::String loadSample             { "Load Sample!" };
    inline const juce::String presetChanged          { "PresetChanged" };
    inline const juce::String numberOfPadsChanged    { "NumberOfPadsChanged Message" };
    inline const juce::String padCleared             { "Pad Cleared" };
    inline const juce::String colourChanged          { "ColourChanged" };
    inline const juce::String selectionChanged       { "selection changed" };
    inline const juce::String midiNoteChanged        { "MIDI note changed" };
    inline const juce::String disablePreview         { "DisablePreview" };
    inline const juce::String padCopied              { "Pad Copied" };
    inline const juce::String fixedStartEndPositions { "Fixed start / end positions" };
    inline const juce::String padNamesChanged        { "pad names changed!" };
    inline const juce::String padNameChanged         { "pad name changed" };
    inline const juce::String undo                   { "undo" };
    inline const juce::String redo                   { "redo" };
    // A notice for an alert waits for the editor (KivCore::takePendingAlerts): a problem reported
    // (refused or damaged input) or missing samples after a restore.
    inline const juce::String alertWaiting           { "Alert waiting" };
}

namespace SettingsKey
{
    inline const juce::String octave             { "octave" };
    inline const juce::String sampleDirectory    { "sampledirectory" };
    inline const juce::String browserScale       { "BrowserScale" };
    inline const juce::String currentKitsPath    { "currentkitspath" };
    inline const juce::String currentSamplesPath { "currentsamplespath" };
    inline const juce::String auditionEnabled    { "auditionenabled" };
    inline const juce::String previewVolume      { "previewvolumeproperty" };
    inline const juce::String showBrowser        { "showbrowser" };
    inline const juce::String currentPadPath     { "currentpadpath" };
}

namespace FilePattern
{
    inline const juce::String samples { "*.wav;*.aiff;*.aif;*.mp3;*.ogg;*.flac;*.m4a;*.kivwav;*.caf" };
    inline const juce::String kits    { "*.kivbeat;*.sfz;*.kivbeatpad" };

    /** The product identifier, used as the preset file extension (no dot). */
    inline const juce::String presetExtension { "kivbeat" };
}

namespace PresetMetadata
{
    inline const juce::String author      { "author" };
    inline const juce::String soundBank   { "soundbank" };
    inline const juce::String tags        { "tags" };
    inline const juce::String description { "description" };
}

namespace SfzHeader
{
    inline const juce::String global  { "<global>" };
    inline const juce::String control { "<control>" };
    inline const juce::String group   { "<group>" };
    inline const juce::String region  { "<region>" };
}

namespace Editor
{
    inline const juce::String typefaceName         { "default" };
    inline const juce::String mappingComponentName { "KivMappingEditorMappingComponent" };
}

/** All 89 mapping stems in their fixed order; "path" is the 59th (index 58). */
const juce::StringArray& mappingStems();

/** Index of "path" in mappingStems(). */
constexpr int mappingPathStemIndex = 58;

/** All 32 pad stems in their fixed order. */
const juce::StringArray& padStems();

/** All 22 global, voice-group and preset-step stems in their fixed order. */
const juce::StringArray& globalStems();

/** "<global>", "<control>", "<group>", "<region>". */
const juce::StringArray& sfzHeaders();

/** 204 names, one per semitone over octaves -5 to 11: entry 12 * (octave + 5) + semitone,
    sharps only ("C-5", "C#-5", ... "C0" at 60, ... "B11" at 203). */
const juce::StringArray& noteNames();

constexpr int numNoteNames = 204;
}
