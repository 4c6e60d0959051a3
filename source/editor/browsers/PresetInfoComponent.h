#pragma once

#include "editor/browsers/KivPresetListBox.h"

/*  The selected preset's author, sound bank, tags and description, each with a label and an
    editable field. A user edit (only while an existing preset file is selected) marks its field
    and lights the save icon; the panel's save action writes the marked fields.

    The fields take text only while the preset they show is the table's selected one: a save
    writes into the selected rows, so text typed while no row (or another row) is selected could
    go nowhere, or into a preset the fields do not show. Message thread. */
class PresetInfoComponent : public juce::Component,
                            private juce::TextEditor::Listener
{
public:
    enum Field { author, soundbank, tags, description, numFields };

    PresetInfoComponent (KivPresetListBox& table, const juce::Font& font, float scale, juce::Button& saveButton);
    ~PresetInfoComponent() override;

    /** Shows the selected row's entry and clears the marks; dims the save icon. */
    void showSelection();
    /** Empties the fields and clears the marks (a reload); they then show no preset. */
    void clearFields();
    /** Whether the table's selected row is the existing preset file these fields show. */
    bool showsSelectedPreset() const;
    /** Read-only, and drawn so, unless editable. */
    void setEditable (bool editable);
    /** The opacity of a field that takes no text. */
    static constexpr float readOnlyAlpha = 0.5f;
    void setScale (float scale);
    void resized() override;

    /** The bottom of the last field of the current layout. */
    int getContentBottom() const;

    juce::TextEditor& getField (Field f) noexcept { return fields[f]; }
    bool isMarked (Field f) const noexcept { return marks[f]; }
    void clearMarks() { std::fill (std::begin (marks), std::end (marks), false); }
    bool hasMarks() const noexcept { return std::find (std::begin (marks), std::end (marks), true) != std::end (marks); }
    const juce::String& getSelectedPath() const noexcept { return selectedPath; }

private:
    void textEditorTextChanged (juce::TextEditor&) override;

    KivPresetListBox& table;
    juce::Label labels[numFields];
    juce::TextEditor fields[numFields];
    juce::String selectedPath;
    juce::Font font;
    float scale;
    juce::Button& saveButton;
    bool marks[numFields] = {};
};
