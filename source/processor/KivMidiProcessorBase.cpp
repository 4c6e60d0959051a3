#include "processor/KivMidiProcessorBase.h"

#include "interfaces/IProgramSelector.h"
#include "model/params/ITreeStateWrapper.h"

#include <cmath>
#include <limits>

KivMidiProcessorBase::KivMidiProcessorBase (ITreeStateWrapper& paramsToUse, IProgramSelector* selector,
                                            std::function<void()> onTimerToUse)
    : onTimer (std::move (onTimerToUse)),
      params (paramsToUse),
      programSelector (selector)
{
    startTimer (timerIntervalMs);
}

KivMidiProcessorBase::~KivMidiProcessorBase()
{
    stopTimer();
}

//==============================================================================
void KivMidiProcessorBase::startBlock (const juce::MidiBuffer& block) noexcept
{
    eventIterator = block.begin();
    blockEnd = block.end();
    hasNextEvent = eventIterator != blockEnd;

    if (hasNextEvent)
        nextEvent = *eventIterator;
}

bool KivMidiProcessorBase::popEventDueAt (int sampleIndex, juce::MidiMessageMetadata& event) noexcept
{
    if (! hasNextEvent || nextEvent.samplePosition > sampleIndex)
        return false;

    event = nextEvent;
    hasNextEvent = ++eventIterator != blockEnd;

    if (hasNextEvent)
        nextEvent = *eventIterator;

    return true;
}

int KivMidiProcessorBase::getNextEventPosition() const noexcept
{
    return hasNextEvent ? nextEvent.samplePosition : std::numeric_limits<int>::max();
}

//==============================================================================
void KivMidiProcessorBase::handleControllerValue (const juce::String& parameterId, float value,
                                                  bool renderingOffline)
{
    if (std::isnan (value))
        return;

    auto* parameter = params.getParameter (parameterId);

    if (parameter == nullptr)
        return;

    if (renderingOffline)
        parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, value));
    else
        queueParameterValue (parameterId, value);
}

void KivMidiProcessorBase::handleProgramChange (int program, bool renderingOffline)
{
    if (programSelector == nullptr)
        return;

    if (! renderingOffline || programsWaiting.load() > 0 || ! programSelector->selectProgramAtOnce (program))
        queueProgramChange (program);
}

bool KivMidiProcessorBase::queueParameterValue (const juce::String& parameterId, float value) noexcept
{
    if (std::isnan (value))
        return false;

    // Copying the identifier only shares its text; the timer releases it on the message thread.
    return parameterQueue.push ({ parameterId, juce::jlimit (0.0f, 1.0f, value) });
}

bool KivMidiProcessorBase::queueProgramChange (int program) noexcept
{
    // Counted before the push, so that the timer never lowers the count below zero.
    ++programsWaiting;

    if (programQueue.push (program))
        return true;

    --programsWaiting;
    return false;
}

//==============================================================================
void KivMidiProcessorBase::timerCallback()
{
    if (onTimer)
        onTimer();

    QueuedParameterValue queued;

    while (parameterQueue.pop (queued))
        if (auto* parameter = params.getParameter (queued.parameterId))
            parameter->setValueNotifyingHost (queued.value);

    int program = 0;

    // Each program replaces the whole kit, so of the programs queued since the last turn only
    // the newest is loaded: loading the older ones first would only hold the newest back (by a
    // second or more each) and leave the message thread busy for as long.
    int numQueued = 0;

    while (programQueue.pop (program))
        ++numQueued;

    if (numQueued > 0)
    {
        if (programSelector != nullptr)
            programSelector->selectProgram (program);

        programsWaiting -= numQueued;
    }
}
