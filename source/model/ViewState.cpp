/*
 * Fills the sixteen-entry palette each ViewState starts with, and maps any pad number onto it.
 */
#include "model/ViewState.h"

namespace
{
    // Ten colours, then the first six again.
    constexpr std::array<juce::uint32, ViewState::numColours> palette {
        0xffaa1219, 0xff005f73, 0xff0a9396, 0xff94d2bd, 0xffe9d8a6, 0xffee9b00, 0xffca6702, 0xffbb3e03,
        0xffae2012, 0xff9b2226, 0xffaa1219, 0xff005f73, 0xff0a9396, 0xff94d2bd, 0xffe9d8a6, 0xffee9b00
    };
}

ViewState::ViewState()
    : colours (palette)
{
}

juce::uint32 ViewState::getColour (int index) const noexcept
{
    // Negative numbers fold too: -1 gives ((-1 % 16) + 16) % 16 = 15, and 17 gives 1.
    const auto slot = ((index % numColours) + numColours) % numColours;
    return colours[(size_t) slot];
}
