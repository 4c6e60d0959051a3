#pragma once

#include "editor/shell/KivButton.h"

/** A button that shows a 24 x 24 icon drawn in pure black (0xff000000), recoloured into three
    prepared copies: off, on and hovered-while-off. Only the pure black of the icon is recoloured;
    other colours of the drawing stay as drawn. Switching states shows and hides the prepared
    copies instead of recolouring or parsing again. Message thread only. */
class KivIconButtonComponent : public KivButton
{
public:
    KivIconButtonComponent (const juce::String& svgText, juce::Colour onColour, juce::Colour offColour, bool momentary);
    ~KivIconButtonComponent() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void resized() override;
    void paintButton (juce::Graphics&, bool, bool) override;
    void buttonStateChanged() override;

    /** Each recolours its own copy only: what had the remembered colour takes the new one. */
    void setOffColour (juce::Colour newColour);
    void setHoverColour (juce::Colour newColour);
    void setOnColour (juce::Colour newColour);

    /** Shows the copy for the current state: the hover copy over the off copy while hovered, off
        and enabled; the on copy while on; else the off copy. */
    void updateIcon();

    juce::Drawable& getOffIcon() noexcept { return *offIcon; }
    juce::Drawable& getOnIcon() noexcept { return *onIcon; }
    juce::Drawable& getHoverIcon() noexcept { return *hoverIcon; }

    std::unique_ptr<juce::Drawable> offIcon, onIcon, hoverIcon;
    juce::Colour offColour, hoverColour, onColour;
    bool isHovered = false;

private:
    static std::unique_ptr<juce::Drawable> createIcon (const juce::XmlElement* svg);
    static void recolour (juce::Drawable&, juce::Colour& remembered, juce::Colour newColour);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivIconButtonComponent)
};
