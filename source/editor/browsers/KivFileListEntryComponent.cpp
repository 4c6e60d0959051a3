/*
 * One row of the file list. It builds a star button and a folder icon for a folder, or a file icon
 * for a file, and paints a banded fill and the name. A press is first reported as a selection; a
 * right press then opens an asynchronous menu whose answer acts on the file through the desktop
 * opener. Dragging a file row more than 3 px carries its full path.
 */
#include "editor/browsers/KivFileListEntryComponent.h"

#include "editor/browsers/KivBrowserIcons.h"
#include "editor/browsers/KivFileNameFont.h"
#include "editor/shell/KivFonts.h"
#include "editor/shell/platform/KivDesktopOpener.h"
#include "model/KivConstants.h"
#include "model/KivFileNameBytes.h"

namespace
{
    // Multiplies each colour channel by factor and keeps alpha; a factor below 1 darkens.
    juce::Colour scaled (juce::Colour c, float factor)
    {
        return juce::Colour ((juce::uint8) (c.getRed() * factor), (juce::uint8) (c.getGreen() * factor),
                             (juce::uint8) (c.getBlue() * factor), c.getAlpha());
    }

    // The icon colours derive from the text grey moved 20 % towards the background.
    const juce::Colour starColour = juce::Colour (0xffbbbbbb).interpolatedWith (juce::Colour (0xff212121), 0.2f);
    // 0.7692308 is 1 / 1.3, so the file and folder icons are darker than the star.
    const juce::Colour iconColour = scaled (starColour, 0.7692308f);

    std::unique_ptr<KivIconButtonComponent> makeIcon (const juce::String& svg, juce::Colour normal)
    {
        // The icon gets `normal` scaled by 5/7 as its first colour and `normal` itself as its
        // second.
        return std::make_unique<KivIconButtonComponent> (svg, scaled (normal, 0.71428573f), normal, true);
    }
}

KivFileListEntryComponent::KivFileListEntryComponent (juce::File f, IKivSelectedCallback& c, int i)
    : file (std::move (f)), isFolder (KivFileNameBytes::isDirectoryByBytes (file.getFullPathName())), index (i), callback (c)
{
    if (isFolder)
    {
        starButton = makeIcon (KivBrowserIcons::star, starColour);
        starButton->setHoverColour (juce::Colour (0xffdddddd));
        // Acts only when the click leaves the star on; toggling it off adds nothing.
        starButton->onClick = [this]
        {
            if (starButton->getToggleState())
                callback.addToFavorites (file);
        };
        addAndMakeVisible (*starButton);

        folderIcon = makeIcon (KivBrowserIcons::folder, iconColour);
        // The icons take no clicks, so presses on them reach the row.
        folderIcon->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*folderIcon);
    }
    else
    {
        fileIcon = makeIcon (KivBrowserIcons::file, iconColour);
        fileIcon->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*fileIcon);
    }
}

void KivFileListEntryComponent::mouseEnter (const juce::MouseEvent&)
{
    isHovered = true;
    repaint();
}

void KivFileListEntryComponent::mouseExit (const juce::MouseEvent&)
{
    isHovered = false;
    repaint();
}

juce::PopupMenu KivFileListEntryComponent::createMenu() const
{
    juce::PopupMenu menu;

    if (! isFolder)
        menu.addItem (1, "Open file...");

    menu.addItem (2, "Open parent folder...");
    return menu;
}

// The desktop opener starts xdg-open with an argument list: no file is ever run and no shell reads
// the name.
void KivFileListEntryComponent::menuResult (int result)
{
    // A result of 1 on a folder row matches neither branch and does nothing.
    if (result == 1 && ! isFolder)
        KivDesktopOpener::revealFile (file);
    else if (result == 2)
        KivDesktopOpener::openFolder (isFolder ? file : file.getParentDirectory());
}

void KivFileListEntryComponent::mouseDown (const juce::MouseEvent& e)
{
    // Selecting reaches the panel, which may load a file; the menu's answer comes later, so both
    // check that the row still exists.
    juce::Component::SafePointer<KivFileListEntryComponent> safe (this);
    callback.itemSelected (file);

    // Only the right button goes on to the menu; a left press just selects.
    if (safe == nullptr || ! e.mods.isRightButtonDown())
        return;

    createMenu().showMenuAsync (juce::PopupMenu::Options().withMousePosition(),
                                [safe] (int result)
                                {
                                    if (safe != nullptr && result != 0)
                                        safe->menuResult (result);
                                });
}

void KivFileListEntryComponent::mouseDrag (const juce::MouseEvent& e)
{
    const auto offset = e.getOffsetFromDragStart();

    // Within 3 px on both axes the press stays a click. An offset of (3, -3) starts nothing, while
    // (4, 0) may start a drag.
    if (std::abs (offset.x) <= 3 && std::abs (offset.y) <= 3)
        return;

    if (isFolder || ! KivFileNameBytes::existsByBytes (file.getFullPathName()))
        return;

    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);

    // mouseDrag fires on every move, so the drag starts only when none is already running.
    if (container != nullptr && ! container->isDragAndDropActive())
        container->startDragging (file.getFullPathName(), this, juce::ScaledImage(), false);
}

void KivFileListEntryComponent::mouseDoubleClick (const juce::MouseEvent&)
{
    callback.itemOpened (file);
}

void KivFileListEntryComponent::resized()
{
    // The star sits 44 px from the right edge, and the icons sit at the left edge.
    if (starButton != nullptr)
        starButton->setBounds (getWidth() - 44, 0, iconSize, iconSize);

    for (auto* icon : { folderIcon.get(), fileIcon.get() })
        if (icon != nullptr)
            icon->setBounds (0, 0, iconSize, iconSize);
}

juce::Colour KivFileListEntryComponent::getFillColour() const
{
    // Hover adds 0.1 towards the text grey and even indices add 0.05; selection fixes 0.17
    // regardless of hover. A hovered even row mixes 0.15. The index is the row's place in the scan
    // result, so filtering can skip numbers.
    auto x = isHovered ? 0.1f : 0.0f;

    if (isSelected)
        x = 0.17f;
    else if (index % 2 == 0)
        x += 0.05f;

    return juce::Colour (0xff212121).interpolatedWith (juce::Colour (0xffbbbbbb), x);
}

void KivFileListEntryComponent::paint (juce::Graphics& g)
{
    g.fillAll (getFillColour());

    const auto name = file.getFileName();
    g.setColour (juce::Colour (0xffbbbbbb));
    g.setFont (KivFileNameFont::forName (name, makeFont (15.0f, 0, KivConstants::Editor::typefaceName)));
    // The name starts after the 25 px icon column and ends 41 px (folder) or 1 px before the right
    // edge. It may shrink to half its width before being cut.
    g.drawFittedText (name, juce::Rectangle<int> (25, 0, getWidth() - (isFolder ? 66 : 26), getHeight()),
                      juce::Justification::centredLeft, 1, 0.5f);
}
