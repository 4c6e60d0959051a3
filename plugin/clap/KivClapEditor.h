#pragma once

#include "KivClapHost.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** The processor's editor embedded in a host's X11 window.

    Sizes cross the ABI in physical pixels and JUCE's in logical ones; the factor is that of the
    editor's window (the display's scale before the window exists). The editor may be resized by
    the host as far as it allows itself (its constrainer's limits and aspect ratio), and a size
    the editor takes on its own is asked of the host. Main thread only.
*/
class KivClapEditor : private juce::ComponentListener
{
public:
    KivClapEditor (juce::AudioProcessor& processor, const KivClapHost& host);
    ~KivClapEditor() override;

    /** False when the processor makes no editor or there is no X display to show it on. */
    bool create();
    bool isCreated() const { return editor != nullptr; }

    bool getSize (std::uint32_t& width, std::uint32_t& height) const;
    bool canResize() const;
    bool getResizeHints (clap_gui_resize_hints& hints) const;
    bool adjustSize (std::uint32_t& width, std::uint32_t& height) const;
    bool setSize (std::uint32_t width, std::uint32_t height);
    bool setParent (unsigned long x11Window);
    bool setVisible (bool shouldBeVisible);

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    double scale() const;
    juce::Rectangle<int> constrained (juce::Rectangle<int> logicalBounds) const;

    juce::AudioProcessor& processor;
    const KivClapHost& host;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    bool resizingForHost = false;
};
