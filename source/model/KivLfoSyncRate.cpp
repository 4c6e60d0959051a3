#include "model/KivLfoSyncRate.h"

namespace
{
    enum class Precision
    {
        single,   // base times the factor as a float
        twice,    // base times the factor in double precision, narrowed afterwards
        none      // base itself (one sixteenth note per period)
    };

    struct SyncDivision
    {
        const char* label;
        double factor;
        Precision precision;
    };

    // Ordered by period, longest first; the factor turns sixteenth notes per second into Hz.
    // The factors of the dotted divisions are the ones the rates have always been computed with
    // (slightly off a third), so they are kept digit for digit.
    constexpr SyncDivision divisions[] = {
        { "16/1",  0.00390625,           Precision::single },
        { "15/1",  0.004166666666666667, Precision::twice },
        { "14/1",  0.004464285714285714, Precision::twice },
        { "13/1",  0.004807692307692308, Precision::twice },
        { "12/1",  0.005208333333333333, Precision::twice },
        { "11/1",  0.005681818181818182, Precision::twice },
        { "10/1",  0.00625,              Precision::twice },
        { "9/1",   0.006944444444444444, Precision::twice },
        { "8/1",   0.0078125,            Precision::single },
        { "7/1",   0.008928571428571428, Precision::twice },
        { "6/1",   0.010416666666666666, Precision::twice },
        { "5/1",   0.0125,               Precision::twice },
        { "4/1",   0.015625,             Precision::single },
        { "3/1",   0.020833333333333332, Precision::twice },
        { "2/1",   0.03125,              Precision::single },
        { "1/1.",  0.041666666665625,    Precision::twice },
        { "2/1T",  0.046875,             Precision::single },
        { "1/1",   0.0625,               Precision::single },
        { "1/2.",  0.08333333333125,     Precision::twice },
        { "1/1T",  0.09375,              Precision::single },
        { "1/2",   0.125,                Precision::single },
        { "1/4.",  0.1666666666625,      Precision::twice },
        { "1/2T",  0.1875,               Precision::single },
        { "1/4",   0.25,                 Precision::single },
        { "1/8.",  0.333333333325,       Precision::twice },
        { "1/4T",  0.375,                Precision::single },
        { "1/8",   0.5,                  Precision::single },
        { "1/16.", 0.66666666665,        Precision::twice },
        { "1/8T",  0.75,                 Precision::single },
        { "1/16",  1.0,                  Precision::none },
        { "1/32.", 1.3333333333,         Precision::twice },
        { "1/16T", 1.5,                  Precision::single },
    };

    constexpr int numDivisions = (int) (sizeof (divisions) / sizeof (divisions[0]));
    static_assert (numDivisions == 32, "the rate parameter spreads 0..1 over 32 divisions");

    // The division of a rate value, or nullptr outside the table.
    const SyncDivision* divisionFor (float value) noexcept
    {
        const double position = (double) value * 31.0 + 0.5;

        // Truncation toward zero keeps every position above -1 on the first division; NaN fails too.
        if (! (position > -1.0 && position < (double) numDivisions))
            return nullptr;

        return &divisions[(int) position];
    }

    float rateOf (const SyncDivision& division, float bpm) noexcept
    {
        const float base = (float) ((double) bpm * 0.06666666666666667);

        switch (division.precision)
        {
            case Precision::single: return base * (float) division.factor;
            case Precision::twice:  return (float) ((double) base * division.factor);
            case Precision::none:   break;
        }

        return base;
    }
}

void getLfoSyncRate (juce::String& label, float& value, float bpm)
{
    label = juce::String();

    if (const auto* division = divisionFor (value))
    {
        value = rateOf (*division, bpm);
        label = division->label;
    }
}

float getLfoSyncRateHz (float value, float bpm) noexcept
{
    const auto* division = divisionFor (value);
    return division != nullptr ? rateOf (*division, bpm) : value;
}
