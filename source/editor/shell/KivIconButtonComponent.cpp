/*
 * Builds a button from SVG text: one drawable is parsed, copied twice, and each copy recoloured
 * from pure black into the off, on and hover colours. Mouse events and state changes all go
 * through updateIcon, which shows the copies for the current state. The remembered colours let the
 * setters recolour a copy later, and resized fits all three copies into the button.
 */
#include "editor/shell/KivIconButtonComponent.h"

namespace
{
    // Only exactly this colour value is replaced when a copy is recoloured.
    const juce::Colour iconBlack { 0xff000000 };
}

KivIconButtonComponent::KivIconButtonComponent (const juce::String& svgText, juce::Colour on, juce::Colour off,
                                                bool isMomentary)
    : KivButton ({}, isMomentary)
{
    const auto svg = juce::parseXML (svgText);
    // Text that does not parse, or whose root is not an svg element, leaves root null, and
    // createIcon then gives an empty drawable.
    const auto* root = (svg != nullptr && svg->hasTagName ("svg")) ? svg.get() : nullptr;

    // Parsed once and copied: reading the SVG's path data is most of a button's construction,
    // and the pad grid alone makes hundreds of these buttons.
    offIcon = createIcon (root);
    onIcon = offIcon->createCopy();
    hoverIcon = offIcon->createCopy();

    // As children, a state change only shows and hides them; hover is added last, so it draws over
    // the off copy when both show.
    for (auto* icon : { offIcon.get(), onIcon.get(), hoverIcon.get() })
        addAndMakeVisible (icon);

    offIcon->replaceColour (iconBlack, off);
    onIcon->replaceColour (iconBlack, on);
    // The hover colour is the on colour brightened by 0.4, kept below as hoverColour for a later
    // setHoverColour.
    hoverIcon->replaceColour (iconBlack, on.brighter (0.4f));

    offColour = off;
    onColour = on;
    hoverColour = on.brighter (0.4f);
    // Fully transparent, so paintButton fills nothing and the icons alone are drawn.
    backgroundColour = juce::Colour (0x00ffffff);
    updateIcon();
}

KivIconButtonComponent::~KivIconButtonComponent() = default;

// An icon text that is not SVG draws nothing rather than failing the panel that owns the button.
std::unique_ptr<juce::Drawable> KivIconButtonComponent::createIcon (const juce::XmlElement* svg)
{
    if (svg != nullptr)
        if (auto drawable = juce::Drawable::createFromSVG (*svg))
            return drawable;

    // An empty composite, so copying and recolouring below work as for a real icon.
    return std::make_unique<juce::DrawableComposite>();
}

void KivIconButtonComponent::recolour (juce::Drawable& icon, juce::Colour& remembered, juce::Colour newColour)
{
    // Whatever now has the remembered colour takes the new one, so a second call replaces the
    // first call's colour, not the original black.
    icon.replaceColour (remembered, newColour);
    remembered = newColour;
}

void KivIconButtonComponent::setOffColour (juce::Colour newColour)   { recolour (*offIcon, offColour, newColour); }
void KivIconButtonComponent::setHoverColour (juce::Colour newColour) { recolour (*hoverIcon, hoverColour, newColour); }
void KivIconButtonComponent::setOnColour (juce::Colour newColour)    { recolour (*onIcon, onColour, newColour); }

void KivIconButtonComponent::updateIcon()
{
    offIcon->setVisible (false);
    onIcon->setVisible (false);
    hoverIcon->setVisible (false);

    const auto on = getToggleState();

    if (isHovered && isEnabled() && ! on)
        hoverIcon->setVisible (true);

    (on ? onIcon : offIcon)->setVisible (true);
    repaint();
}

void KivIconButtonComponent::mouseEnter (const juce::MouseEvent& event)
{
    isHovered = true;
    updateIcon();
    KivButton::mouseEnter (event);
}

void KivIconButtonComponent::mouseExit (const juce::MouseEvent& event)
{
    isHovered = false;
    updateIcon();
    KivButton::mouseExit (event);
}

void KivIconButtonComponent::mouseDown (const juce::MouseEvent& event)
{
    // A press clears the hover, and mouseUp does not restore it: the hover copy returns only at
    // the next mouseEnter.
    isHovered = false;
    updateIcon();
    KivButton::mouseDown (event);
}

void KivIconButtonComponent::mouseUp (const juce::MouseEvent& event)
{
    updateIcon();
    KivButton::mouseUp (event);
}

void KivIconButtonComponent::resized()
{
    const auto area = getLocalBounds().toFloat();

    for (auto* icon : { offIcon.get(), onIcon.get(), hoverIcon.get() })
        icon->setTransformToFit (area, juce::RectanglePlacement::centred);
}

void KivIconButtonComponent::paintButton (juce::Graphics& g, bool, bool)
{
    if (backgroundColour.getAlpha() == 0)
        return;

    // Hovering while enabled lightens the fill by 0.1.
    g.fillAll (isHovered && isEnabled() ? backgroundColour.brighter (0.1f) : backgroundColour);
}

void KivIconButtonComponent::buttonStateChanged()
{
    updateIcon();
}
