#pragma once

#include "editor/browsers/IFixedSamplePathCallback.h"
#include "editor/browsers/KivSampleFolderSearch.h"
#include "editor/browsers/KivSampleSearchEntries.h"
#include "editor/shell/KivTextButton.h"
#include "editor/shell/platform/KivFileChooser.h"
#include "model/KivThreadPool.h"

class KivSampler;
class IKivProcessor;
class Params;

/** "Missing Samples": shows itself over the editor (checked every second) while mappings point
    at sample files that are not there, lists those paths, and repairs them from a dropped file or
    from a search of a chosen folder. Each repair rewrites every mapping that used the old path,
    byte for byte, as one undo step (KivSamplePathRepair); a dropped file whose name is not UTF-8
    is refused with the user told why. Closing it ("X") keeps it closed until a kit or state load,
    or a reload of the samples, clears the flag. The folder search runs on a worker of its own, which can be
    stopped; its answer is applied on the message thread. Everything else: message thread. */
class KivSampleSearchComponent : public juce::Component,
                                 public IFixedSamplePathCallback,
                                 private juce::Timer,
                                 private juce::AsyncUpdater
{
public:
    KivSampleSearchComponent (KivSampler& sampler, IKivProcessor& processor, Params& params, juce::Component& parent);
    ~KivSampleSearchComponent() override;

    void fixSamplePath (juce::String oldPath, juce::String newPath) override;
    void setMissingSamples (const juce::StringArray& paths);
    void findSamplesInDirectory();
    /** Searches `folder` (what the chooser gave) on the worker. */
    void searchFolder (const juce::File& folder);
    bool isSearching() const;
    /** "X": stays closed until the flag is cleared by a load. */
    void close();

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The timer's work, callable by tests. */
    void timerCallback() override;

    KivTextButton closeButton { "X", true };
    KivSampleSearchEntries list { this };
    KivTextButton searchButton { "Find samples in directory...", true };
    juce::Viewport viewport;

private:
    class SearchJob;
    void handleAsyncUpdate() override;
    void applyRepairs (const KivSampleFolderSearch::Repairs&);

    KivSampler& sampler;
    IKivProcessor& processor;
    juce::Component& parent;
    Params& params;

    std::unique_ptr<IKivFileChooser> folderChooser;
    KivThreadPool searchPool { 1 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivSampleSearchComponent)
};
