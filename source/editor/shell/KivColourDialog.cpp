#include "editor/shell/KivColourDialog.h"

#include "editor/shell/KivEditorKeyboard.h"
#include "editor/shell/KivFrontBoxKeys.h"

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

    // A box in front of the pad panel: the keys typed while it is up are its own (Escape closes
    // it), never the panel's behind it. Nothing inside it takes the keyboard, so it keeps it.
    setWantsKeyboardFocus (true);
    KivFrontBoxKeys::hold (*this);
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

    // Opened from the pad's menu ("Color...", or a swatch pressed with the right button), it comes
    // up while the menu's window holds the window system's focus or has just gone with it: the
    // dialog takes the keyboard back from there.
    KivEditorKeyboard::takeFor (*this);
}

std::unique_ptr<juce::ComponentTraverser> KivColourDialog::createKeyboardFocusTraverser()
{
    return KivFrontBoxKeys::ringOf (*this);
}

bool KivColourDialog::keyPressed (const juce::KeyPress& key)
{
    if (! key.isKeyCode (juce::KeyPress::escapeKey))
        return false;

    close();
    return true;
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

// As a global listener this sees every press in the application, on any component. A press on it
// keeps the keys JUCE gave it, also when the press brings the keyboard back to the editor from the
// host.
void KivColourDialog::mouseDown (const juce::MouseEvent& e)
{
    if (! isVisible())
        return;

    auto* target = e.originalComponent;
    const bool inside = target == this
                        || (target != nullptr && target->getParentComponent() == this)
                        || (target != nullptr && target->getParentComponent() == &selector);

    if (armed && (e.mods.isRightButtonDown() || ! inside))
        close();
    else if (inside)
        KivEditorKeyboard::keepAfterClick (*this);
}

void KivColourDialog::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff212121));
}

void KivColourDialog::resized()
{
    selector.setBounds (getLocalBounds());
}
