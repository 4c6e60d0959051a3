#pragma once

#include "editor/shell/KivProblemReport.h"
#include "editor/shell/platform/KivFileChooser.h"

#include <juce_core/juce_core.h>

#include <memory>

class IKivSampler;
class KivMapping;
struct LoadedSample;
class Params;

/** The sample menu's truncation items for one waveform view: "Truncate Sample" (the window
    becomes the start and end markers), "Undo Truncate Sample..." (the whole file again) and the
    save step, which writes the truncated window of the loaded sample to a new WAV file and makes
    the mapping use it. The file is written next to its target first and moved over it only when
    whole, so a failed write (read-only folder, full disk) leaves any existing file, the mapping
    and its parameters as they were; the user is told.
    Message thread only; the chooser answers later on the message thread. */
class SaveSampleTruncated
{
public:
    /** owner: the view whose menu saves, which holds this object; failures are shown over the
        editor that holds it. */
    SaveSampleTruncated (const juce::Component& owner, IKivSampler& sampler, Params& params);
    virtual ~SaveSampleTruncated();

    /** The window from the start to the end marker as at least this many frames, else refused. */
    static constexpr int minimumFrames = 2;

    /** True when the markers span enough frames to truncate to. */
    static bool canTruncate (const KivMapping& mapping);
    /** True when a loaded sample's truncated window spans fewer than two samples. */
    static bool isWindowTooShort (const KivMapping& mapping);
    /** True when the truncated window can be saved: a loaded sample with an absolute path and a
        window of enough frames. */
    static bool canSave (const KivMapping& mapping);

    void truncate (int pad, int mapping);
    void undoTruncate (int pad, int mapping);

    /** Asks for a file (the sample's own name with ".wav" for its extension, in the
        "currentsamplespath" folder) and hands the answer to onFileChosen. Does nothing when
        canSave is false. */
    void saveSample (int pad, int mapping, KivMapping& shownMapping, juce::Component& owner);

    /** Writes the window to `file` (".wav" appended when missing) and, only when that worked,
        points the mapping at it in one undo step with the window reset and the markers rescaled.
        False (and the user told) when nothing changed. */
    bool onFileChosen (const juce::File& file, int pad, int mapping);

    /** Writes frames first..last (both included) of a sample as a stereo WAV file. The file is
        written beside `file` and moved over it only when whole, so an existing file survives a
        failed write. On failure (nothing written) the reason, in words for the user. */
    static juce::Result writeFrames (const juce::File& file, const LoadedSample& sample, int first, int last, float fallbackRate);

    /** How a failure reaches the user; an alert unless a test replaces it. */
    KivProblemReport report;

    static inline const juce::String failureTitle { "Sample not saved" };

private:
    void setWindow (int pad, int mapping, float truncateStart, float truncateEnd);
    void setParameter (const juce::String& stem, int pad, int mapping, float value);

    IKivSampler& sampler;
    Params& params;
    std::unique_ptr<IKivFileChooser> chooser;

    JUCE_DECLARE_NON_COPYABLE (SaveSampleTruncated)
};
