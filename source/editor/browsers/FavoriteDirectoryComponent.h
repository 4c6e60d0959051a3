#pragma once

#include "editor/browsers/IFavoriteDirectoryCallback.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A coloured button for one favourite folder, sized to its name. A click opens the folder; a
    right click (or Ctrl-click) offers "Change Color..." and "Delete". Message thread. */
class FavoriteDirectoryComponent : public juce::Component
{
public:
    FavoriteDirectoryComponent (const juce::String& path, IFavoriteDirectoryCallback& callback);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** Item 2 "Change Color...", item 1 "Delete". */
    juce::PopupMenu createMenu() const;
    void menuResult (int result);

    juce::Colour getFillColour() const;
    juce::Colour getTextColour() const;

    const juce::String path;
    juce::uint32 colour = 0xff363636;
    juce::Font font;
    bool isPressed = false;
    bool isHovered = false;

private:
    IFavoriteDirectoryCallback& callback;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FavoriteDirectoryComponent)
};
