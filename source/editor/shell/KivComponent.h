#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class KivCore;
class KivPropertiesBase;
class KivSubComponent;

/*  The editor window of the processor. The host owns it; the processor keeps no pointer to it, so
    any number of editors may come and go over the processor's life.

    It holds one child, the content, always laid out at its fixed logical size and scaled to the
    window by one transform. It owns the window's size rules: the aspect ratio of the logical size,
    the limits 100 .. 2000 pixels, and the user's "scale" setting. A resize stores the scale in the
    settings in memory at once, but writes the settings file at most every 500 ms (and when the
    window closes): a host drag resizes dozens of times a second on the message thread.

    A VST2 host sets the window's size directly, to any size: the constrainer never sees it. In a
    window off the aspect the content is scaled to the side that binds and centred, the rest shows
    the background; the stored size is the largest at the aspect that fits, and the window asks
    for that size (after the resize, from the message loop), which the plug-in wrappers pass on
    to a host that resizes on request. A host that sets the same size again is not asked twice.
    A size below the limits is one a host gives in passing: the content is drawn to fit it, but
    it is neither stored nor answered with a request; the host's next size sets things right.
    Message thread only. */
class KivComponent : public juce::AudioProcessorEditor,
                     private juce::Timer,
                     private juce::AsyncUpdater
{
public:
    explicit KivComponent (KivCore& processor);
    ~KivComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void parentHierarchyChanged() override;
    void focusOfChildComponentChanged (FocusChangeType) override;

    KivSubComponent& getContent() noexcept { return *content; }

    static constexpr int saveIntervalMs = 500;

private:
    void timerCallback() override;
    void handleAsyncUpdate() override;
    void saveScaleIfPending();

    KivPropertiesBase& properties;
    std::unique_ptr<KivSubComponent> content;
    juce::Point<int> storedSize;   // the size the settings give, as this window last read or wrote them,
    bool storedShown = true;       // for this state of the browser column
    bool scalePending = false;
    juce::Point<int> askedFrom;    // the window size the stored size was last asked for from

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivComponent)
};
