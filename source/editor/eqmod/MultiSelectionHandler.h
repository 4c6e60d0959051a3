#pragma once

#include "engine/dsp/EqSetting.h"

#include <juce_core/juce_core.h>

/** Which bands of the graphic EQ are selected besides the leading one. It only changes what is
    drawn: every edit goes to the leading band alone. Message thread only. */
struct MultiSelectionHandler
{
    explicit MultiSelectionHandler (juce::Array<EqSetting>& bandList) : bands (&bandList) {}

    /** Appends the band when absent, else removes every occurrence of it. */
    void toggle (int index)
    {
        if (selection.contains (index))
            selection.removeAllInstancesOf (index);
        else
            selection.add (index);
    }

    bool contains (int index) const { return selection.contains (index); }
    void clear() { selection.clearQuick(); }

    juce::Array<EqSetting>* bands;
    juce::Array<int> selection;
    int leader = -1;
};
