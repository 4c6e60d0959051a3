#include "editor/shell/KivComponent.h"

#include "editor/shell/KivEditorLayout.h"
#include "editor/shell/KivEditorScale.h"
#include "editor/shell/KivSubComponent.h"
#include "processor/KivCore.h"
#include "processor/KivPropertiesBase.h"

KivComponent::KivComponent (KivCore& processor)
    : juce::AudioProcessorEditor (processor), properties (processor.getProperties())
{
    content = std::make_unique<KivSubComponent> (processor, *this);
    addAndMakeVisible (*content);

    setResizable (true, true);

    const auto shown = content->isBrowserShown();
    auto* constrainer = getConstrainer();
    constrainer->setSizeLimits (KivEditorScale::minimumWindowSize, KivEditorScale::minimumWindowSize,
                                KivEditorScale::maximumWindowSize, KivEditorScale::maximumWindowSize);
    constrainer->setFixedAspectRatio ((double) KivEditorLayout::logicalWidth (shown) / KivEditorLayout::height);

    storedScale = KivEditorScale::read (properties, shown);
    setSize ((int) (KivEditorLayout::logicalWidth (shown) * storedScale), (int) (KivEditorLayout::height * storedScale));
}

KivComponent::~KivComponent()
{
    // No menu of a panel may call back into the panels destroyed below.
    juce::PopupMenu::dismissAllActiveMenus();
    stopTimer();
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

    // The content always fills the window's height; the stored scale keeps to the limits.
    const auto scale = (float) getHeight() * (1.0f / KivEditorLayout::height);
    content->setTransform (juce::AffineTransform::scale (scale));

    // A size the stored scale already gives (the window just opened) keeps that scale: storing
    // height / 1002 back would shrink the next opening by a pixel of truncation each time.
    if (getBounds().getWidth() == (int) (logicalWidth * storedScale) && getHeight() == (int) (KivEditorLayout::height * storedScale))
        return;

    storedScale = KivEditorScale::clamp (scale, shown);
    KivEditorScale::store (properties, storedScale, shown);
    scalePending = true;

    if (! isTimerRunning())
        startTimer (saveIntervalMs);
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
