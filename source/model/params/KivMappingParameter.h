#pragma once

#include "model/catalogue/KivFieldCatalogue.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>

/*  One mapping parameter: a setting of one mapping of one pad, on the processor that no host
    sees. It behaves exactly as the library's float, integer or switch parameter made with the
    same range, default and text forms (values, normalisation, texts both ways, steps, flags,
    name and identifier), so the editor's attachments, the undo history and the kit documents
    see no difference.

    What the library's parameters each keep for themselves (a range with its three conversion
    functions, the two text functions) is the same for all 512 parameters of a catalogue row:
    here it is a Shape made once per row and shared, and each parameter keeps only its value,
    its identifier, its pad and mapping (its name is made from them when asked for), and the text
    forms of its own where they depend on other state (the LFO rate, a matrix intensity). That halves the largest part of an instance's memory: 45 056
    of these exist per instance.

    Threads: the value is atomic; get and set from any thread, like the library's parameters.
    Shapes are made once and never change, so any thread may read them. */
class KivMappingParameter final : public juce::RangedAudioParameter
{
public:
    using FloatToText = std::function<juce::String (float value, int maximumLength)>;
    using TextToFloat = std::function<float (const juce::String& text)>;
    using IntToText   = std::function<juce::String (int value, int maximumLength)>;

    /** What the parameters of one catalogue row share. Text functions may be empty: the
        library's conversion of the kind then applies (floats read text as KivParameterTextForms
        does, so no text puts a NaN in). */
    class Shape
    {
    public:
        /** For the row at that position of the catalogue's mapping rows. */
        Shape (int rowPosition, const KivFieldCatalogue::ParameterShape& row, FloatToText floatToText,
               TextToFloat textToFloat, IntToText intToText);

        const int rowPosition;
        /** The name without its numbers; trailing blanks belong to the names hosts have stored. */
        const char* const hostName;
        const KivFieldCatalogue::Kind kind;
        const juce::NormalisableRange<float> range;
        /** In the parameter's units; a switch's is 0 or 1. */
        const float defaultValue;
        const bool automatable;
        const FloatToText floatToText;
        const TextToFloat textToFloat;
        const IntToText intToText;
    };

    /** A parameter's own float text forms, where the row's do not apply; either may be empty. */
    struct OwnForms
    {
        FloatToText floatToText;
        TextToFloat textToFloat;
    };

    /** The parameter of that shape for mapping 0..7 of pad 0..63. Its name is the row's with
        the pad's and the mapping's numbers from 01 ("Tune 05 03"), made when asked for. The
        shape must outlive the parameter. */
    KivMappingParameter (const juce::ParameterID& id, const Shape& shape, int pad, int mapping,
                         std::unique_ptr<OwnForms> ownForms = {});

    KivFieldCatalogue::Kind getKind() const noexcept { return shape.kind; }
    /** The position of its row among the catalogue's mapping rows, its pad and its mapping. */
    int getRowPosition() const noexcept { return shape.rowPosition; }
    int getPad() const noexcept { return pad; }
    int getMapping() const noexcept { return mapping; }

    const juce::NormalisableRange<float>& getNormalisableRange() const override { return shape.range; }

    juce::String getName (int maximumStringLength) const override;

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    bool isBoolean() const override;
    juce::String getText (float normalisedValue, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;

private:
    const FloatToText& floatToText() const noexcept;
    const TextToFloat& textToFloat() const noexcept;

    const Shape& shape;
    const std::unique_ptr<const OwnForms> ownForms;
    // Floats and integers hold the value in their units, switches the normalised value, as the
    // library's parameters do.
    std::atomic<float> value;
    const juce::uint8 pad, mapping;

    JUCE_DECLARE_NON_COPYABLE (KivMappingParameter)
};
