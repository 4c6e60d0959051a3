/*
 * For each mapping row of the catalogue, a parameter made by createMappingParameter is compared
 * with the one KivFieldParameters::create makes from the same row. The comparison covers its fixed
 * properties, a sweep of normalised values and a set of typed texts, and is repeated after both
 * are set the same way. A second test gives the mapping parameter its own text and value forms and
 * compares it with a ranged float made with the same forms. Both tests use a factory that appends
 * every parameter it makes to the array it was built with.
 */
#include "model/params/KivMappingParameter.h"

#include "model/catalogue/KivFieldCatalogue.h"
#include "model/params/KivFieldParameters.h"
#include "model/params/KivParameterFactory.h"

#include <gtest/gtest.h>

#include <cmath>

// A mapping parameter must behave exactly as the library's parameter that the same catalogue row
// made before: the editor's attachments, the undo history, the documents and the parameter texts
// all read it through the library's interface.
namespace
{
    // Texts a user may type, plus the texts the parameter itself shows.
    const char* const typedTexts[] = { "", "0", "1", "-1", "0.5", "12.25 dB", "abc", "nan", "-nan", "inf", "1e9", "-1e9",
                                       "On", "off", "YES", "no", "true", "False", "7", "127", "3 st", " 42", "100 %" };

    // Comparisons are exact, not within a tolerance, so any rounding difference fails; the name is
    // read at two lengths so shortening must match as well.
    void expectSameParameter (const juce::RangedAudioParameter& light, const juce::RangedAudioParameter& library)
    {
        EXPECT_EQ (light.paramID, library.paramID);
        EXPECT_EQ (light.getName (1000), library.getName (1000));
        EXPECT_EQ (light.getName (4), library.getName (4));
        EXPECT_EQ (light.getLabel(), library.getLabel());
        EXPECT_EQ (light.getCategory(), library.getCategory());
        EXPECT_EQ (light.getVersionHint(), library.getVersionHint());
        EXPECT_EQ (light.isAutomatable(), library.isAutomatable());
        EXPECT_EQ (light.isMetaParameter(), library.isMetaParameter());
        EXPECT_EQ (light.isOrientationInverted(), library.isOrientationInverted());
        EXPECT_EQ (light.isDiscrete(), library.isDiscrete());
        EXPECT_EQ (light.isBoolean(), library.isBoolean());
        EXPECT_EQ (light.getNumSteps(), library.getNumSteps());
        EXPECT_EQ (light.getDefaultValue(), library.getDefaultValue());
        // Comparing the stored value here matters for the second call, made after
        // expectSameAfterSetting has changed both.
        EXPECT_EQ (light.getValue(), library.getValue());

        const auto& a = light.getNormalisableRange();
        const auto& b = library.getNormalisableRange();
        EXPECT_EQ (a.start, b.start);
        EXPECT_EQ (a.end, b.end);
        EXPECT_EQ (a.interval, b.interval);
        EXPECT_EQ (a.skew, b.skew);
        EXPECT_EQ (a.symmetricSkew, b.symmetricSkew);

        if (light.isDiscrete())
            EXPECT_EQ (light.getAllValueStrings(), library.getAllValueStrings());

        // Steps -2 to 202 over 200 give v from -0.01 to 1.01 in steps of 0.005 (step 101 gives
        // 0.505), so values just outside 0..1 are converted and shown too.
        for (int step = -2; step <= 202; ++step)
        {
            const auto v = (float) step / 200.0f;
            SCOPED_TRACE (v);
            EXPECT_EQ (light.convertFrom0to1 (v), library.convertFrom0to1 (v));
            // Converting to units and back checks that both snap and invert the same way, not just
            // that they map forward alike.
            EXPECT_EQ (light.convertTo0to1 (light.convertFrom0to1 (v)), library.convertTo0to1 (library.convertFrom0to1 (v)));
            EXPECT_EQ (light.getText (v, 1000), library.getText (v, 1000));
            EXPECT_EQ (light.getText (v, 3), library.getText (v, 3));
            EXPECT_EQ (light.getText (v, 0), library.getText (v, 0));

            // Reading back the library's own full text checks parsing on exactly the texts a user
            // is shown.
            const auto shown = library.getText (v, 1000);
            EXPECT_EQ (light.getValueForText (shown), library.getValueForText (shown)) << shown;
        }

        for (const auto* text : typedTexts)
        {
            const auto lightValue = light.getValueForText (text);
            const auto libraryValue = library.getValueForText (text);
            // Two NaN results count as agreeing, since NaN never equals itself.
            EXPECT_TRUE (lightValue == libraryValue || (std::isnan (lightValue) && std::isnan (libraryValue))) << text;
        }
    }

    // Sets both the same way and compares what they then hold.
    void expectSameAfterSetting (juce::RangedAudioParameter& light, juce::RangedAudioParameter& library)
    {
        // -0.5 and 1.5 lie outside 0..1, and 0.4999 against 0.5 sits on a midpoint, where clamping
        // or rounding to a step could differ.
        for (const auto v : { 0.0f, 0.013f, 0.25f, 0.4999f, 0.5f, 0.77f, 1.0f, -0.5f, 1.5f })
        {
            light.setValue (v);
            library.setValue (v);
            EXPECT_EQ (light.getValue(), library.getValue()) << v;
            EXPECT_EQ (light.getText (light.getValue(), 1000), library.getText (library.getValue(), 1000)) << v;
        }
    }
}

TEST (KivMappingParameter, BehavesAsTheLibraryParameterOfEveryMappingRow)
{
    // The factory appends each parameter it creates to this array, which the count at the end
    // relies on.
    juce::Array<juce::RangedAudioParameter*> made;
    KivParameterFactory factory (made);

    for (const auto& row : KivFieldCatalogue::mappingRows())
    {
        SCOPED_TRACE (row.stem);
        const auto id = juce::String (row.stem) + "map6307";
        const auto name = juce::String (row.parameter.hostName) + "64 08";
        const auto forms = KivFieldParameters::statelessForms (row.parameter);

        const KivMappingParameter::Shape shape (0, row.parameter, forms.floatToText, forms.textToFloat, forms.intToText);
        // The empty last argument gives no own forms, so only the row's forms apply.
        auto light = factory.createMappingParameter (id, shape, 63, 7, {});
        auto library = KivFieldParameters::create (factory, row.parameter, id, name, row.parameter.parameterDefault, forms);

        // Compared before and after setting, so both the defaults and the stored state must agree.
        expectSameParameter (*light, *library);
        expectSameAfterSetting (*light, *library);
        expectSameParameter (*light, *library);
    }

    // Each row makes exactly two parameters through the factory, one of each kind, so any other
    // parameter made through it breaks this count.
    EXPECT_EQ (made.size(), 2 * (int) KivFieldCatalogue::mappingRows().size());
}

// A parameter with forms of its own (the LFO rate, a matrix intensity) shows and reads texts
// through them, as a library float made with them did, and through the row's otherwise.
TEST (KivMappingParameter, OwnFormsReplaceTheRowsWhereGiven)
{
    juce::Array<juce::RangedAudioParameter*> made;
    KivParameterFactory factory (made);
    const KivFieldCatalogue::ParameterShape row { "Rate ", KivFieldCatalogue::Kind::floating, 0.0f, 1.0f, 0.0f, 0.25f,
                                                  KivFieldCatalogue::Text::library, KivFieldCatalogue::Value::library, false };
    // The shape gets empty forms, so any text behaviour comes from the own forms or from the
    // library defaults.
    const KivMappingParameter::Shape shape (0, row, {}, {}, {});

    // The own forms scale by 4 and add an "x", so 0.25 shows as "x1.0" and "x1.0" reads back as
    // 0.25, which library text never gives.
    const KivMappingParameter::FloatToText text = [] (float v, int) { return "x" + juce::String (v * 4.0f, 1); };
    const KivMappingParameter::TextToFloat value = [] (const juce::String& t) { return t.substring (1).getFloatValue() / 4.0f; };

    struct Case { const char* name; bool ownText, ownValue; };

    // "text only" gives a text form with a null value form, so parsing must fall back while
    // display uses the own form.
    for (const auto& c : { Case { "both", true, true }, Case { "text only", true, false }, Case { "neither", false, false } })
    {
        SCOPED_TRACE (c.name);
        std::unique_ptr<KivMappingParameter::OwnForms> own;

        // For "neither" own stays null and no OwnForms is passed.
        if (c.ownText || c.ownValue)
            own.reset (new KivMappingParameter::OwnForms { c.ownText ? text : nullptr, c.ownValue ? value : nullptr });

        auto light = factory.createMappingParameter ("lforatemap0000", shape, 0, 0, std::move (own));
        // The reference gets the same forms, or nullptr where none are given, so each case
        // compares like with like.
        auto library = factory.createRangedFloatParameter ("lforatemap0000", "Rate 01 01", 0.0f, 1.0f, 0.25f, 0.0f,
                                                           c.ownText ? text : nullptr, c.ownValue ? value : nullptr, false);
        expectSameParameter (*light, *library);
    }
}
