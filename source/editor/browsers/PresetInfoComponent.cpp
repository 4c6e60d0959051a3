/*
 * Lays out four label/field pairs for the selected preset and tracks which fields the user has
 * edited. showSelection copies in the table's selected entry and remembers its path. The text
 * listener marks the edited field and lights the save button, but only while that path is an
 * existing file. A click on the save button that leaves it toggled dims it again. The layout has
 * one column, or two once the panel is at least 351 px wide, with every size multiplied by the
 * scale.
 */
#include "editor/browsers/PresetInfoComponent.h"

namespace
{
    // These entries are indexed by the Field enum, so their order must match it.
    const char* const labelTexts[] = { "Author:", "Soundbank:", "Tags:", "Description:" };
}

PresetInfoComponent::PresetInfoComponent (KivPresetListBox& t, const juce::Font& f, float s, juce::Button& save)
    : table (t), font (f), scale (s), saveButton (save)
{
    font.setStyleFlags (juce::Font::plain);

    for (int i = 0; i < numFields; ++i)
    {
        labels[i].setText (labelTexts[i], juce::dontSendNotification);
        labels[i].setFont (font);
        labels[i].setJustificationType (juce::Justification::centredLeft);

        auto& field = fields[i];
        field.setFont (font);

        // The description wraps across lines; the other fields are single-line and have no border.
        if (i == description)
        {
            field.setMultiLine (true, true);
        }
        else
        {
            field.setBorder ({});
        }

        field.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x66121212));
        field.setJustification (juce::Justification::topLeft);
        field.addListener (this);
        addAndMakeVisible (field);
        addAndMakeVisible (labels[i]);
    }

    saveButton.onClick = [this]
    {
        // The save button's alpha is its state: 0.5 is dim and 1.0 is lit.
        if (saveButton.getToggleState() && saveButton.getAlpha() != 0.5f)
            saveButton.setAlpha (0.5f);
    };
}

PresetInfoComponent::~PresetInfoComponent()
{
    // The button is not owned here and may outlive the panel; clearing the handler stops a later
    // click from calling into a destroyed panel.
    saveButton.onClick = nullptr;

    for (auto& field : fields)
        field.removeListener (this);
}

void PresetInfoComponent::showSelection()
{
    if (saveButton.getAlpha() != 0.5f)
        saveButton.setAlpha (0.5f);

    // Marks are cleared first; the setText calls below send no change message, so filling the
    // fields does not mark them again.
    clearMarks();
    const auto entry = table.getSelectedEntry();
    selectedPath = entry.path;

    fields[author].setText (entry.author, false);
    fields[soundbank].setText (entry.soundbank, false);
    fields[tags].setText (entry.getTagText(), false);
    fields[description].setText (entry.description, false);
}

void PresetInfoComponent::clearFields()
{
    for (auto& field : fields)
        field.setText ({}, false);

    clearMarks();
    selectedPath = {};
}

bool PresetInfoComponent::showsSelectedPreset() const
{
    const auto path = table.getSelectedEntry().path;
    // For example, a selected row whose file was deleted, or a row other than the one shown,
    // answers false.
    return path.isNotEmpty() && path == selectedPath && juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
}

void PresetInfoComponent::setEditable (bool editable)
{
    // Dimmed, so that a field that takes no text does not look like one that does.
    for (auto& field : fields)
    {
        field.setReadOnly (! editable);
        field.setAlpha (editable ? 1.0f : readOnlyAlpha);
    }
}

void PresetInfoComponent::textEditorTextChanged (juce::TextEditor& editor)
{
    // Told one message after the edit, when the selection may have moved on: the edit belongs to
    // the preset the fields show (they take text only while it is the selected one), and the
    // save writes it only while it is selected again.
    if (selectedPath.isEmpty() || ! juce::File::isAbsolutePath (selectedPath) || ! juce::File (selectedPath).existsAsFile())
        return;

    // Only the edited field is marked; marks from earlier edits stay set.
    for (int i = 0; i < numFields; ++i)
        if (&editor == &fields[i])
            marks[i] = true;

    if (saveButton.getAlpha() != 1.0f)
        saveButton.setAlpha (1.0f);
}

void PresetInfoComponent::setScale (float s)
{
    scale = s;
    // The font height follows the scale; for example, a scale of 1.5 gives 28.5.
    font.setHeight (19.0f * s);

    for (auto& label : labels)
        if (label.getFont() != font)
            label.setFont (font);

    // Existing text must be re-fonted too, since a text editor's setFont only affects text typed
    // afterwards.
    for (auto& field : fields)
        field.applyFontToAllText (font);

    // Every size in the layout depends on the scale, so the layout runs again.
    resized();
}

void PresetInfoComponent::resized()
{
    const int lw = (int) (130.0f * scale);
    const int lh = (int) (32.0f * scale);
    const int g = (int) (2.0f * scale);
    // Worked example at scale 1 and 400 px wide: the label width is 130, the row height 32 and the
    // gap 2, giving two columns, fw = 400/2 − 130 = 70, and a second column starting at x = 204.
    // At 300 px wide there is one column with fw = 170.
    const int columns = getWidth() >= 351 ? 2 : 1;
    const int fw = (int) (getWidth() / columns - lw);

    const auto place = [&] (Field f, int x, int y)
    {
        labels[f].setBounds (x, y, lw, lh);
        fields[f].setBounds (x + lw, y, fw, lh);
    };

    place (soundbank, 0, 0);
    place (tags, 0, lh + g);

    if (columns == 2)
    {
        const int x = lw + fw + (int) (4.0f * scale);
        place (author, x, 0);
        place (description, x, lh + g);
    }
    else
    {
        // In one column, author sits at y 68 and description at y 102 at scale 1.
        place (author, 0, 2 * (lh + g));
        place (description, 0, 3 * (lh + g));
    }
}

int PresetInfoComponent::getContentBottom() const
{
    // At scale 1 this is 66 in two columns and 134 in one.
    return fields[description].getBottom();
}
