#pragma once

#include "processor/KivPropertiesBase.h"

/*  The settings store of the processor, and of editor parts that open one for a
    moment to read a setting; adds the names of the two favourite-folder files. */
class KivProperties : public KivPropertiesBase
{
public:
    using KivPropertiesBase::KivPropertiesBase;

    static inline const juce::String kitsFavouritesFileName { "kits_favorites.txt" };
    static inline const juce::String samplesFavouritesFileName { "samples_favorites.txt" };
};
