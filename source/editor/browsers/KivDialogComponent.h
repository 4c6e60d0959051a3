#pragma once

#include "editor/shell/KivButton.h"

#include <functional>

/*  A modal-looking overlay over its owner: a darkened backdrop, a box with a message and a row of
    momentary buttons along the box's bottom edge. The first pressed button reports its index
    to the result callback and removes the dialog from its owner; the builder keeps the object.
    Message thread only. */
class KivDialogComponent : public juce::Component,
                           private juce::Button::Listener
{
public:
    KivDialogComponent (juce::Component& owner, const juce::String& message, int boxWidth, int boxHeight,
                        const juce::StringArray& buttonTexts, float fontHeight, std::function<void (int)> onResult);
    ~KivDialogComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    const juce::String& getMessage() const noexcept { return message; }
    juce::Rectangle<int> getBox() const noexcept { return box; }
    KivButton* getButton (int index) const { return buttons[index]; }
    int getNumButtons() const { return buttons.size(); }

    void buttonClicked (juce::Button*) override;

private:
    juce::Component* owner;
    juce::String message;
    int boxWidth, boxHeight;
    juce::OwnedArray<KivButton> buttons;
    juce::Rectangle<int> box;
    float fontHeight;
    int buttonHeight;
    std::function<void (int)> onResult;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivDialogComponent)
};
