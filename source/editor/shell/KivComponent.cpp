#include "editor/shell/KivComponent.h"

#include "editor/shell/KivEditorKeyboard.h"
#include "editor/shell/KivEditorLayout.h"
#include "editor/shell/KivEditorScale.h"
#include "editor/shell/KivSubComponent.h"
#include "processor/KivCore.h"
#include "processor/KivPropertiesBase.h"

KivComponent::KivComponent (KivCore& processor)
    : juce::AudioProcessorEditor (processor), properties (processor.getProperties())
{
    content = std::make_unique<KivSubComponent> (processor, *this);
    storedShown = content->isBrowserShown();
    addAndMakeVisible (*content);

    setResizable (true, true);

    const auto shown = content->isBrowserShown();
    auto* constrainer = getConstrainer();
    constrainer->setSizeLimits (KivEditorScale::minimumWindowSize, KivEditorScale::minimumWindowSize,
                                KivEditorScale::maximumWindowSize, KivEditorScale::maximumWindowSize);
    constrainer->setFixedAspectRatio ((double) KivEditorLayout::logicalWidth (shown) / KivEditorLayout::height);

    storedSize = KivEditorScale::readWindowSize (properties, shown);
    setSize (storedSize.x, storedSize.y);
}

KivComponent::~KivComponent()
{
    // No menu of a panel may call back into the panels destroyed below.
    juce::PopupMenu::dismissAllActiveMenus();
    stopTimer();
    cancelPendingUpdate();
    saveScaleIfPending();
    content.reset();
}

void KivComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff212121));
}

void KivComponent::resized()
{
    if (content == nullptr)
        return;

    const auto shown = content->isBrowserShown();
    const auto logicalWidth = KivEditorLayout::logicalWidth (shown);
    getConstrainer()->setFixedAspectRatio (juce::jmax (0.0, (double) ((float) logicalWidth * (1.0f / KivEditorLayout::height))));

    content->setSize (logicalWidth, KivEditorLayout::height);

    // All of the content shows, whatever size a host set: it fills the side that binds and is
    // centred on the other (whole pixels, so nothing is drawn between them); the stored scale
    // keeps to the limits.
    const auto scale = KivEditorScale::contentScale (getWidth(), getHeight(), shown);
    const auto left = juce::jmax (0, (int) (((float) getWidth() - (float) logicalWidth * scale) / 2.0f));
    const auto top = juce::jmax (0, (int) (((float) getHeight() - (float) KivEditorLayout::height * scale) / 2.0f));
    content->setTransform (juce::AffineTransform::scale (scale).translated ((float) left, (float) top));

    // A size the settings already give (the window just opened, the browser column was just
    // switched) keeps them: switching it twice gives the width back. Any other size stores what
    // opens the window at exactly this size again.
    if (shown != storedShown)
    {
        storedShown = shown;
        storedSize = KivEditorScale::readWindowSize (properties, shown);
    }

    // A size the host gives in passing (JUCE answers a host's embedding notice with the X window's
    // size at that moment, 1 x 1): storing it would open every later editor tiny, and asking for
    // the size that fits would have a host that grants requests keep that. A request still
    // pending for a size before it is dropped too: the window is no longer at that size.
    if (KivEditorScale::isBelowLimits (getWidth(), getHeight()))
    {
        cancelPendingUpdate();
        return;
    }

    if (storedSize == juce::Point<int> (getWidth(), getHeight()))
        return;

    storedSize = KivEditorScale::storeWindowSize (properties, getWidth(), getHeight(), shown);
    scalePending = true;

    if (! isTimerRunning())
        startTimer (saveIntervalMs);

    // Off the aspect or the limits: the size that fits is asked for once the host's resize is
    // over, not from inside it (a wrapper passes the request on to the host).
    if (storedSize != juce::Point<int> (getWidth(), getHeight()))
        triggerAsyncUpdate();
}

// JUCE 7's X11 window sets its X window to its component's size when it first paints (the Linux
// peer creates its image then, and repositions the window against a window manager's defaults),
// while the component learns a size a host gave the X window only when the plug-in's message loop
// reads the X events. JUCE paints once as a component goes on the desktop to get this done before
// any such event, but JUCE's VST2 wrapper hides its component just before it puts it there, so
// that paint draws nothing and the first paint waits for the message loop. A VST2 host resizes
// the plug-in's X window itself, often at once after opening the editor; when the paint comes
// before the X events in the loop's first turn, the host's size is undone and never seen (the
// window stays at the editor's old size inside the host's). So the window is painted here, as
// soon as it has a peer: inside the host's open call, while the component's size is still the X
// window's, and before the wrapper flushes its requests to the server.
void KivComponent::parentHierarchyChanged()
{
    if (auto* peer = getPeer())
    {
        peer->repaint (peer->getComponent().getLocalBounds());
        peer->performAnyPendingRepaintsNow();
    }
}

// JUCE calls this when the focus comes into the editor from outside it, and when it leaves: the
// editor the focus came into last owns the menus that hold the keyboard meanwhile.
void KivComponent::focusOfChildComponentChanged (FocusChangeType)
{
    if (hasKeyboardFocus (true))
        KivEditorKeyboard::focusCameInto (*this);
}

void KivComponent::handleAsyncUpdate()
{
    const juce::Point<int> size (getWidth(), getHeight());

    // A host that keeps its window's size sets it again after the request: it keeps it, and the
    // content stays fitted inside, rather than the two trading sizes for ever.
    if (size == storedSize || size == askedFrom)
        return;

    askedFrom = size;
    setSize (storedSize.x, storedSize.y);
}

void KivComponent::timerCallback()
{
    stopTimer();
    saveScaleIfPending();
}

void KivComponent::saveScaleIfPending()
{
    if (! scalePending)
        return;

    scalePending = false;
    KivEditorScale::save (properties);
}
