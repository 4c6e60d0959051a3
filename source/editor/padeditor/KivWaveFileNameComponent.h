#pragma once

#include "editor/shell/KivArrowButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

class IKivSampler;
class Params;

/** The one-line sample name of the shown mapping between two arrows; each press of an arrow
    replaces the mapping's sample by the previous or next sample file of its folder. Message
    thread only (it lists folders). */
class KivWaveFileNameComponent : public juce::Component,
                                 public juce::Button::Listener
{
public:
    KivWaveFileNameComponent (Params& params, IKivSampler& sampler);
    ~KivWaveFileNameComponent() override;

    /** The sample file `offset` places after `path` among the sample files of its folder (case
        ignored for matching and order), wrapping around; a file outside that list steps to the
        first (+) or last (-). Empty when the path names no file or the folder holds none. */
    static juce::String getNeighbourSampleFile (const juce::String& path, int offset);

    /** Replaces the shown mapping's sample by its neighbour at `offset`. */
    void stepSampleFile (int offset);
    /** The shuffle: a step by a bounded random positive offset. */
    void stepToRandomSampleFile();

    /** What the details strip shows: the sample's full path (empty for none) and its pair. */
    void setSample (const juce::String& fullPath, int mapping, int pad);
    const juce::String& getPath() const noexcept { return path; }
    juce::String getShownName() const;

    void buttonClicked (juce::Button*) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    KivArrowButton previous { true };
    KivArrowButton next { false };

    /** Listing stops after this many folder entries: a system folder is no sample library. */
    static constexpr int maxFolderEntries = 50000;

private:
    static bool namesExistingFile (const juce::String& path);

    Params& params;
    IKivSampler& sampler;
    juce::String path;
    int mapping = 0, pad = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivWaveFileNameComponent)
};
