/*
 * Supplies the modulation matrix's source and destination item texts as two lists. Each list is
 * built once into a function-local static and returned by reference, so every caller shares the
 * same arrays.
 */
#include "editor/eqmod/KivModulationTexts.h"

namespace KivModulationTexts
{
    const juce::StringArray& sources()
    {
        // Built by an immediately called lambda: the 14 fixed texts come first, then P 1 at index
        // 14 through P 12 at index 25, giving 26 entries.
        static const juce::StringArray list = []
        {
            juce::StringArray texts { " ", "Velocity", "Pitchbend", "LFO Unipolar", "LFO Bipolar",
                                      "Mod Env Unipolar", "Mod Env Bipolar", "ENV 1", "ENV 2",
                                      "Random Unipolar", "Random Bipolar", "Alternate", "Constant",
                                      "Noise Bipolar" };
            // The twelve performance values P 1 .. P 12 (the last six swing both ways).
            for (int i = 1; i <= 12; ++i)
                texts.add ("P " + juce::String (i));
            return texts;
        }();
        return list;
    }

    const juce::StringArray& destinations()
    {
        static const juce::StringArray list { " ", "Volume", "Pan", "Tune", "Cutoff", "Resonance", "Delay",
                                              "SampleStart", "LoopStart", "LFO Rate", "AMP Attack",
                                              "AMP Decay", "SampleEnd", "LoopEnd" };
        return list;
    }
}
