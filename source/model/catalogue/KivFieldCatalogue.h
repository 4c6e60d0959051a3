#pragma once

#include "model/catalogue/KivFieldRef.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

class KivMapping;
class KivPad;

/*  One row per pad field and per mapping field that mirrors a parameter: everything the
    parameter layouts, the parameter listeners, the snapshot applier, the kit document, the
    model's reset and copy and the tests need to know about it. A new setting is one row here
    and the code that uses its value.

    Parameter default and reset value are two columns on purpose: a parameter made fresh and a
    model field reset do not always agree (the pad's note defaults to its position in the grid
    but resets to 60; the compressor's parameters default to a usable setting but its fields
    reset to zero). An empty reset value means reset keeps the field.

    The orders the rest of the program relies on (what a host sees, what a document stores, what
    the applier writes) are lists of rows, each checked to hold every row it must exactly once. */
namespace KivFieldCatalogue
{
    enum class Kind { floating, integer, boolean };

    // Value-to-text forms; `library` leaves the parameter kind's own conversion in place. The
    // LFO rate and the matrix intensity depend on a neighbour parameter, so the mapping layout
    // makes them itself.
    enum class Text
    {
        library, squaredGainDecibel, bipolar, semitone, sampleRate, bitDepth, twoDecimal, timing,
        attack, release, ratio, threshold, knee, semitoneStep, fineTune, percent,
        signedSquareMillisecond, oneDecimalPercent, oneDecimal, wholeNumber, filterCutoff,
        highpassCutoff, lfoRate, square, switchNumber, holdTime, matrixIntensity
    };

    enum class Value
    {
        library, squaredGainDecibel, bipolar, semitone, sampleRate, bitDepth, timing, attack,
        release, ratio, threshold, knee, semitoneStep, fineTune, percentParse,
        signedSquareMillisecond, cutoffFrequency, holdTime, matrixIntensity
    };

    /** What a host sees of the parameter behind a row. */
    struct ParameterShape
    {
        const char* hostName;   // trailing blanks belong to the names hosts have stored
        Kind kind;
        float minimum, maximum, interval;
        float parameterDefault;
        Text text;
        Value value;
        bool automatable;
    };

    /** Which of a pad copy's steps takes the field over. */
    enum class PadCopy
    {
        sound,     // copyFrom: the pad's sound goes with a copied pad
        routing,   // only a copy constructed from the pad: identity and routing stay put otherwise
        never      // the lock stays with the pad it was set on
    };

    /** What else a mapping parameter's change sets off, beyond storing into the field. */
    enum class FollowUp
    {
        none,
        fixPositions,   // a sample-window position: put the window back in order
        reloadSample,   // shapes the offline stretch: read the sample again
        latency         // the plug-in's latency depends on it: the audio thread rescans
    };

    struct PadRow
    {
        const juce::String& stem;
        ParameterShape parameter;
        bool defaultAddsPadIndex;   // the parameter's default is parameterDefault + the pad's index
        std::optional<float> resetValue;
        KivFieldRef (*field) (KivPad&);
        KivFieldConversion conversion;
        PadCopy copy;
        bool inSnapshot;            // the snapshot applier writes it to the live pad's parameter
    };

    struct MappingRow
    {
        const juce::String& stem;
        ParameterShape parameter;
        std::optional<float> resetValue;
        KivFieldRef (*field) (KivMapping&);
        KivFieldConversion conversion;
        FollowUp followUp;
    };

    /** The 32 pad rows, in the order of the host's pad parameter group. */
    const std::vector<PadRow>& padRows();

    /** The mapping rows (88 today) in the order of a mapping's parameter group: the 64 named ones, then
        per matrix slot its intensity, inverse flag, source and destination. */
    const std::vector<MappingRow>& mappingRows();

    /** The pad parameters in the order a pad element of the kit document stores them. */
    const std::vector<const PadRow*>& padDocumentOrder();

    /** The pad parameters in the order of the stored stem list (all 32). */
    const std::vector<const PadRow*>& padStemOrder();

    /** The pad parameters a snapshot carries, in the order the applier writes them. */
    const std::vector<const PadRow*>& padApplyOrder();

    /** How the reader of a kit document treats a pad parameter. */
    enum class PadRead
    {
        always,         // read from the element
        routing,        // read only when the caller reads routing (a whole kit, not a pasted pad)
        noteUnlessLocked,   // routing, and kept while the note mapping is locked; a missing or
                            // negative value gives the pad its default note
        outputUnlessLocked, // routing, and kept while the outputs are locked
        unlocked        // never read: a kit always arrives unlocked
    };

    struct PadReadStep
    {
        const PadRow* row;
        PadRead rule;
    };

    /** The pad parameters in the order the document reader sets them, each with its rule (all 32). */
    const std::vector<PadReadStep>& padReadOrder();

    /** The mapping parameters in the order a mapping element of the kit document stores them. */
    const std::vector<const MappingRow*>& mappingDocumentOrder();

    /** The mapping parameters in the order the applier writes them. */
    const std::vector<const MappingRow*>& mappingApplyOrder();

    /** The mapping stems in the order of the stored stem list; a null entry stands for "path",
        the sample-path property that has no row. */
    const std::vector<const MappingRow*>& mappingStemOrder();

    /** The row of that stem, or nullptr. */
    const PadRow* findPadRow (const juce::String& stem);
    const MappingRow* findMappingRow (const juce::String& stem);

    /** The parameter default for the pad at that index. */
    float padParameterDefault (const PadRow& row, int pad) noexcept;

    /** True when every order holds the rows it must, each exactly once; otherwise the text
        names the first order that does not. */
    bool ordersArePermutations (juce::String& problem);
}
