#pragma once

#include "editor/shell/KivControlBindings.h"
#include "editor/shell/KivKnobComponent.h"
#include "editor/shell/KivTextButton.h"

#include <functional>
#include <vector>

class Params;

/** The base of the bottom panel's effect pages: a table of controls, each placed at fixed bounds
    and (all but displays) bound to one parameter of the selected pad, and the OFF/ON switches
    that name their state, dim the controls they switch and are joined to the first of them by a
    thin line. The bottom panel binds the page on every pad selection. Message thread only. */
class KivEffectPage : public juce::Component
{
public:
    ~KivEffectPage() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** None: a click on the page gives no focus to an editable value box inside it; the focus
        goes up to the content, which keeps it for its keys. */
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override { return nullptr; }

    /** Stores the pad and binds every control to it. */
    void attach (int pad);

    int currentPad = 0;

protected:
    explicit KivEffectPage (Params& params);

    /** One control of the page: where it sits and the pad parameter it shows (an empty stem for
        a display that shows none). */
    struct Row
    {
        juce::Component& control;
        juce::String stem;
        juce::Rectangle<int> bounds;
    };

    /** Makes the rows visible in this order (the order they are bound in, too). */
    void addRows (std::initializer_list<Row> rows);

    /** Every state change of the switch (its attachment's included) sets its text and the
        switched controls' alpha (1 on, 0.5 off), then runs `then` when given. */
    void addSwitch (KivTextButton& button, std::vector<juce::Component*> switched, std::function<void()> then = {});

    /** Called by every page's destructor before its controls go: the attachments and the
        switches' callbacks must not outlive the controls they hold. */
    void detachAll();

    /** After a new pad is bound: for what the page shows besides its controls. */
    virtual void padAttached() {}

    /** A knob with its caption and arc colour. */
    static std::unique_ptr<KivKnobComponent> makeKnob (const juce::String& caption, juce::uint32 arcColour);

    /** An OFF/ON switch: "OFF", toggling. */
    static std::unique_ptr<KivTextButton> makeSwitch();

private:
    struct Place
    {
        juce::Component* control;
        juce::Rectangle<int> bounds;
    };

    struct Switch
    {
        KivTextButton& button;
        std::vector<juce::Component*> switched;
    };

    static void applySwitch (const Switch& s);

    KivControlBindings bindings;
    std::vector<Place> places;
    std::vector<Switch> switches;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivEffectPage)
};
