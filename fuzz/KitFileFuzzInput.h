#pragma once

// Preset and pad files as the fuzzer drives them: the bytes become a file, read through the
// guarded XML reader as the processor reads them; a kit document is then loaded into the long-lived
// kit of the state fuzzer as a preset (all pads at once), anything else as a pad file onto pad 0.
//
// Header only, so that the libFuzzer program and the unit tests' corpus replay share it.

#include "FuzzScratch.h"
#include "StateBlockFuzzKit.h"

#include "processor/document/KivKitDocumentFormat.h"
#include "processor/KivOutsideXml.h"

namespace KitFileFuzzing
{
    inline int readInput (const uint8_t* data, size_t size)
    {
        auto& kit = StateBlockFuzzing::kitOfTheRun();

        if (kit == nullptr)
            StateBlockFuzzing::readInput (nullptr, 0);   // builds the kit of the run

        const auto file = FuzzScratch::write ("kit.kivbeat", data, size);
        auto parsed = KivOutsideXml::readFile (file);

        if (parsed.root == nullptr)
            return 0;

        KivKitDocumentReader reader (kit->params, kit->sampler, kit->engine.midiMap, &kit->engine, kit->loader,
                                     kit->stateLock, {});

        if (parsed.root->hasTagName (KivKitDocumentFormat::Tag::root))
            reader.loadStateFromXml (std::move (parsed.root), file.getFullPathName(), false);
        else
            reader.loadPad (std::move (parsed.root), 0, file.getFullPathName());

        StateBlockFuzzing::deliverPendingMessages();
        return 0;
    }
}
