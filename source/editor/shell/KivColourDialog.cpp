#include "editor/shell/KivColourDialog.h"

namespace
{
    // Long enough that the press (and its release) that opened the dialog is over.
    constexpr int armDelayMs = 200;
}

KivColourDialog::KivColourDialog (IColourChangedCallback& o, juce::Component& p)
    : owner (o), parent (p)
{
    selector.addChangeListener (this);
    addAndMakeVisible (selector);
}

KivColourDialog::~KivColourDialog()
{
    selector.removeChangeListener (this);
    stopTimer();
}

void KivColourDialog::open (juce::Colour colour, IColourChangedCallback* swatch, juce::NotificationType notification)
{
    selector.setCurrentColour (colour, notification);
    extraCallback = swatch;
    setAlwaysOnTop (true);
    setVisible (true);

    if (getParentComponent() != &parent)
        parent.addAndMakeVisible (this);

    toFront (false);
}

void KivColourDialog::close()
{
    if (getParentComponent() == &parent)
        parent.removeChildComponent (this);

    setVisible (false);
    extraCallback = nullptr;
    armed = false;
}

// Presses matter only while the dialog is visible, so it listens to them only then.
void KivColourDialog::visibilityChanged()
{
    armed = false;
    mouseListening.set (isVisible());

    if (isVisible())
        startTimer (armDelayMs);
    else
        stopTimer();
}

void KivColourDialog::timerCallback()
{
    armed = true;
    stopTimer();
}

// The selector's message arrives asynchronously; one that comes after the dialog closed is
// dropped, so a stale change never recolours a pad.
void KivColourDialog::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (! isVisible())
        return;

    const auto argb = selector.getCurrentColour().withAlpha ((juce::uint8) 0xff).getARGB();
    owner.colourChanged (argb);

    if (extraCallback != nullptr)
        extraCallback->colourChanged (argb);
}

// As a global listener this sees every press in the application, on any component.
void KivColourDialog::mouseDown (const juce::MouseEvent& e)
{
    if (! armed || ! isVisible())
        return;

    auto* target = e.originalComponent;
    const bool inside = target == this
                        || (target != nullptr && target->getParentComponent() == this)
                        || (target != nullptr && target->getParentComponent() == &selector);

    if (e.mods.isRightButtonDown() || ! inside)
        close();
}

void KivColourDialog::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff212121));
}

void KivColourDialog::resized()
{
    selector.setBounds (getLocalBounds());
}
