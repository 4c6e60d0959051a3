#include "support/ActionMessageLog.h"
#include "support/KivBuiltPaths.h"
#include "support/KivCoreRig.h"

#include <juce_cryptography/juce_cryptography.h>

// What a host has stored must keep meaning the same: a state saved by an earlier build (a kit with
// changed global, voice-group, pad and mapping settings and a second mapping; no sample paths,
// whose relative form follows the home folder)
// loads and is written back byte for byte, and the parameters both trees show (count, order,
// identifiers, names, defaults, values and their texts) are the ones that build showed.
namespace
{
    juce::MemoryBlock savedStateFixture()
    {
        const auto file = juce::File (KivBuiltPaths::fixturesDir()).getChildFile ("SavedKitState.bin.gz");
        juce::FileInputStream compressed (file);
        juce::GZIPDecompressorInputStream state (&compressed, false, juce::GZIPDecompressorInputStream::gzipFormat);
        juce::MemoryBlock block;
        state.readIntoMemoryBlock (block);
        return block;
    }

    juce::MemoryBlock stateOf (KivCore& core)
    {
        juce::MemoryBlock block;
        core.getStateInformation (block);
        return block;
    }

    // One line per parameter: the host's list in its order, then the mapping tree's.
    juce::String describeParameters (KivCore& core)
    {
        juce::MemoryOutputStream text;
        juce::Array<juce::AudioProcessorParameter*> all (core.getParameters());
        const auto& created = core.getParams().createdParameters;

        for (int i = all.size(); i < created.size(); ++i)
            all.add (created[i]);

        for (auto* p : all)
        {
            auto* r = dynamic_cast<juce::RangedAudioParameter*> (p);
            text << r->paramID << "|" << r->getName (1000) << "|" << r->getLabel() << "|" << juce::String (r->getDefaultValue(), 7)
                 << "|" << juce::String (r->getValue(), 7) << "|" << r->getText (r->getValue(), 1000) << "|" << r->getNumSteps()
                 << "|" << (int) r->isAutomatable() << (int) r->isBoolean() << (int) r->isDiscrete() << "\n";
        }

        return text.toString();
    }
}

TEST (KivSavedStateFixture, AStateSavedByAnEarlierBuildLoadsToTheSameBytes)
{
    const auto saved = savedStateFixture();
    ASSERT_EQ (saved.getSize(), 440591u);

    KivCoreRig rig;
    rig.core->setStateInformation (saved.getData(), (int) saved.getSize());

    // The pads are read one per turn of the message loop.
    EXPECT_TRUE (ActionMessageLog::runUntil ([&] { return stateOf (*rig.core) == saved; }));
}

TEST (KivSavedStateFixture, TheParametersAreTheOnesAnEarlierBuildShowed)
{
    KivCoreRig rig;
    const auto text = describeParameters (*rig.core);

    EXPECT_EQ (rig.core->getParameters().size(), 2194);
    EXPECT_EQ (rig.core->getParams().createdParameters.size(), 47252);
    EXPECT_EQ (juce::SHA256 (text.toUTF8()).toHexString(), "4082f7ebd23e67c318f78f227e2630844829451ddf8c19b0ae555e8a94feeec4");
}
