#include "editor/shell/KivSharedLookAndFeel.h"

struct KivSharedLookAndFeel::Installed
{
    Installed()
    {
        // The editor's own colours of labels and menus, on top of the family's table.
        lookAndFeel.setColour (juce::Label::textColourId, juce::Colour (0xffbbbbbb));
        lookAndFeel.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff565656));
        lookAndFeel.setColour (juce::PopupMenu::textColourId, juce::Colour (0xffaaaaaa));
        lookAndFeel.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff292929));

        // Fonts drawn before the editor opened may have cached another face under our names.
        juce::Typeface::clearTypefaceCache();
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    }

    ~Installed()
    {
        if (&juce::LookAndFeel::getDefaultLookAndFeel() == &lookAndFeel)
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

        juce::Typeface::clearTypefaceCache();
    }

    KivLookAndFeel lookAndFeel;
};

KivSharedLookAndFeel::KivSharedLookAndFeel() = default;
KivSharedLookAndFeel::~KivSharedLookAndFeel() = default;

KivLookAndFeel& KivSharedLookAndFeel::get() noexcept
{
    return installed->lookAndFeel;
}
