/*
 * Keeps the current pad and the pad editor's visibility in the shared view state, and owns the pad
 * editor's room, which it sizes to cover the whole grid.
 */
#include "editor/shell/KivPadGridRoom.h"

#include "model/ViewState.h"

KivPadGridRoom::KivPadGridRoom (ViewState& state)
    : KivRoom ("pad grid"), viewState (state)
{
    addChildComponent (padEditor);
    // Restores the editor's last visibility, so a reopened editor shows the pad editor again.
    padEditor.setVisible (viewState.padEditorShown);
}

void KivPadGridRoom::padSelected (int pad)
{
    // Clamps to the 64 pads: 70 becomes 63 and -1 becomes 0.
    viewState.selectedPad = juce::jlimit (0, 63, pad);
}

void KivPadGridRoom::showPadEditor (int pad)
{
    padSelected (pad);
    viewState.padEditorShown = true;
    padEditor.setVisible (true);
}

void KivPadGridRoom::togglePadEditor (int pad)
{
    padSelected (pad);
    viewState.padEditorShown = ! viewState.padEditorShown;
    padEditor.setVisible (viewState.padEditorShown);
}

int KivPadGridRoom::getCurrentPad() const
{
    return viewState.selectedPad;
}

bool KivPadGridRoom::isPadEditorShown() const
{
    // Reads the component's visibility rather than the view state; both are set together in
    // showPadEditor and togglePadEditor.
    return padEditor.isVisible();
}

void KivPadGridRoom::resized()
{
    padEditor.setBounds (getLocalBounds());
}
