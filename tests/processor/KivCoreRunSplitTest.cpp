// The block is rendered voice by voice over the runs between events; a block of one sample is one
// run of one sample, which is the sample-by-sample walk. The same kit and notes rendered in blocks
// of 256 and of 1 sample must give the same bits: hand-over fades that start notes of different
// voices in the middle of a run, chokes, round robin over mappings and the alternating sign that
// notes of one pad share all depend on the order in which voices start their notes.
#include "support/KivCoreRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    std::vector<float> decayingTone (int length, float frequency)
    {
        std::vector<float> frames ((size_t) length);
        for (int i = 0; i < length; ++i)
            frames[(size_t) i] = 0.7f * std::exp (-(float) i / 4000.0f) * std::sin ((float) i * frequency);
        return frames;
    }

    void buildKit (KivCoreRig& rig)
    {
        // Pad 0 (note 36, voice group 0, which keeps two voices) plays its two mappings in turn:
        // every further note steals the older voice, which fades its note out over 3 ms before
        // the new one starts. Two notes close together start two voices of the pad within one
        // run, in the opposite order to the voice list; which mapping each plays, and the sign
        // the pad alternates, follow the order of their starts.
        rig.loadSample (0, 0, rig.writeSample ("a", decayingTone (20000, 0.03f)));
        rig.core->getSampler().addMapping (0);
        rig.loadSample (0, 1, rig.writeSample ("b", decayingTone (15000, 0.051f)));
        rig.setParameter ("voicesvoicegroupparam00", 1.0f);
        rig.setParameter ("fadeouttimepad00", 3.0f);
        rig.setParameter ("robinpad00", 1.0f);

        // Pad 1 (note 37) in the same group takes part in the stealing, with a longer fade.
        rig.loadSample (1, 0, rig.writeSample ("c", decayingTone (18000, 0.013f)));
        rig.setParameter ("fadeouttimepad01", 5.0f);

        // Pad 2 (note 38, group 1) chokes the other pads of its group: pad 3 (note 39).
        rig.loadSample (2, 0, rig.writeSample ("d", decayingTone (9000, 0.08f)));
        rig.loadSample (3, 0, rig.writeSample ("e", decayingTone (30000, 0.02f)));
        rig.setParameter ("voicegrouppad02", 1.0f);
        rig.setParameter ("voicegrouppad03", 1.0f);
        rig.setParameter ("voicegroupchokepad02", 1.0f);
        rig.setParameter ("fadeouttimepad03", 4.0f);
    }

    struct Hit
    {
        int at, note, velocity;
    };

    const Hit hits[] { { 10, 36, 120 }, { 40, 36, 127 }, { 300, 39, 100 }, { 333, 36, 90 }, { 340, 36, 70 },
                       { 700, 38, 127 }, { 701, 39, 80 }, { 1000, 36, 110 }, { 1003, 37, 60 }, { 1010, 36, 100 },
                       { 1290, 39, 127 }, { 1500, 38, 50 }, { 1777, 36, 127 }, { 1781, 36, 127 }, { 2100, 37, 127 },
                       { 2101, 39, 30 } };

    constexpr int renderLength = 4096;

    std::vector<float> render (int blockSize)
    {
        KivCoreRig rig;
        buildKit (rig);
        rig.prepare (KivCoreRig::sampleRate, blockSize);

        std::vector<float> out;
        out.reserve (2 * renderLength);

        for (int start = 0; start < renderLength; start += blockSize)
        {
            juce::MidiBuffer midi;
            for (const auto& hit : hits)
                if (hit.at >= start && hit.at < start + blockSize)
                    midi.addEvent (juce::MidiMessage::noteOn (1, hit.note, (juce::uint8) hit.velocity), hit.at - start);

            const auto block = rig.render (midi, blockSize);
            for (int i = 0; i < blockSize; ++i)
            {
                out.push_back (block.getSample (0, i));
                out.push_back (block.getSample (1, i));
            }
        }

        return out;
    }
}

TEST (KivCoreRunSplit, BlocksOfOneSampleAndWholeBlocksGiveTheSameBits)
{
    const auto whole = render (256);
    const auto single = render (1);
    ASSERT_EQ (whole.size(), single.size());

    int firstDifference = -1;
    for (size_t i = 0; i < whole.size() && firstDifference < 0; ++i)
        if (whole[i] != single[i])
            firstDifference = (int) i / 2;

    EXPECT_EQ (firstDifference, -1) << "first differing sample";

    float peak = 0.0f;
    for (float v : whole)
        peak = std::max (peak, std::abs (v));
    EXPECT_GT (peak, 0.1f) << "the kit sounds";
}
