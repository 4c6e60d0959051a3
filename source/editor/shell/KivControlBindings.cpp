/*
 * Keeps each control with its parameter stem and, on every bind, swaps each control's attachment
 * for one to the parameter that idOf names for that stem.
 */
#include "editor/shell/KivControlBindings.h"

#include "editor/shell/ParamAttachments.h"

KivControlBindings::KivControlBindings (Params& p) : params (p) {}

KivControlBindings::~KivControlBindings()
{
    release();
}

void KivControlBindings::add (juce::Component& control, const juce::String& stem)
{
    rows.push_back ({ control, stem, {}, {}, {} });
}

void KivControlBindings::bind (const std::function<juce::String (const juce::String& stem)>& idOf)
{
    ParamAttachments attachments (params);

    for (auto& row : rows)
    {
        const auto id = idOf (row.stem);

        if (auto* slider = dynamic_cast<juce::Slider*> (&row.control))
        {
            // Reset first: the old attachment leaves the control before the new one binds it,
            // which assigning the new pointer alone would not do.
            row.slider.reset();
            row.slider = attachments.createSliderAttachment (id, *slider);
        }
        else if (auto* button = dynamic_cast<juce::Button*> (&row.control))
        {
            row.button.reset();
            row.button = attachments.createButtonAttachment (id, *button);
        }
        else if (auto* comboBox = dynamic_cast<juce::ComboBox*> (&row.control))
        {
            row.comboBox.reset();
            row.comboBox = attachments.createComboBoxAttachment (id, *comboBox);
        }
        else
        {
            // Only debug builds stop here; the row stays unbound.
            jassertfalse; // a control no attachment can bind
        }
    }
}

void KivControlBindings::release()
{
    // Popping from the back destroys the rows, and their attachments, in reverse order of adding.
    while (! rows.empty())
        rows.pop_back();
}
