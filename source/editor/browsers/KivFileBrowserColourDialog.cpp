#include "editor/browsers/KivFileBrowserColourDialog.h"

KivFileBrowserColourDialog::KivFileBrowserColourDialog (IFileBrowserColourChangedCallback& c, juce::Component& p)
    : callback (c), parent (p)
{
    selector.addChangeListener (this);
    addAndMakeVisible (selector);
}

KivFileBrowserColourDialog::~KivFileBrowserColourDialog()
{
    selector.removeChangeListener (this);
    stopTimer();
}

// Presses matter only while the dialog is visible, so it listens to them only then.
void KivFileBrowserColourDialog::visibilityChanged()
{
    armed = false;
    mouseListening.set (isVisible());

    if (isVisible())
        startTimer (200);
    else
        stopTimer();
}

void KivFileBrowserColourDialog::timerCallback()
{
    armed = true;
    stopTimer();
}

void KivFileBrowserColourDialog::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (isVisible())
        callback.colourChanged (selector.getCurrentColour().withAlpha ((juce::uint8) 0xff).getARGB());
}

bool KivFileBrowserColourDialog::isInside (juce::Component* component) const
{
    if (component == this || component == &selector)
        return true;

    return component != nullptr && (component->getParentComponent() == this
                                    || component->getParentComponent() == &selector);
}

// A global listener: every press in the application arrives here, also presses on this dialog.
void KivFileBrowserColourDialog::mouseDown (const juce::MouseEvent& e)
{
    if (! isVisible() || ! armed || getParentComponent() == nullptr)
        return;

    if (! isInside (e.eventComponent) || e.mods.isRightButtonDown())
        close();
}

void KivFileBrowserColourDialog::close()
{
    if (auto* p = getParentComponent())
        p->removeChildComponent (this);

    setVisible (false);
    armed = false;
}

void KivFileBrowserColourDialog::resized()
{
    selector.setBounds (getLocalBounds());
}

void KivFileBrowserColourDialog::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff212121));
}
