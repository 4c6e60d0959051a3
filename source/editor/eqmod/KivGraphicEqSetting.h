#pragma once

#include "editor/eqmod/CustomItemComboBox.h"
#include "editor/eqmod/EqButton.h"
#include "editor/eqmod/FilterTypeSlider.h"
#include "editor/eqmod/IParamChangedCallback.h"
#include "editor/eqmod/KivEqBand.h"
#include "editor/eqmod/KivEqComboBoxComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

/*  The small floating panel that edits one band of the graphic EQ: type, frequency, gain, Q, slope,
    the band's enabled switch, listen, a gain sign flip and removal. The graphic EQ owns it, points
    it at a band (band, edits) and hears of every change through IParamChangedCallback.

    Message thread only. Every write goes through KivEqBand, so it is clamped and reaches the
    voices as a whole edit (see KivEqEditSequence). */
class KivGraphicEqSetting : public juce::Component,
                            private juce::TextEditor::Listener
{
public:
    class CustomLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        juce::Font getPopupMenuFont() override;
        int getPopupMenuBorderSize() override { return 0; }
        int getPopupMenuBorderSizeWithOptions (const juce::PopupMenu::Options&) override { return 0; }
        void drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) override {}

        float fontHeight = 17.0f;
    };

    KivGraphicEqSetting (IParamChangedCallback& owner, float fontHeight);
    ~KivGraphicEqSetting() override;

    /** Shows the band in every control (nothing without a band). */
    void refreshFromBand();
    void updateControlVisibility();
    void setUnitTexts();

    /** Reads the three value fields, clamps and stores them, tells the owner, shows the result. */
    void commitTypedValues();

    void paint (juce::Graphics&) override;
    void resized() override;

    bool advancedControls = false;
    CustomLookAndFeel customLookAndFeel;

private:
    IParamChangedCallback& callback;

public:
    juce::TextEditor frequencyEditor, gainEditor, qEditor;
    KivEqComboBoxComponent slopeComboBox;
    std::unique_ptr<EqButton> onButton, removeButton, listenButton, invertButton;
    std::unique_ptr<FilterTypeSlider> filterTypeSlider;
    juce::TextEditor frequencyUnitLabel, gainUnitLabel, qUnitLabel;
    juce::Colour backgroundColour { 0x88323232 };
    EqSetting* band = nullptr;
    KivEqEditSequence* edits = nullptr; // the sequence of the mapping that owns `band`
    float fontHeight;
    std::unique_ptr<CustomItemComboBox> filterTypeComboBox;

private:
    std::optional<KivEqBand> shownBand() const;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override;

    void enabledChanged();
    void removePressed();
    void listenChanged();
    void invertClicked();
    void typeChosenInCombo();
    void slopeChosen();
    void typeChosenOnStrip();

    // Return commits at once; the focus loss it causes arrives later (JUCE posts it) and must not
    // store the values a second time.
    int focusLossesToIgnore = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivGraphicEqSetting)
};
