#pragma once

#include "model/KivKitShape.h"

// What the processor puts together for saving and restoring its state: both parameter trees, the
// sampler with its loading threads, the engine listening to both, the state lock, the preset
// loader, the kit document reader and writer. Alerts about missing samples are recorded instead of
// shown. Building it takes a few seconds, so a suite shares one and resets it between tests.

#include "engine/Engine.h"
#include "model/KivConstants.h"
#include "model/KivPad.h"
#include "model/KivSampler.h"
#include "model/params/AudioProcessorDummy.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"
#include "processor/KivPropertiesBase.h"
#include "processor/document/KivKitDocumentReader.h"
#include "processor/document/KivKitDocumentWriter.h"
#include "processor/document/KivPresetLoader.h"
#include "processor/document/KivStateBlock.h"
#include "support/ActionMessageLog.h"
#include "support/FakePresetProcessor.h"
#include "support/RecordingKivProcessor.h"

#include <gtest/gtest.h>

class KivStateRig
{
public:
    AudioProcessorDummy host;
    Params params { host };
    RecordingKivProcessor processor;
    FakePresetProcessor presets;
    KivSampler sampler { processor, {} };
    ActionMessageLog messages { sampler };
    Engine engine { sampler, params, presets, processor };
    juce::CriticalSection stateLock;
    KivPresetLoader loader { params, sampler, stateLock };

    /** Where the reader also searches for moved samples. */
    juce::String sampleDirectory;

    /** The paths handed to each alert about missing samples, one entry per alert. */
    std::vector<juce::StringArray> alerts;

    /** The title and text of each reported problem (a refused state), in order. */
    std::vector<std::pair<juce::String, juce::String>> problems;

    KivKitDocumentReader reader()
    {
        return { params, sampler, engine.midiMap, &engine, loader, stateLock, sampleDirectory,
                 [this] (const juce::StringArray& missing) { alerts.push_back (missing); },
                 [this] (const juce::String& title, const juce::String& text) { problems.emplace_back (title, text); } };
    }

    void restore (const juce::MemoryBlock& block)
    {
        reader().setStateInformation (block.getData(), (int) block.getSize());
    }

    juce::MemoryBlock writeState()
    {
        const KivPropertiesBase settings { juce::File() };
        const juce::ScopedLock sl (stateLock);
        juce::MemoryBlock block;
        KivKitDocumentWriter (params, sampler, settings).writeState (block, controllerParameterIds());
        return block;
    }

    juce::String writeStateText()
    {
        const auto block = writeState();
        return KivStateBlock::readText (block.getData(), block.getSize()).value_or (juce::String());
    }

    juce::StringArray controllerParameterIds() const
    {
        juce::StringArray ids;

        for (int c = 0; c < KivMidiMap::numControllers; ++c)
        {
            const auto* id = engine.midiMap.getControllerParameterId (c);
            ids.add (id != nullptr ? *id : juce::String());
        }

        return ids;
    }

    /** Back to a fresh kit: options and locks off, the map empty, an empty state restored and
        every job and message it started finished. */
    void reset()
    {
        params.lockMidiNoteMapping = params.lockPadNames = params.lockPadOutputs = false;

        for (auto id : { "midilearn", "midiclock" })
            params.getParameter (id)->setValueNotifyingHost (0.0f);

        for (int pad = 0; pad < KivKitShape::numPads; ++pad)
            params.getParameter (makePadParameterId (KivConstants::PadStem::lockEnabled, pad))->setValueNotifyingHost (0.0f);

        engine.midiMap.clear();
        sampleDirectory = {};
        params.presetPath = {};
        params.presetPathChosenByUser = false;
        reader().loadStateFromXml (nullptr, {}, false);
        settle();
        alerts.clear();
        problems.clear();
        messages.messages.clear();
    }

    /** Runs the message loop until every queued pad step has run. */
    void settle()
    {
        const auto stepsRan = waitUntil ([this] { return ! loader.hasPadsToRead(); });
        EXPECT_TRUE (stepsRan) << "queued pad steps never ran";
        ActionMessageLog::deliverPending();
    }

    /** Runs the message loop until the condition holds; false when it never did. */
    template <typename Condition>
    static bool waitUntil (Condition&& condition)
    {
        return ActionMessageLog::runUntil (std::forward<Condition> (condition));
    }

    /** True once the mapping's loading job has run for its current path. */
    bool isSampleSettled (int pad, int mapping)
    {
        const juce::ScopedLock sl (sampler.getLock());
        const auto& m = sampler.getMapping (pad, mapping);
        return m.path == storedSamplePath (pad, mapping) && m.loadProgress.load() == 0.0f
            && (m.path.isEmpty() || m.loadedSample.load() != nullptr || m.missing.load());
    }

    juce::RangedAudioParameter& parameter (const juce::String& id) { return *params.getParameter (id); }

    float realValue (const juce::String& id)
    {
        auto& p = parameter (id);
        return p.convertFrom0to1 (p.getValue());
    }

    void setRealValue (const juce::String& id, float value)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    juce::String storedSamplePath (int pad, int mapping)
    {
        return KivKitDocumentWriter::getStoredSamplePath (params.kitState, pad, mapping);
    }
};
