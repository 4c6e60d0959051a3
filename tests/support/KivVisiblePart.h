#pragma once

// The first visible part of a type inside a component, depth first in child order, that matches:
// what an editor test clicks or types into (a dialog's button, its name field, a box in front).
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace KivVisiblePart
{
    template <typename Part>
    Part* inside (juce::Component& parent, const std::function<bool (Part&)>& matches = [] (Part&) { return true; })
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* part = dynamic_cast<Part*> (child); part != nullptr && child->isVisible() && matches (*part))
                return part;

            if (auto* deeper = inside<Part> (*child, matches))
                return deeper;
        }

        return nullptr;
    }
}
