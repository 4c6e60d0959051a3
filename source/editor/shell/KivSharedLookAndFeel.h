#pragma once

#include "editor/shell/KivLookAndFeel.h"

/** The look-and-feel every open editor of this module shares.

    JUCE takes the typeface of every font from its default look-and-feel, so the editor's fonts
    need a KivLookAndFeel installed as the default. One instance is shared by all open editors and
    counted: the first editor creates and installs it, the last one to close uninstalls and
    destroys it. So a second plug-in instance never finds the default pointing at a look-and-feel
    a closed editor destroyed, and no look-and-feel outlives the editors. Message thread only. */
class KivSharedLookAndFeel
{
public:
    KivSharedLookAndFeel();
    ~KivSharedLookAndFeel();

    KivLookAndFeel& get() noexcept;

private:
    struct Installed;
    juce::SharedResourcePointer<Installed> installed;

    JUCE_DECLARE_NON_COPYABLE (KivSharedLookAndFeel)
};
