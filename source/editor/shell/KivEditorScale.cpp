#include "editor/shell/KivEditorScale.h"

#include "editor/shell/KivEditorLayout.h"
#include "processor/KivPropertiesBase.h"

#include <cmath>

double KivEditorScale::clamp (double scale, bool browserShown)
{
    if (std::isnan (scale))
        return defaultScale;

    const auto widest = (double) maximumWindowSize / KivEditorLayout::logicalWidth (browserShown);
    const auto tallest = (double) maximumWindowSize / KivEditorLayout::height;
    const auto upper = juce::jmin (maximumScale, widest, tallest);
    return juce::jlimit (minimumScale, upper, scale);
}

double KivEditorScale::read (KivPropertiesBase& properties, bool browserShown)
{
    auto& settings = properties.getUserSettings();
    return clamp (settings.getDoubleValue (KivPropertiesBase::scaleKey, defaultScale), browserShown);
}

// Half a millionth of a pixel: a scale taken from a size multiplies back to that size less a
// rounding error of the division, which must not truncate to the pixel below.
juce::Point<int> KivEditorScale::windowSize (double scale, bool browserShown)
{
    constexpr double slack = 0.5e-6;
    return { (int) (KivEditorLayout::logicalWidth (browserShown) * scale + slack),
             (int) (KivEditorLayout::height * scale + slack) };
}

double KivEditorScale::forWindowSize (int width, int height, bool browserShown)
{
    const auto logicalWidth = (double) KivEditorLayout::logicalWidth (browserShown);
    const auto byHeight = height / (double) KivEditorLayout::height;
    const auto byWidth = width / logicalWidth;

    // The scales that give this window back lie below both (width + 1) / logical width and
    // (height + 1) / logical height; a window off the aspect by more than a pixel has none.
    const auto upper = juce::jmin ((width + 1) / logicalWidth, (height + 1) / (double) KivEditorLayout::height);
    return byWidth > byHeight && byWidth < upper ? byWidth : byHeight;
}

void KivEditorScale::store (KivPropertiesBase& properties, double scale, bool browserShown)
{
    properties.getUserSettings().setValue (KivPropertiesBase::scaleKey, clamp (scale, browserShown));
}

void KivEditorScale::save (KivPropertiesBase& properties)
{
    auto& settings = properties.getUserSettings();
    const juce::ScopedLock lock (settings.getLock());
    settings.saveIfNeeded();
}
