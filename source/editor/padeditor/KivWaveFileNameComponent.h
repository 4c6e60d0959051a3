#pragma once

#include "editor/shell/KivArrowButton.h"
#include "editor/shell/KivNeighbourSampleFile.h"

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

    /** The shared neighbour of a sample in its folder (see KivNeighbourSampleFile::find). */
    static juce::String getNeighbourSampleFile (const juce::String& path, int offset)
    {
        return KivNeighbourSampleFile::find (path, offset);
    }

    /** Replaces the shown mapping's sample by its neighbour at `offset`. */
    void stepSampleFile (int offset);
    /** The shuffle: a step by a bounded random positive offset. */
    void stepToRandomSampleFile();

    /** What the details strip shows: the sample's full path (empty for none) and its pair. */
    void setSample (const juce::String& fullPath, int mapping, int pad);
    const juce::String& getPath() const noexcept { return path; }
    juce::String getShownName() const;
    /** The name as the line draws it: fitted between the arrows (see KivFittedFileName). */
    juce::String getDrawnName() const;

    void buttonClicked (juce::Button*) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    KivArrowButton previous { true };
    KivArrowButton next { false };

private:
    static bool namesExistingFile (const juce::String& path);
    juce::Font nameFont() const;

    Params& params;
    IKivSampler& sampler;
    juce::String path;
    int mapping = 0, pad = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivWaveFileNameComponent)
};
