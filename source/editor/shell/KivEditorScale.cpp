#include "editor/shell/KivEditorScale.h"

#include "editor/shell/KivEditorLayout.h"
#include "processor/KivPropertiesBase.h"

#include <cmath>

bool KivEditorScale::isBelowLimits (int width, int height) noexcept
{
    return width < minimumWindowSize || height < minimumWindowSize;
}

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

namespace
{
    // A stored width that strays further from what "scale" gives belongs to another scale. It is
    // also how far a host may round a window's width to the aspect ratio: a window narrower than
    // the height's scale gives by more than this was given by a host that sets any size it likes
    // (a VST2 host), and its width binds.
    constexpr int widthScaleReach = 2;
}

double KivEditorScale::forWindowSize (int width, int height, bool browserShown)
{
    const auto logicalWidth = (double) KivEditorLayout::logicalWidth (browserShown);
    const auto byHeight = height / (double) KivEditorLayout::height;
    const auto byWidth = width / logicalWidth;

    // The scales that give this window back lie below both (width + 1) / logical width and
    // (height + 1) / logical height; a window off the aspect by more than a pixel has none.
    const auto upper = juce::jmin ((width + 1) / logicalWidth, (height + 1) / (double) KivEditorLayout::height);

    if (byWidth > byHeight && byWidth < upper)
        return byWidth;

    // Off the aspect, the side that binds gives the scale, so the content fits inside the window.
    if (byWidth < byHeight && windowSize (byHeight, browserShown).x > width + widthScaleReach)
        return byWidth;

    return byHeight;
}

float KivEditorScale::contentScale (int width, int height, bool browserShown)
{
    width = juce::jmax (1, width);
    height = juce::jmax (1, height);
    const auto logicalWidth = (float) KivEditorLayout::logicalWidth (browserShown);
    const auto byHeight = (float) height * (1.0f / KivEditorLayout::height);

    // Less than a pixel past the window's width is a host's rounding of the width to the aspect
    // ratio: the content keeps the height's scale and loses a sliver of its right margin.
    return logicalWidth * byHeight < (float) width + 1.0f ? byHeight : (float) width / logicalWidth;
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
    if (isBelowLimits (width, height))
        return readWindowSize (properties, browserShown);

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
