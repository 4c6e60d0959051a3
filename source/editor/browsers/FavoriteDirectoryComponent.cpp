/*
 * Draws one favourite-folder button and turns mouse input into calls on the folder navigation's
 * callback. The constructor sizes the button from the folder's file name. Hover and press flags
 * set by the mouse handlers choose the fill and text colours that paint uses. A right click opens
 * an asynchronous menu whose result reaches menuResult; any other release opens the folder.
 */
#include "editor/browsers/FavoriteDirectoryComponent.h"

#include "editor/browsers/KivFileNameFont.h"

namespace
{
    // withPointHeight replaces the 14-unit height, so names are set at 15 points.
    juce::Font favouriteFont()
    {
        juce::Font font (14.0f);
        return font.withPointHeight (15.0f);
    }
}

FavoriteDirectoryComponent::FavoriteDirectoryComponent (const juce::String& p, IFavoriteDirectoryCallback& c)
    : path (p), font (favouriteFont()), callback (c)
{
    const auto name = juce::File (path).getFileName();
    // The name is measured with this font, while paint may draw it with KivFileNameFont::forName;
    // names needing the fallback get 2.3 times the measured width, e.g. 40 px measured gives 92.
    const auto width = KivFileNameFont::needsFallback (name) ? (int) (font.getStringWidthFloat (name) * 2.3f)
                                                             : (int) std::ceil (font.getStringWidthFloat (name));
    // The 12 px beyond the text cover the 4 px insets on each side used by paint.
    setSize (width + 12, 20);
}

void FavoriteDirectoryComponent::mouseEnter (const juce::MouseEvent&)
{
    isHovered = true;
    repaint();
}

void FavoriteDirectoryComponent::mouseExit (const juce::MouseEvent&)
{
    isHovered = false;
    repaint();
}

juce::PopupMenu FavoriteDirectoryComponent::createMenu() const
{
    juce::PopupMenu menu;
    // The ids match menuResult: 2 edits the colour, 1 deletes; 0 is a dismissed menu.
    menu.addItem (2, "Change Color...");
    menu.addItem (1, "Delete");
    return menu;
}

void FavoriteDirectoryComponent::menuResult (int result)
{
    // The callback may delete this button (Delete): nothing of it is used afterwards.
    const juce::File folder (path);

    if (result == 2)
        callback.editFavoriteColour (folder);
    else if (result == 1)
        callback.removeFavorite (folder);
}

void FavoriteDirectoryComponent::mouseDown (const juce::MouseEvent& e)
{
    isPressed = true;

    if (e.mods.isPopupMenu())
    {
        // The menu returns later, after the button may have been deleted; the SafePointer turns
        // that case into a no-op.
        juce::Component::SafePointer<FavoriteDirectoryComponent> safe (this);
        createMenu().showMenuAsync (juce::PopupMenu::Options().withMousePosition(),
                                    [safe] (int result)
                                    {
                                        if (safe != nullptr && result != 0)
                                            safe->menuResult (result);
                                    });
    }

    repaint();
}

void FavoriteDirectoryComponent::mouseUp (const juce::MouseEvent& e)
{
    isPressed = false;
    isHovered = false;
    repaint();

    // A right button release skips opening so the popup menu is not followed by a folder change.
    if (! e.mods.isRightButtonDown())
        callback.openFavorite (juce::File (path));
}

juce::Colour FavoriteDirectoryComponent::getFillColour() const
{
    // While pressed, a fixed grey replaces the folder's own colour.
    const auto base = juce::Colour (isPressed ? 0xffaaaaaa : colour);

    if (! isHovered)
        return base;

    // Moves each channel a third of the way toward 255: the default 0x36 (54) becomes 255 - 201 x
    // 0.667 = 121.
    const auto lift = [] (juce::uint8 c) { return (juce::uint8) (255.0f - (float) (255 - c) * 0.6666667f); };
    return juce::Colour (lift (base.getRed()), lift (base.getGreen()), lift (base.getBlue()), base.getAlpha());
}

juce::Colour FavoriteDirectoryComponent::getTextColour() const
{
    const auto base = juce::Colour (isPressed ? 0xffaaaaaa : colour);
    // Judged by the brightest channel only and without the hover lift: the default 0x36 is 0.21,
    // giving light text; pressed grey 0xaa is 0.67, giving near-black text.
    const auto brightest = juce::jmax (base.getRed(), base.getGreen(), base.getBlue());
    return juce::Colour (brightest / 255.0f > 0.5f ? 0xff010101 : 0xeeffffff);
}

void FavoriteDirectoryComponent::paint (juce::Graphics& g)
{
    g.setColour (getFillColour());
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 1.0f);

    const auto name = juce::File (path).getFileName();
    g.setColour (getTextColour());
    g.setFont (KivFileNameFont::forName (name, font));
    // Text is inset 4 px on each side and ends in an ellipsis when it does not fit.
    g.drawText (name, juce::Rectangle<int> (4, 0, getWidth() - 8, getHeight()), juce::Justification::centred, true);
}
