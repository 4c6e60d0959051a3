/*
 * Owns a preset browser panel that is its child only while shown, and paints a faint placeholder
 * label moved by xShift. Showing raises this room above its siblings, lays the panel over the
 * whole room, runs the panel's first-time layout and catalogue load once, then selects the current
 * preset. Hiding only removes the child, so the panel keeps its state for the next show; resized
 * keeps it the room's size whether shown or not.
 */
#include "editor/shell/KivToolbarRoom.h"

#include "editor/browsers/KivPresetBrowserComponent.h"
#include "editor/shell/KivFonts.h"
#include "model/KivConstants.h"

KivToolbarRoom::KivToolbarRoom()
    : KivRoom ("toolbar", false)
{
    setInterceptsMouseClicks (false, true);
}

KivToolbarRoom::~KivToolbarRoom()
{
    if (presetBrowser != nullptr)
        removeChildComponent (presetBrowser.get());
}

void KivToolbarRoom::setXShift (int shift)
{
    xShift = shift;
    repaint();
}

void KivToolbarRoom::setPresetBrowser (std::unique_ptr<KivPresetBrowserComponent> browser)
{
    presetBrowser = std::move (browser);
}

void KivToolbarRoom::showPresetBrowser()
{
    // Until setPresetBrowser has given a panel, showing does nothing.
    if (presetBrowser == nullptr)
        return;

    // The browser covers the whole editor, the top-bar controls (siblings of this room) included.
    toFront (false);
    addAndMakeVisible (*presetBrowser);
    presetBrowser->toFront (false);
    presetBrowser->setBounds (getLocalBounds());

    if (presetBrowser->firstShow)
    {
        // The flag is cleared before the work, so the layout and load run on the first show only.
        presetBrowser->firstShow = false;
        // Called directly because setBounds triggers resized only when the size changes, and the
        // room's own resized may already have given the panel this size.
        presetBrowser->resized();
        presetBrowser->reloadPresets (false);
    }

    // An empty path selects no row.
    if (const auto current = presetBrowser->presets.getPresetPath(); current.isNotEmpty())
        presetBrowser->table->selectPath (current);
}

void KivToolbarRoom::hidePresetBrowser()
{
    if (presetBrowser != nullptr)
        removeChildComponent (presetBrowser.get());
}

bool KivToolbarRoom::isPresetBrowserShown() const
{
    return presetBrowser != nullptr && presetBrowser->getParentComponent() == this;
}

// Only the name of the preset bar's place in the top row, left of the top-bar controls.
void KivToolbarRoom::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0x44bbbbbb));
    g.setFont (makeFont (14.0f, 0, KivConstants::Editor::typefaceName));
    // The 270-wide box starts 150 left of the shifted centre, so the label sits 15 px left of it.
    g.drawText ("toolbar / preset bar", getWidth() / 2 + xShift - 150, 4, 270, 32, juce::Justification::centred, true);
}

void KivToolbarRoom::resized()
{
    if (presetBrowser != nullptr)
    {
        presetBrowser->setBounds (getLocalBounds());
        presetBrowser->resized();
    }
}
