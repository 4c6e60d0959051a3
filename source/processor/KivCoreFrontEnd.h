#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class KivCore;

/*  What the processor asks of the editor side without knowing it: the window a host opens. The
    plug-in's entry point hands the editor's implementation to every processor it makes; a
    processor made without one (tests, benchmarks, fuzzers) has no window. Alerts are not asked of
    it: they wait in the processor until an editor takes them (KivCore::takePendingAlerts), so no
    window and no desktop object is ever made while no editor is open.

    Threads: the message thread. */
class KivCoreFrontEnd
{
public:
    virtual ~KivCoreFrontEnd() = default;

    virtual juce::AudioProcessorEditor* createEditor (KivCore& core) = 0;
};
