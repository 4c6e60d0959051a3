#pragma once

#include "editor/shell/KivTextButton.h"

class IKivSampler;
class IKivProcessor;

// The slice page's "DRAG & DROP MIDI" button: dragging it writes the slices as a MIDI file and
// drags that file out of the editor, onto a host track or into a folder.
//
// Message thread only. The file is written once per drag gesture (a drag sends many events),
// and no drag starts when nothing could be written.
class KivMidiExportComponent : public KivTextButton
{
public:
    KivMidiExportComponent (IKivSampler& sampler, IKivProcessor& processor);

    void setPadAndMapping (int newPad, int newMapping) noexcept;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;

private:
    IKivSampler& sampler;
    IKivProcessor& processor;
    int pad = 0;
    int mapping = 0;
    bool exportedThisGesture = false;
};
