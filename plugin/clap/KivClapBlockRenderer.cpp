/*
 * Renders one CLAP process call through the JUCE processor, in parts. process walks the host's
 * sorted input events, applies each parameter value at the sample it names and gathers note and
 * MIDI events into the part's MidiBuffer; renderPart copies host inputs into the work buffer, runs
 * processBlock and copies the result back to the host. prepare must run before process, because it
 * sizes the work buffer and sets the maxFrames limit that process checks against. The plug-in's
 * own parameter changes go out through the shared parameter feedback at the end of each process or
 * flush call.
 */
#include "KivClapBlockRenderer.h"

#include "KivClapNoteEvents.h"

namespace
{
    // Room for a few thousand short MIDI events per block before the buffer would have to grow.
    constexpr int midiBytesReserved = 32 * 1024;
}

KivClapBlockRenderer::KivClapBlockRenderer (juce::AudioProcessor& processorToUse, const KivClapAudioPorts& portsToUse,
                                            KivClapParameterFeedback& parametersToUse)
    : processor (processorToUse), ports (portsToUse), parameters (parametersToUse)
{
    // The play head is a member, so it lives exactly as long as this renderer; the destructor
    // unsets it so the processor is never left holding a pointer to it.
    processor.setPlayHead (&playHead);
}

KivClapBlockRenderer::~KivClapBlockRenderer()
{
    processor.setPlayHead (nullptr);
}

void KivClapBlockRenderer::prepare (double rate, std::uint32_t frames)
{
    sampleRate = rate;
    maxFrames = frames;
    // JUCE processes in place, so inputs and outputs share one buffer as wide as the larger side;
    // for example, 4 input and 32 output channels give 32 channels.
    bufferChannels = juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
    work.setSize (bufferChannels, (int) maxFrames);
    midi.ensureSize (midiBytesReserved);
}

bool KivClapBlockRenderer::isParameterValue (const clap_event_header& event)
{
    // The size check keeps the cast in applyParameterEvent from reading past the end of a shorter
    // event.
    return event.space_id == CLAP_CORE_EVENT_SPACE_ID && event.type == CLAP_EVENT_PARAM_VALUE
        && event.size >= sizeof (clap_event_param_value);
}

void KivClapBlockRenderer::applyParameterEvent (const clap_event_header& event)
{
    if (isParameterValue (event))
        parameters.apply (reinterpret_cast<const clap_event_param_value&> (event));
}

bool KivClapBlockRenderer::buffersMatchPorts (const clap_process& p) const
{
    for (const bool isInput : { true, false })
    {
        const auto count = isInput ? p.audio_inputs_count : p.audio_outputs_count;
        const auto* buffers = isInput ? p.audio_inputs : p.audio_outputs;

        // A port count that differs from the announced one, or a missing buffer array, fails the
        // whole block. A port with more channels than announced is accepted, because only the
        // announced channels are read or written.
        if (count != ports.count (isInput) || (count > 0 && buffers == nullptr))
            return false;

        for (std::uint32_t i = 0; i < count; ++i)
            if (buffers[i].data32 == nullptr || buffers[i].channel_count < ports.channelCount (isInput, i))
                return false;
    }

    return true;
}

clap_process_status KivClapBlockRenderer::process (const clap_process& p)
{
    // Both checks run before the lock is taken, so a block that does not fit returns at once and
    // leaves every output untouched.
    if (p.frames_count > maxFrames || ! buffersMatchPorts (p))
        return CLAP_PROCESS_ERROR;

    const auto* in = p.in_events;
    // A missing event list, or one without its functions, counts as no events.
    const std::uint32_t eventCount = in != nullptr && in->size != nullptr && in->get != nullptr ? in->size (in) : 0;
    const auto frames = p.frames_count;

    // Held for the whole block, as JUCE's own clients do: suspending the processor waits for it.
    const juce::ScopedLock callbackLock (processor.getCallbackLock());
    const bool suspended = processor.isSuspended();

    playHead.setBlock (p.transport, sampleRate);

    std::uint32_t eventIndex = 0;
    std::uint32_t position = 0;

    // Each pass renders from position up to the next parameter event later than position, or to
    // the block's end. For example, with 256 frames and parameter events at 0 and 100, the first
    // pass applies the event at 0 and renders 0 to 100; the second applies the event at 100 and
    // renders 100 to 256.
    while (position < frames)
    {
        midi.clear();
        std::uint32_t partEnd = frames;

        for (; eventIndex < eventCount; ++eventIndex)
        {
            const auto* event = in->get (in, eventIndex);

            if (event == nullptr)
                continue;

            // The host sorts events by time; one out of order is taken as due now.
            const auto time = juce::jlimit (position, frames, event->time);

            if (isParameterValue (*event))
            {
                // The later event ends the part without being consumed: eventIndex stays on it, so
                // the next pass applies it first, at its own sample.
                if (time > position)
                {
                    partEnd = time;
                    break;
                }

                applyParameterEvent (*event);
            }
            else if (KivClapNoteEvents::isNoteOrMidi (*event))
            {
                // Offsets are relative to the part's start. A time clamped to the block's end
                // becomes its last sample, so the event still lands inside the block.
                KivClapNoteEvents::addTo (midi, *event, (int) (juce::jmin (time, frames - 1) - position));
            }
        }

        renderPart (p, position, partEnd, suspended);
        position = partEnd;
    }

    // Parameter events at or after the block's end (and all of them in an empty block) still count.
    for (; eventIndex < eventCount; ++eventIndex)
        if (const auto* event = in->get (in, eventIndex))
            applyParameterEvent (*event);

    // Cleared so that no events are carried over into the next block.
    midi.clear();
    playHead.clear();
    // Pending changes the plug-in made itself reach the host's output queue once per block.
    parameters.emitPending (p.out_events);
    return CLAP_PROCESS_CONTINUE;
}

void KivClapBlockRenderer::renderPart (const clap_process& p, std::uint32_t start, std::uint32_t end, bool suspended)
{
    const auto length = (int) (end - start);

    // A suspended processor is not called at all; only the announced output channels are zeroed,
    // and only over this part's range.
    if (suspended)
    {
        for (const auto& c : ports.channels (false))
            if (float* target = p.audio_outputs[c.port].data32[c.channel])
                juce::FloatVectorOperations::clear (target + start, length);

        return;
    }

    // Shrinking within the space made by prepare never allocates.
    work.setSize (bufferChannels, length, false, false, true);
    // Cleared for every part, so output channels that have no input start silent instead of
    // holding the previous part's audio.
    work.clear();

    for (const auto& c : ports.channels (true))
        if (const float* source = p.audio_inputs[c.port].data32[c.channel])
            work.copyFrom (c.bufferIndex, 0, source + start, length);

    playHead.setOffset (start);
    processor.processBlock (work, midi);

    for (const auto& c : ports.channels (false))
        if (float* target = p.audio_outputs[c.port].data32[c.channel])
            juce::FloatVectorOperations::copy (target + start, work.getReadPointer (c.bufferIndex), length);

    // A mask of 0 tells the host that no output channel is known to be constant, because
    // processBlock's output is not examined.
    for (std::uint32_t i = 0; i < p.audio_outputs_count; ++i)
        p.audio_outputs[i].constant_mask = 0;
}

void KivClapBlockRenderer::flush (const clap_input_events* in, const clap_output_events* out)
{
    // The events are applied in list order with no splitting, since there is no audio here to
    // place them in.
    if (in != nullptr && in->size != nullptr && in->get != nullptr)
    {
        const auto count = in->size (in);

        for (std::uint32_t i = 0; i < count; ++i)
            if (const auto* event = in->get (in, i))
                applyParameterEvent (*event);
    }

    parameters.emitPending (out);
}
