/*
 * Base for the effect pages: a derived page builds its controls, lays them out with addRows and
 * links its OFF/ON switches with addSwitch. The bottom panel then calls attach for each pad, which
 * rebinds every row through the bindings, refreshes the switches and calls padAttached. resized
 * only replays the stored bounds, and paint draws each switch's connector. Before its controls are
 * destroyed, a page must call detachAll, or the destructor's assertion fires.
 */
#include "editor/pads/KivEffectPage.h"

#include "model/params/KivParamIds.h"

KivEffectPage::KivEffectPage (Params& p) : bindings (p) {}

KivEffectPage::~KivEffectPage()
{
    // A page that forgot detachAll left callbacks and attachments on deleted controls.
    jassert (switches.empty());
}

std::unique_ptr<KivKnobComponent> KivEffectPage::makeKnob (const juce::String& caption, juce::uint32 arcColour)
{
    auto knob = std::make_unique<KivKnobComponent> (caption);
    knob->arcColour = juce::Colour (arcColour);
    return knob;
}

std::unique_ptr<KivTextButton> KivEffectPage::makeSwitch()
{
    return std::make_unique<KivTextButton> ("OFF", false);
}

void KivEffectPage::addRows (std::initializer_list<Row> rows)
{
    for (const auto& row : rows)
    {
        // Only a pointer to the control is kept in places, so each control must outlive the page
        // or be detached first; rows with an empty stem are placed but never bound.
        addAndMakeVisible (row.control);
        places.push_back ({ &row.control, row.bounds });

        if (row.stem.isNotEmpty())
            bindings.add (row.control, row.stem);
    }
}

void KivEffectPage::addSwitch (KivTextButton& button, std::vector<juce::Component*> switched, std::function<void()> then)
{
    // The callback captures a copy of the entry rather than a reference into switches, so it stays
    // valid when a later push_back reallocates the vector.
    switches.push_back ({ button, switched });
    applySwitch (switches.back());

    button.onStateChange = [s = switches.back(), then] {
        applySwitch (s);

        if (then)
            then();
    };
}

void KivEffectPage::applySwitch (const Switch& s)
{
    const auto on = s.button.getToggleState();
    const juce::String text (on ? "ON" : "OFF");

    // Compares first, so the text is only set when the state actually changed it.
    if (s.button.getButtonText() != text)
        s.button.setButtonText (text);

    for (auto* c : s.switched)
        c->setAlpha (on ? 1.0f : 0.5f);
}

void KivEffectPage::detachAll()
{
    // Callbacks are cleared before the entries go, so no state change can reach a switch entry or
    // a control that is being removed.
    for (auto& s : switches)
        s.button.onStateChange = nullptr;

    switches.clear();
    bindings.release();
}

void KivEffectPage::attach (int pad)
{
    currentPad = pad;
    // Each row's stem becomes this pad's parameter id when it is bound.
    bindings.bind ([pad] (const juce::String& stem) { return makePadParameterId (stem, pad); });

    // Re-applied after binding, so each switch's text and alpha follow the values it was just
    // bound to.
    for (const auto& s : switches)
        applySwitch (s);

    padAttached();
    repaint();
}

void KivEffectPage::resized()
{
    for (const auto& p : places)
        p.control->setBounds (p.bounds);
}

// Down from under each switch, then right to the first control it switches, in 0xffbbbbbb.
void KivEffectPage::paint (juce::Graphics& g)
{
    for (const auto& s : switches)
    {
        if (s.switched.empty())
            continue;

        const auto button = s.button.getBounds();
        const auto knob = s.switched.front()->getBounds();
        // For example, a button at x 10, width 40, bottom 30 and a knob at x 80, bottom 100 give a
        // line from (30, 34) down to (30, 88), then right to (84, 88).
        const auto x = (float) button.getX() + (float) button.getWidth() / 2.0f;
        const auto y = (float) knob.getBottom() - 12.0f;
        juce::Path path;
        path.startNewSubPath (x, (float) button.getBottom() + 4.0f);
        path.lineTo (x, y);
        path.lineTo ((float) knob.getX() + 4.0f, y);
        g.setColour (juce::Colour (0xffbbbbbb));
        g.strokePath (path, juce::PathStrokeType (1.0f));
    }
}
