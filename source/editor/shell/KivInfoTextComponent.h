#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A pop-up menu item that shows a short hint (for example a view's mouse shortcuts) in a muted
    colour. The owner gives it its size before putting it into a menu; the menu reserves exactly
    that size, and a click on it closes the menu like an ordinary item. */
class KivInfoTextComponent : public juce::PopupMenu::CustomComponent
{
public:
    explicit KivInfoTextComponent (const juce::String& text);
    ~KivInfoTextComponent() override;

    void paint (juce::Graphics&) override;
    void getIdealSize (int& idealWidth, int& idealHeight) override;

    const juce::String text;
};
