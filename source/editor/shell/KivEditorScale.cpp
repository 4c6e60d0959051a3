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

namespace
{
    // A stored width that strays further from what "scale" gives belongs to another scale.
    constexpr int widthScaleReach = 2;
}

juce::Point<int> KivEditorScale::readWindowSize (KivPropertiesBase& properties, bool browserShown)
{
    auto size = windowSize (read (properties, browserShown), browserShown);
    auto& settings = properties.getUserSettings();

    if (settings.containsKey (KivPropertiesBase::widthScaleKey))
    {
        const auto widthScale = clamp (settings.getDoubleValue (KivPropertiesBase::widthScaleKey), browserShown);
        const auto width = windowSize (widthScale, browserShown).x;

        if (std::abs (width - size.x) <= widthScaleReach)
            size.x = width;
    }

    return size;
}

juce::Point<int> KivEditorScale::storeWindowSize (KivPropertiesBase& properties, int width, int height, bool browserShown)
{
    auto& settings = properties.getUserSettings();
    const auto scale = clamp (forWindowSize (width, height, browserShown), browserShown);
    settings.setValue (KivPropertiesBase::scaleKey, scale);

    auto size = windowSize (scale, browserShown);
    const auto widthScale = clamp (width / (double) KivEditorLayout::logicalWidth (browserShown), browserShown);
    const auto byWidth = windowSize (widthScale, browserShown).x;

    if (size.x != width && std::abs (byWidth - size.x) <= widthScaleReach)
    {
        settings.setValue (KivPropertiesBase::widthScaleKey, widthScale);
        size.x = byWidth;
    }
    else
    {
        settings.removeValue (KivPropertiesBase::widthScaleKey);
    }

    return size;
}

void KivEditorScale::save (KivPropertiesBase& properties)
{
    auto& settings = properties.getUserSettings();
    const juce::ScopedLock lock (settings.getLock());
    settings.saveIfNeeded();
}
