#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class IKivSampler;
class KivPad;

/** The outline of the beginning of each of a pad's samples, drawn behind its name.

    The outlines are computed by a job on the sampler's drawing pool (a worker thread) and handed
    over under this object's lock; the owner repaints on the message thread afterwards. The pool
    outlives the editor, so a job can still run after its view is gone: the job holds a shared
    token that the destructor empties under the token's lock, and touches nothing of the view
    once it is empty. Lock order in a job: the sampler's lock (model reads, released before the
    hand-over), then the token lock, then the outline lock. */
class KivPadThumbnail : private juce::AsyncUpdater
{
public:
    explicit KivPadThumbnail (juce::Component& owner);
    ~KivPadThumbnail() override;

    /** Queues a job for the pad at the view's size (message thread). */
    void queue (IKivSampler& sampler, KivPad& pad, int width, int height);

    /** Drops the outlines (message thread). */
    void clear();

    /** Fills every outline in the colour; with several, each at a share of its alpha. */
    void draw (juce::Graphics& g, juce::Colour colour);

    int getNumOutlines() const;

    /** The outlines a job would make, at once (tests, and the job itself). Takes the sampler's lock. */
    static juce::Array<juce::Path> compute (IKivSampler& sampler, KivPad& pad, int width, int height, bool& changed);

    /** Jobs queued so far (tests: a new one after a change). */
    int getNumQueued() const noexcept { return numQueued; }

    juce::String lastPath;

private:
    void handleAsyncUpdate() override;

    struct Token
    {
        juce::CriticalSection lock;
        KivPadThumbnail* owner = nullptr;
    };

    juce::Component& owner;
    std::shared_ptr<Token> token;
    juce::CriticalSection outlineLock;
    juce::Array<juce::Path> outlines;
    int numQueued = 0;
};
