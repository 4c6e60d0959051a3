#pragma once

#include <juce_core/juce_core.h>

/*  Identifiers of pad, mapping and voice-group parameters (and of the per-pad and
    per-mapping state properties), built from the stems of KivConstants.h:

        pad          stem + "pad" + NN                  volumepad05
        mapping      stem + "map" + PP + MM (pad first) loopstartmap0503
        voice group  stem + "voicegroupparam" + GG      robinvoicegroupparam07

    A number is written in decimal and padded with leading zeros to two characters
    (5 -> "05", -1 -> "-1", 100 -> "100"). Global parameters use the bare stem.

    The parsers look only at fixed positions from the end of the identifier (and, for
    voice groups, at the presence of the infix anywhere), because stored documents and
    host automation carry identifiers in exactly this shape. Numbers therefore survive
    a round trip only while their text has two characters. Since the valid numbers all
    have two characters, the stem of a parsed pad identifier is the identifier without
    its last 5 characters, that of a mapping identifier without its last 7.

    A parser that returns false leaves its output variables untouched; callers preset
    them and some test the outputs rather than the result.

    The parsers do not allocate, so the audio thread may use them; the builders
    allocate their result. */

juce::String makePadParameterId (const juce::String& stem, int pad);
juce::String makeMappingParameterId (const juce::String& stem, int pad, int mapping);
juce::String makeVoiceGroupParameterId (const juce::String& stem, int group);

bool parsePadParameterId (const juce::String& id, int& pad);
bool parseMappingParameterId (const juce::String& id, int& pad, int& mapping);
bool parseVoiceGroupParameterId (const juce::String& id, int& group);
