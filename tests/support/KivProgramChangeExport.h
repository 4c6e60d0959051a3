#pragma once

// An offline export with a program change, as a host renders one: a note on 36 at the start, and
// in the third block, at one sample, program 1 with a note on 36 at the same sample. The kits of
// the tests differ by the sign of the sample they play there.

#include "support/KivCoreRig.h"

#include <cstring>
#include <vector>

namespace KivProgramChangeExport
{
    constexpr int blocksRendered = 8;
    constexpr int changeBlock = 2;
    constexpr int changeOffset = 100;
    constexpr int changeSample = changeBlock * KivCoreRig::blockSize + changeOffset;

    // The left output of every block, rendered on the calling thread.
    inline std::vector<float> render (KivCoreRig& rig)
    {
        std::vector<float> left;

        for (int b = 0; b < blocksRendered; ++b)
        {
            juce::MidiBuffer midi;

            if (b == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 0);

            if (b == changeBlock)
            {
                midi.addEvent (juce::MidiMessage::programChange (1, 1), changeOffset);
                midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), changeOffset);
            }

            const auto block = rig.render (midi);
            left.insert (left.end(), block.getReadPointer (0), block.getReadPointer (0) + block.getNumSamples());
        }

        return left;
    }

    // Every export of one test must give the same audio: the first is kept, the later ones are
    // compared with it byte for byte.
    inline void expectSameAsFirst (std::vector<float>& first, const std::vector<float>& left)
    {
        if (first.empty())
            first = left;
        else
            EXPECT_EQ (std::memcmp (left.data(), first.data(), left.size() * sizeof (float)), 0) << "byte for byte";
    }
}
