#pragma once

#include <juce_core/juce_core.h>

/*  The vocabulary of the kit document: the XML that is the plug-in state, every preset file and,
    cut down to one pad element, every pad file. Writer and reader both spell the document with
    these names, so stored kits and the code can never disagree about a tag.

    Version history that the reader still honours: from version 12 on, parameter attributes hold
    values in the parameter's own units (36.0 for note 36); older documents hold normalised
    values, and versions up to 11 need the conversions of KivFormatConversions. */
namespace KivKitDocumentFormat
{
    /** The version this program writes, on the root and on every pad element. */
    constexpr int currentVersion = 13;

    /** From this version on, parameter attributes hold values in the parameter's own units. */
    constexpr int firstVersionWithRealValues = 12;

    /** Most slice points read for one mapping: thousands of times what slicing a real sample
        gives, a bound on what a damaged document can make every later write carry. */
    constexpr int maxSlicePoints = 16384;

    namespace Tag
    {
        inline const juce::String root         { "kivbeat" };
        inline const juce::String pads         { "pads" };
        inline const juce::String pad          { "pad" };
        inline const juce::String mappings     { "mappings" };
        inline const juce::String mapping      { "mapping" };
        inline const juce::String slicePoints  { "slicepoints" };
        inline const juce::String slicePoint   { "point" };
        inline const juce::String splinePoints { "splinePoints" };
        inline const juce::String splinePoint  { "splinePoint" };
        inline const juce::String parametricEq { "parametriceq" };
        inline const juce::String eqBand       { "eq" };
        inline const juce::String midiMap      { "midimap" };
        inline const juce::String midiMapEntry { "map" };
    }

    namespace Attribute
    {
        inline const juce::String version        { "version" };
        inline const juce::String path           { "path" };
        inline const juce::String name           { "name" };
        inline const juce::String activeMappings { "activemappings" };
        inline const juce::String colour         { "colour" };

        /** The sample path relative to the user's sample directory: the path stem + "relative". */
        inline const juce::String pathRelative   { "pathrelative" };

        /** An older spelling of the mapping stem "tune", still found in old documents. */
        inline const juce::String legacyTunePrefix { "tuneIncDecComponent" };

        inline const juce::String slicePosition  { "value" };

        inline const juce::String isStartPoint       { "isStartPoint" };
        inline const juce::String isEndPoint         { "isEndPoint" };
        inline const juce::String centerPointX       { "centerPointX" };
        inline const juce::String centerPointY       { "centerPointY" };
        inline const juce::String controlPointLeftX  { "controlPointLeftX" };
        inline const juce::String controlPointLeftY  { "controlPointLeftY" };
        inline const juce::String controlPointRightX { "controlPointRightX" };
        inline const juce::String controlPointRightY { "controlPointRightY" };

        inline const juce::String visibleDecibelRange { "visibledecibelrange" };
        inline const juce::String bandType            { "type" };
        inline const juce::String bandQ               { "q" };
        inline const juce::String bandGain            { "gain" };
        inline const juce::String bandFrequency       { "frequency" };
        inline const juce::String bandSlope           { "dboctave" };
        inline const juce::String bandChannelMode     { "mode" };

        // The two band flags are stored under each other's names: "on" carries
        // EqSetting::enabled (the band is in use), "enabled" carries EqSetting::on. Documents
        // in circulation depend on it.
        inline const juce::String bandInUse           { "on" };
        inline const juce::String bandSwitchedOn      { "enabled" };

        inline const juce::String dynamicEnabled       { "DynamicEnabled" };
        inline const juce::String dynamicAutoThreshold { "DynamicAutoThreshold" };
        inline const juce::String dynamicSideChain     { "DynamicSideChain" };
        inline const juce::String dynamicRange         { "DynamicRange" };
        inline const juce::String dynamicThreshold     { "DynamicThreshold" };
        inline const juce::String dynamicAttack        { "DynamicAttack" };
        inline const juce::String dynamicRelease       { "DynamicRelease" };

        inline const juce::String controllerParameter { "param" };
        inline const juce::String controllerNumber    { "controllernumber" };
    }

    /** The 32 pad parameter stems in the order a pad element carries them. */
    const juce::StringArray& padParameterStems();

    /** The mapping parameter stems in the order a mapping element carries them; the
        modulation matrix comes last, its destinations before its intensities, which the reader
        of old documents relies on. */
    const juce::StringArray& mappingParameterStems();

    /** Number of MIDI controllers the "midimap" element can name. */
    constexpr int numControllers = 128;
}
