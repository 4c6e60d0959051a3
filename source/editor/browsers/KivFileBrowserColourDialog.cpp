#include "editor/browsers/KivFileBrowserColourDialog.h"

#include "editor/shell/KivEditorKeyboard.h"
#include "editor/shell/KivFrontBoxKeys.h"

KivFileBrowserColourDialog::KivFileBrowserColourDialog (IFileBrowserColourChangedCallback& c, juce::Component& p)
    : callback (c), parent (p)
{
    selector.addChangeListener (this);
    addAndMakeVisible (selector);

    // A box in front of the browser and the top bar: the keys typed while it is up are its own
    // (Escape closes it), never theirs. Nothing inside it takes the keyboard, so it keeps it.
    setWantsKeyboardFocus (true);
    KivFrontBoxKeys::hold (*this);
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

// A global listener: every press in the application arrives here, also presses on this dialog. A
// press on it keeps the keys JUCE gave it, also when the press brings the keyboard back to the
// editor from the host.
void KivFileBrowserColourDialog::mouseDown (const juce::MouseEvent& e)
{
    if (! isVisible() || getParentComponent() == nullptr)
        return;

    const auto inside = isInside (e.eventComponent);

    if (armed && (! inside || e.mods.isRightButtonDown()))
        close();
    else if (inside)
        KivEditorKeyboard::keepAfterClick (*this);
}

bool KivFileBrowserColourDialog::keyPressed (const juce::KeyPress& key)
{
    if (! key.isKeyCode (juce::KeyPress::escapeKey))
        return false;

    close();
    return true;
}

std::unique_ptr<juce::ComponentTraverser> KivFileBrowserColourDialog::createKeyboardFocusTraverser()
{
    return KivFrontBoxKeys::ringOf (*this);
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
