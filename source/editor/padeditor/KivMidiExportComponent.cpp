/*
 * A button whose drag writes the slice notes of the stored pad and mapping, at the processor's
 * tempo, to a file and drags that file out. mouseDown clears the once-per-gesture flag, so only
 * the first drag event of a press does the work.
 */
#include "editor/padeditor/KivMidiExportComponent.h"

#include "editor/padeditor/KivSliceMidiExport.h"
#include "editor/shell/platform/KivExternalDrag.h"
#include "interfaces/IKivProcessor.h"

KivMidiExportComponent::KivMidiExportComponent (IKivSampler& s, IKivProcessor& p)
    : KivTextButton ("DRAG & DROP MIDI", true), sampler (s), processor (p)
{
    offColour = juce::Colour (0xff004352);
}

void KivMidiExportComponent::setPadAndMapping (int newPad, int newMapping) noexcept
{
    pad = newPad;
    mapping = newMapping;
}

void KivMidiExportComponent::mouseDown (const juce::MouseEvent& e)
{
    exportedThisGesture = false;
    KivTextButton::mouseDown (e);
}

void KivMidiExportComponent::mouseDrag (const juce::MouseEvent&)
{
    if (exportedThisGesture)
        return;

    exportedThisGesture = true;

    auto notes = KivSliceMidiExport::collectNotes (sampler, pad, mapping, processor.getBpm());
    if (! notes)
        return;

    const auto file = KivSliceMidiExport::writeFile (*notes);
    // An empty File means nothing was written, so no drag starts.
    if (file == juce::File())
        return;

    KivExternalDrag::dragFiles ({ file.getFullPathName() }, true, this);
}
