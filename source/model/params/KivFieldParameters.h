#pragma once

#include "model/catalogue/KivFieldCatalogue.h"
#include "model/params/KivParameterFactory.h"

#include <memory>

/*  Makes the parameter behind a catalogue row, in one style for pads and mappings: the row's
    kind, range, interval, text forms and automation flag; the caller gives the identifier, the
    name with its number and the default (a pad's note and voice group depend on the pad).
    Runs only while the parameter store is built. */
namespace KivFieldParameters
{
    /** The text functions a row's forms stand for; empty where the kind's own conversion
        applies or where the form depends on other state (the mapping layout adds those). */
    struct Forms
    {
        KivParameterFactory::FloatToText floatToText;
        KivParameterFactory::TextToFloat textToFloat;
        KivParameterFactory::IntToText intToText;
    };

    Forms statelessForms (const KivFieldCatalogue::ParameterShape& shape);

    std::unique_ptr<juce::RangedAudioParameter> create (KivParameterFactory& factory,
                                                        const KivFieldCatalogue::ParameterShape& shape,
                                                        const juce::String& id,
                                                        const juce::String& name,
                                                        float defaultValue,
                                                        const Forms& forms);
}
