#pragma once

#include <juce_core/juce_core.h>

/*  Judges a file that is about to become a mapping's sample before anything changes: whatever
    can be told from the file system and the file's header is told here, so that such a file is
    refused and the mapping keeps its sample (what only a decode can tell, the loader reports).

    Refused: a path whose names are not all UTF-8 (KivFileNameText), a path where nothing is, a folder, anything but a regular file (a FIFO would block, a
    device such as /dev/zero never ends; links are followed), an empty file, a file this user may
    not open (with the operating system's reason), a file larger than any sample the loader can
    hold, and a header that no decoder of ours reads or that promises no audio, a damaged layout
    or more frames than the loader takes. A scrambled file ("kivwav") is
    only deciphered as a whole, so its header is left to the loader (whose entry then says why,
    see LoadedSample::whyNotDecoded).

    Also the one wording of every sample refusal and load failure the user is told about.

    check: the message thread (it reads a header, never decodes audio). checkAccess reads no byte
    and may run on any thread that may touch files. Takes no lock. */
class KivSampleFileCheck
{
public:
    /** Largest sample file: the most frames the loader holds (KivSampleReader::maxFrames) in two
        32-bit channels. No sample the loader could keep is larger on disk. */
    static constexpr juce::int64 maxFileBytes = (juce::int64) 2 * 1024 * 1024 * 1024;

    /** The title of every message about a sample that was refused or failed to load. */
    static inline const juce::String refusedTitle { "KIV-Beat: Sample not loaded" };

    /** Ok, or why the file cannot be a sample, in words for the user. */
    static juce::Result check (const juce::String& path);

    /** The part of check that the file system answers without a byte being read: ok, or why the
        file cannot be opened as a sample (nothing there, a folder, not a regular file, empty, too
        large, or refused by the system, with its reason: "it cannot be opened: permission
        denied"). A kit load asks it of each sample file it finds, so that a file that exists but
        will not load is told rather than left as a silent pad. */
    static juce::Result checkAccess (const juce::String& path);

    /** "Failed to read file: " + path + " (" + why + ")."; a long path shortened in the middle. */
    static juce::String describe (const juce::String& path, const juce::String& why);

    /** Why a file that opens holds no audio a sample can have, in the words check uses: no decoder
        reads it ("no decoder can read it: " + the opener's problem), it has no frames, its header
        is damaged, or it has more frames than a sample may have (stretched: once stretched). The
        loader says the same of what only a decode can tell. */
    static juce::String noDecoderReads (const juce::String& decoderProblem);
    static juce::String holdsNoAudio();
    static juce::String damagedHeader();
    static juce::String tooLong (bool onceStretched);
};
