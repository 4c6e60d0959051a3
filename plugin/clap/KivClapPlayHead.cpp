/*
 * Turns the host's CLAP transport record into JUCE's position info, moved on by the sample offset
 * of the part of the block being rendered. setBlock stores the record pointer and rate and rewinds
 * the offset; setOffset moves the offset on. getPosition reads the stored record on every call, so
 * that record must stay valid until the block ends.
 */
#include "KivClapPlayHead.h"

#include <cmath>

void KivClapPlayHead::setBlock (const clap_event_transport* transportOfBlock, double rate)
{
    transport = transportOfBlock;
    sampleRate = rate;
    // Each new block starts at its first sample until setOffset moves it.
    offset = 0;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> KivClapPlayHead::getPosition() const
{
    if (transport == nullptr)
        return {};

    const auto& t = *transport;
    const bool playing = (t.flags & CLAP_TRANSPORT_IS_PLAYING) != 0;
    // For example, offset 480 at 48000 Hz is 0.01 s into the block; a rate of zero gives no
    // advance.
    const double secondsIntoBlock = sampleRate > 0.0 ? offset / sampleRate : 0.0;

    PositionInfo info;
    info.setIsPlaying (playing);
    info.setIsRecording ((t.flags & CLAP_TRANSPORT_IS_RECORDING) != 0);
    info.setIsLooping ((t.flags & CLAP_TRANSPORT_IS_LOOP_ACTIVE) != 0);

    if ((t.flags & CLAP_TRANSPORT_HAS_TEMPO) != 0)
        info.setBpm (t.tempo + t.tempo_inc * offset);

    if ((t.flags & CLAP_TRANSPORT_HAS_SECONDS_TIMELINE) != 0)
    {
        const double seconds = (double) t.song_pos_seconds / (double) CLAP_SECTIME_FACTOR;
        // A stopped transport does not move within the block, so the host's position stands.
        const double now = seconds + (playing ? secondsIntoBlock : 0.0);
        info.setTimeInSeconds (now);
        info.setTimeInSamples ((std::int64_t) std::llround (now * sampleRate));
    }

    if ((t.flags & CLAP_TRANSPORT_HAS_BEATS_TIMELINE) != 0)
    {
        double beats = (double) t.song_pos_beats / (double) CLAP_BEATTIME_FACTOR;

        if (playing && (t.flags & CLAP_TRANSPORT_HAS_TEMPO) != 0)
            beats += secondsIntoBlock * t.tempo / 60.0;

        info.setPpqPosition (beats);
        info.setPpqPositionOfLastBarStart ((double) t.bar_start / (double) CLAP_BEATTIME_FACTOR);
        info.setBarCount (t.bar_number);

        if ((t.flags & CLAP_TRANSPORT_IS_LOOP_ACTIVE) != 0)
            info.setLoopPoints (juce::AudioPlayHead::LoopPoints { (double) t.loop_start_beats / (double) CLAP_BEATTIME_FACTOR,
                                                                  (double) t.loop_end_beats / (double) CLAP_BEATTIME_FACTOR });
    }

    // A zero numerator or denominator leaves the time signature unset.
    if ((t.flags & CLAP_TRANSPORT_HAS_TIME_SIGNATURE) != 0 && t.tsig_num > 0 && t.tsig_denom > 0)
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature { t.tsig_num, t.tsig_denom });

    return info;
}
