#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The slice view's right-click menu: "Delete" the slice's point, or "Apply slice to" -> "Pad N".
// Built by one function and read back by one, so the view and the tests share the item ids.
//
// The pad items use ids 1..64 (the pad number); "Delete" has an id of its own above every pad id,
// so that no pad choice can ever be taken for a deletion (and "Pad 40" reaches pad 40).
namespace KivSliceMenu
{
constexpr int deleteItemId = 1000;

struct Choice
{
    enum class Kind { none, deleteSlice, applyToPad };
    Kind kind = Kind::none;
    int pad = -1; // 0-based, for applyToPad
};

juce::PopupMenu build();

// What a result of the menu means; 0 (dismissed) and unknown ids choose nothing.
Choice decode (int result) noexcept;
} // namespace KivSliceMenu
