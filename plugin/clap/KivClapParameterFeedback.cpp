/*
 * Carries parameter traffic both ways between the host and a JUCE processor. As a processor
 * listener, it records each plug-in-side change in a per-parameter atomic flag byte plus a float
 * value slot. It then sets anyPending and, when not processing, asks the host to flush;
 * emitPending later turns the flags into CLAP events. apply writes host values into parameters and
 * tags its thread and index, so the listener callback this triggers is skipped. loadBegan and
 * loadEnded track per-thread load nesting, which suppresses events and arms a rescan.
 */
#include "KivClapParameterFeedback.h"

#include "KivClapHost.h"

#include <algorithm>
#include <cmath>

KivClapParameterFeedback::KivClapParameterFeedback (juce::AudioProcessor& processorToUse,
                                                    const KivClapParameterTable& tableToUse,
                                                    const KivClapHost& hostToUse)
    : processor (processorToUse),
      table (tableToUse),
      host (hostToUse),
      pending (new std::atomic<std::uint8_t>[table.count()]),
      pendingValues (new std::atomic<float>[table.count()])
{
    // Set explicitly because atomics created by new[] hold no defined value before C++20.
    for (std::uint32_t i = 0; i < table.count(); ++i)
    {
        pending[i] = 0;
        pendingValues[i] = 0.0f;
    }

    processor.addListener (this);
}

KivClapParameterFeedback::~KivClapParameterFeedback()
{
    processor.removeListener (this);
}

void KivClapParameterFeedback::apply (const clap_event_param_value& event)
{
    // Only the global form of the event, with note, port, channel and key all -1, maps to a
    // processor parameter.
    if (event.note_id != -1 || event.port_index != -1 || event.channel != -1 || event.key != -1)
        return;

    const auto index = table.indexOf (event.param_id);

    if (index < 0 || ! std::isfinite (event.value))
        return;

    auto& parameter = table.parameterAt (index);
    const auto normalised = table.toNormalised (index, event.value);

    // An unchanged value triggers no listener call, so nothing needs suppressing.
    if (parameter.getValue() == normalised)
        return;

    // The thread and index are set before setValue and cleared after the notification.
    // isEchoOfHostValue therefore recognises only callbacks made inside this window.
    applyingThread = std::this_thread::get_id();
    indexBeingApplied = index;
    parameter.setValue (normalised);
    parameter.sendValueChangedMessageToListeners (normalised);
    indexBeingApplied = -1;
}

bool KivClapParameterFeedback::isEchoOfHostValue (int index) const
{
    // Both must match: the same index changed at that moment on another thread still counts as the
    // plug-in's own change.
    return indexBeingApplied == index && applyingThread.load() == std::this_thread::get_id();
}

void KivClapParameterFeedback::markPending (int index, Pending what)
{
    if (index < 0 || index >= (int) table.count())
        return;

    // Flags are OR-ed, so a begin, a value and an end that all arrive before the next emit are
    // kept together.
    pending[(size_t) index].fetch_or (what);

    // One request per batch: a state load changes every parameter at once.
    if (! anyPending.exchange (true) && ! processing)
        host.requestFlush();
}

void KivClapParameterFeedback::loadBegan()
{
    const std::lock_guard<std::mutex> guard (loadLock);
    const auto self = std::this_thread::get_id();

    for (auto& entry : loadingThreads)
    {
        if (entry.thread == self)
        {
            // A nested bracket only deepens its count, and loadsRunning counts threads, not
            // brackets. For example, begin, begin, end, end gives depths 1, 2, 1, 0, while
            // loadsRunning goes 1 then 0.
            ++entry.depth;
            return;
        }
    }

    loadingThreads.push_back ({ self, 1 });
    ++loadsRunning;
}

void KivClapParameterFeedback::loadEnded()
{
    {
        const std::lock_guard<std::mutex> guard (loadLock);
        const auto self = std::this_thread::get_id();
        auto entry = std::find_if (loadingThreads.begin(), loadingThreads.end(),
                                   [self] (const LoadingThread& e) { return e.thread == self; });

        // An end with no matching begin on this thread is ignored; an inner end only lowers the
        // depth.
        if (entry == loadingThreads.end() || --entry->depth > 0)
            return;

        loadingThreads.erase (entry);
        --loadsRunning;
    }

    // Asked for after every load, changed values or not: the host cannot tell which stayed.
    rescanWanted = true;

    // Runs after the lock is released, on the loading thread.
    if (onLoadEnded)
        onLoadEnded();
}

bool KivClapParameterFeedback::isLoadingOnThisThread() const
{
    // With no load running, this skips the lock, which the audio thread's frequent changes would
    // otherwise take.
    if (loadsRunning.load() == 0)
        return false;

    const std::lock_guard<std::mutex> guard (loadLock);
    const auto self = std::this_thread::get_id();

    for (const auto& entry : loadingThreads)
        if (entry.thread == self)
            return true;

    return false;
}

void KivClapParameterFeedback::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue)
{
    if (index < 0 || index >= (int) table.count() || isEchoOfHostValue (index))
        return;

    // The load's value replaces a change still waiting to be told: the rescan brings the host
    // the value the load left.
    if (isLoadingOnThisThread())
    {
        pending[(size_t) index].fetch_and ((std::uint8_t) ~valueChanged);
        return;
    }

    // The value is stored before its flag is raised, so an emit that takes the flag reads this
    // value or a newer one.
    pendingValues[(size_t) index] = newValue;
    markPending (index, valueChanged);
}

void KivClapParameterFeedback::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    markPending (index, gestureBegin);
}

void KivClapParameterFeedback::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    markPending (index, gestureEnd);
}

bool KivClapParameterFeedback::push (const clap_output_events* out, int index, Pending what) const
{
    if (what == valueChanged)
    {
        clap_event_param_value event {};
        // Time 0 places the event at the start of the block, and the flags are 0.
        event.header = { sizeof (event), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0 };
        event.param_id = table.idAt (index);
        event.note_id = -1;
        event.port_index = -1;
        event.channel = -1;
        event.key = -1;
        event.value = table.toPlain (index, pendingValues[(size_t) index]);
        return out->try_push (out, &event.header);
    }

    clap_event_param_gesture event {};
    const auto type = what == gestureBegin ? CLAP_EVENT_PARAM_GESTURE_BEGIN : CLAP_EVENT_PARAM_GESTURE_END;
    event.header = { sizeof (event), 0, CLAP_CORE_EVENT_SPACE_ID, type, 0 };
    event.param_id = table.idAt (index);
    return out->try_push (out, &event.header);
}

void KivClapParameterFeedback::emitPending (const clap_output_events* out)
{
    // Clearing anyPending before the scan means a change marked during the scan sets it again and
    // is not lost.
    if (out == nullptr || out->try_push == nullptr || ! anyPending.exchange (false))
        return;

    for (int index = 0; index < (int) table.count(); ++index)
    {
        auto flags = pending[(size_t) index].exchange (0);

        // Within one parameter, the order begin, value, end is kept.
        for (const auto what : { gestureBegin, valueChanged, gestureEnd })
        {
            if ((flags & what) == 0)
                continue;

            if (! push (out, index, what))
            {
                // The host's list is full: keep this parameter's remaining changes for next time.
                pending[(size_t) index].fetch_or (flags);
                anyPending = true;
                return;
            }

            flags = (std::uint8_t) (flags & ~what);
        }
    }
}
