#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class KivCore;

/*  What the processor asks of the editor side without knowing it: the window a host opens, and
    the alerts that tell the user about missing samples and refused input. The plug-in's entry
    point hands the editor's implementation to every processor it makes; a processor made without
    one (tests, benchmarks, fuzzers) has no window and shows no alerts, but still records each
    problem for panels to read (KivCore::takeUserMessages).

    Threads: createEditor on the message thread; the alerts from any thread - an implementation
    opens them later, on the message thread. */
class KivCoreFrontEnd
{
public:
    virtual ~KivCoreFrontEnd() = default;

    virtual juce::AudioProcessorEditor* createEditor (KivCore& core) = 0;
    virtual void showMissingSamplesAlert (const juce::String& title, const juce::String& message) = 0;
    virtual void showUserMessageAlert (const juce::String& title, const juce::String& text) = 0;
};
