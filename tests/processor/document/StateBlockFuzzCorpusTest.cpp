// Runs what the fuzz entry of the plug-in state reader runs over a small corpus made here, so that
// the path the fuzzer explores runs in every test run too: a complete state, the same cut short at
// every interesting length, and copies with single bits flipped in the frame and in the text. The
// entry itself is not linked here: every fuzz entry has the same name, and the tests hold several.

#include "../fuzz/StateBlockFuzzKit.h"

#include "processor/KivPropertiesBase.h"
#include "processor/document/KivKitDocumentWriter.h"
#include "processor/document/KivStateBlock.h"
#include "support/KitModelFixture.h"

#include <gtest/gtest.h>

namespace
{
    // A state with something in every part of the document: parameters off their defaults, a
    // named and coloured pad with samples, slices and an EQ band, and bound controllers.
    juce::MemoryBlock makeValidState()
    {
        KitModel kit;
        kit.params.presetName = "Seed";
        kit.setPadValue ("volume", 3, 0.25f);
        kit.setPadValue ("midikey", 3, 70.0f);
        kit.setMappingValue ("bpm", 3, 1, 140.0f);
        kit.params.getParameter ("robinvoicegroupparam07")->setValueNotifyingHost (1.0f);

        auto& pad = kit.sampler.getPad (3);
        pad.name = "seed <pad>";
        pad.numMappings = 2;
        kit.params.setSamplePath (3, 0, "/nowhere/kick.wav", false, false, false, false);
        kit.params.setSamplePath (3, 1, "C:\\Windows\\snare.wav", false, false, false, false);

        auto& mapping = kit.sampler.getMapping (3, 0);
        mapping.slicePoints.addArray ({ 0.25f, 0.5f });
        mapping.eqBands.getReference (0).setEnabled (true);

        juce::StringArray controllers;
        controllers.add ("volume");
        controllers.add ("filtercutoffmap0300");

        const KivPropertiesBase settings { juce::File() };
        juce::MemoryBlock block;
        KivKitDocumentWriter (kit.params, kit.sampler, settings).writeState (block, controllers);
        return block;
    }

    juce::MemoryBlock firstBytes (const juce::MemoryBlock& block, size_t size)
    {
        return { block.getData(), juce::jmin (size, block.getSize()) };
    }

    juce::MemoryBlock withBitFlipped (const juce::MemoryBlock& block, size_t byte, int bit)
    {
        auto copy = block;
        copy[byte] = (char) (copy[byte] ^ (1 << bit));
        return copy;
    }

    std::vector<juce::MemoryBlock> makeCorpus (const juce::MemoryBlock& valid)
    {
        std::vector<juce::MemoryBlock> corpus { valid, juce::MemoryBlock() };

        for (const auto size : { (size_t) 1, (size_t) 8, (size_t) 9, (size_t) 64, valid.getSize() / 2, valid.getSize() - 1 })
            corpus.push_back (firstBytes (valid, size));

        // The magic, the length (its low byte and its high byte) and the closing zero.
        for (const auto byte : { (size_t) 0, (size_t) 4, (size_t) 7, valid.getSize() - 1 })
            corpus.push_back (withBitFlipped (valid, byte, 3));

        juce::Random random (31337);

        for (int i = 0; i < 8; ++i)
            corpus.push_back (withBitFlipped (valid, 8 + (size_t) random.nextInt ((int) valid.getSize() - 9), random.nextInt (8)));

        corpus.push_back (valid);
        return corpus;
    }

    int feed (const juce::MemoryBlock& block)
    {
        return StateBlockFuzzing::readInput (static_cast<const uint8_t*> (block.getData()), block.getSize());
    }

    class StateBlockFuzzCorpus : public ::testing::Test
    {
    protected:
        static void TearDownTestSuite() { StateBlockFuzzing::releaseKit(); }
    };

    TEST_F (StateBlockFuzzCorpus, EverySeedIsReadWithoutAFault)
    {
        const auto valid = makeValidState();
        ASSERT_NE (KivStateBlock::read (valid.getData(), valid.getSize()), nullptr);

        const auto corpus = makeCorpus (valid);

        // The seeds are what they claim to be: a frame cut inside its text is refused; one without
        // only its closing zero (8 + n bytes) is whole.
        EXPECT_EQ (KivStateBlock::read (corpus[4].getData(), corpus[4].getSize()), nullptr);
        EXPECT_NE (KivStateBlock::read (corpus[7].getData(), corpus[7].getSize()), nullptr);

        for (size_t i = 0; i < corpus.size(); ++i)
        {
            SCOPED_TRACE ("seed " + std::to_string (i));
            EXPECT_EQ (feed (corpus[i]), 0);
        }
    }
}
