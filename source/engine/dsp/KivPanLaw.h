#pragma once

// The pan law of the voice and its layers: gains 4/3 - 4/3 u^2 (left) and 4/3 - 4/3 (1 - u)^2
// (right) for a position u in 0..1, so both are 1 at the centre and the louder side rises to 4/3.
namespace KivPanLaw
{
    struct Gains
    {
        float left = 1.0f;
        float right = 1.0f;
    };

    inline Gains gainsFor (float position) noexcept
    {
        return { 4.0f / 3.0f - 4.0f / 3.0f * position * position,
                 4.0f / 3.0f - 4.0f / 3.0f * (1.0f - position) * (1.0f - position) };
    }
}
