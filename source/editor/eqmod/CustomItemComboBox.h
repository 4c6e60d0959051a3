#pragma once

#include "editor/eqmod/CustomComboBoxLookAndFeel.h"
#include "editor/eqmod/FilterTypeComboBoxItem.h"
#include "editor/eqmod/FilterTypeSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The band-type choice: shows the selected type's picture; a click opens or closes the type strip
    instead of the menu; the wheel steps through the types; the keys are a combo box's. */
class CustomItemComboBox : public juce::ComboBox
{
public:
    CustomItemComboBox (const juce::String& componentName, FilterTypeSlider* typeSlider);
    ~CustomItemComboBox() override;

    /** Takes the item and makes it the menu entry with id = its position + 1. */
    void addTypeItem (std::unique_ptr<FilterTypeComboBoxItem> item);

    /** Copies the menu colours this combo finds onto every item. */
    void updateItemColours();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void valueChanged (juce::Value&) override;

    int getNumTypeItems() const noexcept { return items.size(); }
    FilterTypeComboBoxItem* getTypeItem (int index) const noexcept { return items[index]; }

    float wheelAccumulator = 0.0f;
    FilterTypeSlider* const typeSlider;

private:
    juce::OwnedArray<FilterTypeComboBoxItem> items;
    CustomComboBoxLookAndFeel lookAndFeel;
};
