#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/*  Reads the small part of SFZ text that the importer understands, without touching the kit or
    the file system: it cleans the text and cuts it into header segments, and turns each segment
    into what it asks for. SfzImporter applies the results one segment per message-loop turn.

    Recognised headers are "<global>", "<control>", "<group>" and "<region>" (exact case when the
    text is cut); everything else, headers and opcodes alike, is ignored without a message.
    Numbers are read leniently (a text that is no number reads as 0) and held to ranges the kit
    can express, so no input can make a value overflow or reach the parameters unbounded.

    Pure functions on their arguments; any thread. */
class SfzParser
{
public:
    /** What a region inherits from the segments before it. */
    struct PreDefinedValues
    {
        juce::String defaultPath;   // from the last "<control>", separators of this platform
        int lovel = 0;              // from the last "<group>"
        int hivel = 127;
    };

    /** One "<region>" as the importer needs it. */
    struct Region
    {
        int key = -1;                            // 0..127, or -1 when the region names no usable key
        juce::String samplePath;                 // default path + "sample", relative to the SFZ folder
        std::optional<double> tuneCents;         // held to what "tune" and "finetune" can hold together
        double volumeDecibels = 0.0;
        double pan = 0.0;                        // -100..100
        std::optional<juce::int64> loopStart;    // frames, as written (may be negative)
        std::optional<juce::int64> loopEnd;
        juce::String loopMode;                   // as written, empty when absent
        std::optional<juce::int64> offset;
        std::optional<juce::int64> end;
        int lovel = 0;                           // the group's bounds unless the region has its own
        int hivel = 127;
    };

    /** Largest shift in cents that whole semitones ("tune", +-48) and the fine tune (+-50 cents)
        can express between them. */
    static constexpr double maxTuneCents = 4850.0;

    /** A shift in cents as whole semitones (-48..48) and the rest (-50..50 cents). */
    struct TuneSplit
    {
        int semitones = 0;
        double cents = 0.0;
    };

    /** File bytes as text: UTF-16 after its byte-order mark, UTF-8 when the bytes are valid
        UTF-8, else one character per byte (older SFZ files are often Latin-1). Apart from UTF-16,
        reading stops at a zero byte. */
    static juce::String decodeText (const void* data, size_t numBytes);

    /** UTF-16 text that starts with its byte-order mark; unpaired surrogates become U+FFFD. */
    static juce::String decodeUtf16 (const char* bytes, size_t numBytes);

    /** Removes line comments, joins the lines and cuts the text into segments, each beginning
        with one of the four recognised headers and running up to the next "<". Text before the
        first header and segments of other headers are dropped. */
    static juce::StringArray cutIntoSegments (const juce::String& sfzText);

    /** Removes every "//" up to the end of its line (the line end stays). */
    static juce::String removeComments (const juce::String& text);

    /** The value of an opcode in a segment, or empty. The name matches without regard to case,
        only at the start of the text or after a blank (so "lokey=" never answers "key="). A value
        runs to the last blank before the next "=", so it may hold blanks ("sample=My Kick.wav
        lokey=36" gives "My Kick.wav"); it stops at a "<" and is trimmed. */
    static juce::String getOpcodeValue (const juce::String& text, const juce::String& opcode);

    /** The MIDI note of a key text: a note name of the product's table ("c1" is 36, "C3" is 60,
        sharps only, any case), else the number; -1 outside 0..127. */
    static int noteForKey (const juce::String& keyText);

    /** Reads one segment. "<control>" and "<group>" update the inherited values; a "<region>"
        yields its region. Header tests ignore case here. Nothing for other segments. */
    static std::optional<Region> readSegment (const juce::String& segment, PreDefinedValues& values);

    /** Splits a shift in cents (held to maxTuneCents) so that the rest never exceeds half a
        semitone: +50 cents stays 0 semitones and +50 cents, +51 becomes 1 semitone and -49 cents. */
    static TuneSplit splitTune (double cents);

    /** Leading integer of a text (optional sign, digits), 0 when there is none; held to
        +-2^40 so that absurd digit strings neither overflow nor look plausible. */
    static juce::int64 readInteger (const juce::String& text);

private:
    static void readControl (const juce::String& segment, PreDefinedValues& values);
    static void readGroup (const juce::String& segment, PreDefinedValues& values);
    static Region readRegion (const juce::String& text, const PreDefinedValues& values);

    static std::optional<juce::int64> integerOpcode (const juce::String& text, const juce::String& opcode);
    static std::optional<double> numberOpcode (const juce::String& text, const juce::String& opcode);
    static int velocityOf (juce::int64 value);
};
