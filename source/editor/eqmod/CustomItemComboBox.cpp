/*
 * A combo box whose entries are custom item components, owned by the items list and shown in its
 * popup, with the selected type's icon painted instead of text. Item IDs run from 1 to the item
 * count in the order the items were added, and the wheel stepping relies on that. A mouse press
 * toggles the linked type slider's visibility and skips the base class's press handling.
 */
#include "editor/eqmod/CustomItemComboBox.h"

#include "editor/eqmod/KivFilterTypeIcon.h"

CustomItemComboBox::CustomItemComboBox (const juce::String& componentName, FilterTypeSlider* slider)
    : juce::ComboBox (componentName), typeSlider (slider)
{
    setLookAndFeel (&lookAndFeel);
    setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
}

CustomItemComboBox::~CustomItemComboBox()
{
    // The look is detached before the member it points to is destroyed.
    setLookAndFeel (nullptr);
    // The menu holds the items by reference-counted pointer; forget them before they go.
    getRootMenu()->clear();

    while (! items.isEmpty())
    {
        // Each decrement balances the increment in addTypeItem, so removeLast is what actually
        // deletes the item.
        items.getLast()->decReferenceCountWithoutDeleting();
        items.removeLast();
    }
}

void CustomItemComboBox::addTypeItem (std::unique_ptr<FilterTypeComboBoxItem> item)
{
    auto* raw = items.add (item.release());
    juce::PopupMenu::Item entry (" ");
    // The ID is the count after the add, so the first item gets 1; a combo box treats ID 0 as
    // nothing selected.
    entry.itemID = items.size();
    entry.customComponent = raw;
    // The menu's reference would delete the item when the menu lets go; the list owns it.
    raw->incReferenceCount();
    getRootMenu()->addItem (entry);
}

void CustomItemComboBox::updateItemColours()
{
    // Each item component takes the combo box's current menu colours.
    for (auto* item : items)
        for (auto id : { juce::PopupMenu::backgroundColourId, juce::PopupMenu::highlightedBackgroundColourId,
                         juce::PopupMenu::textColourId, juce::PopupMenu::highlightedTextColourId })
            item->setColour (id, findColour (id));
}

void CustomItemComboBox::mouseDown (const juce::MouseEvent&)
{
    if (typeSlider != nullptr)
        typeSlider->setVisible (! typeSlider->isVisible());
}

void CustomItemComboBox::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Small wheel deltas add up; for example, two moves of 0.6 reach 1.2 and step the selection
    // once, then the total resets to 0.
    wheelAccumulator += wheel.deltaY;

    if (wheelAccumulator > 1.0f)
    {
        wheelAccumulator = 0.0f;

        // Steps up stop at the last ID; with nothing selected (ID 0) a step up selects ID 1.
        if (getSelectedId() < items.size())
            setSelectedId (getSelectedId() + 1, juce::sendNotificationAsync);
    }
    else if (wheelAccumulator < -1.0f)
    {
        wheelAccumulator = 0.0f;

        // Steps down stop at ID 1.
        if (getSelectedId() >= 2)
            setSelectedId (getSelectedId() - 1, juce::sendNotificationAsync);
    }
}

void CustomItemComboBox::paint (juce::Graphics& g)
{
    // The icon is inset 3 px on each side, and its size is clamped at 0 for very small boxes.
    drawFilterTypeIcon (g, getSelectedItemIndex(),
                        { 3.0f, 3.0f, juce::jmax (0.0f, (float) getWidth() - 6.0f), juce::jmax (0.0f, (float) getHeight() - 6.0f) },
                        findColour (juce::ComboBox::textColourId));
}

void CustomItemComboBox::valueChanged (juce::Value& value)
{
    juce::ComboBox::valueChanged (value);
    // The icon painted above depends on the selection, so any value change repaints it.
    repaint();
}
