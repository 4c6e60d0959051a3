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
