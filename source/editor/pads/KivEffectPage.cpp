#include "editor/pads/KivEffectPage.h"

#include "model/params/KivParamIds.h"

KivEffectPage::KivEffectPage (Params& p) : params (p) {}

KivEffectPage::~KivEffectPage()
{
    // A page that forgot detachAll would leave attachments on deleted controls.
    jassert (bindings.empty() && switches.empty());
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
        addAndMakeVisible (row.control);
        bindings.push_back ({ row, {}, {} });
    }
}

void KivEffectPage::addSwitch (KivTextButton& button, std::vector<juce::Component*> switched, std::function<void()> then)
{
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

    if (s.button.getButtonText() != text)
        s.button.setButtonText (text);

    for (auto* c : s.switched)
        c->setAlpha (on ? 1.0f : 0.5f);
}

void KivEffectPage::detachAll()
{
    for (auto& s : switches)
        s.button.onStateChange = nullptr;

    switches.clear();

    // Last bound, first unbound.
    while (! bindings.empty())
        bindings.pop_back();
}

void KivEffectPage::attach (int pad)
{
    currentPad = pad;
    ParamAttachments attachments (params);

    // Each old attachment goes before its replacement binds the same control.
    for (auto& b : bindings)
    {
        if (b.row.stem.isEmpty())
            continue;

        const auto id = makePadParameterId (b.row.stem, pad);

        if (auto* slider = dynamic_cast<juce::Slider*> (&b.row.control))
        {
            b.sliderAttachment.reset();
            b.sliderAttachment = attachments.createSliderAttachment (id, *slider);
        }
        else if (auto* button = dynamic_cast<juce::Button*> (&b.row.control))
        {
            b.buttonAttachment.reset();
            b.buttonAttachment = attachments.createButtonAttachment (id, *button);
        }
    }

    for (const auto& s : switches)
        applySwitch (s);

    padAttached();
    repaint();
}

void KivEffectPage::resized()
{
    for (const auto& b : bindings)
        b.row.control.setBounds (b.row.bounds);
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
