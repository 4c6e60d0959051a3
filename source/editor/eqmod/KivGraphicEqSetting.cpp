/*
 * Builds and runs the floating band editor: the constructor creates the controls, styles them and
 * wires each one to a private handler, and resized lays them out on a grid scaled from the font
 * height. Each handler goes through shownBand, so with no band pointed at it nothing happens;
 * otherwise it writes through KivEqBand, tells the owner through paramChanged, and some handlers
 * then call refreshFromBand to put the band's stored values back into the controls. The three
 * typed values are committed together, on Return or on focus loss, and a counter keeps the focus
 * loss that Return causes from committing a second time.
 */
#include "editor/eqmod/KivGraphicEqSetting.h"

namespace
{
constexpr juce::uint32 fieldTextColour = 0x99ffffff;

// Types with a gain field (bell, shelves, tilt) and with the invert button (bell, shelves).
constexpr unsigned int typesWithGainField = 139;
constexpr unsigned int typesWithInvert = 11;
// Types that keep their slope when chosen (all but notch and tilt).
constexpr unsigned int typesWithSlope = 351;

// True only for 0 <= type < limit with that bit set in the mask; the range check also keeps the
// shift below the mask's width. With limit 4, type 5 is false whatever the mask holds.
bool inMask (int type, unsigned int mask, int limit)
{
    return type >= 0 && type < limit && ((mask >> type) & 1u) != 0;
}

juce::Font defaultFontAt (float pointHeight)
{
    return juce::Font (14.0f).withPointHeight (pointHeight);
}

// Scales a layout length given for a font height of 17 to the current one, truncating toward zero:
// at u = 17 the result is the numerator itself, and at u = 12 a numerator of 20 gives 240 / 17 =
// 14.1, so 14.
int scaled (float u, float numerator)
{
    return (int) (u * numerator / 17.0f);
}
} // namespace

juce::Font KivGraphicEqSetting::CustomLookAndFeel::getPopupMenuFont()
{
    return juce::Font (14.0f).withHeight (fontHeight);
}

KivGraphicEqSetting::KivGraphicEqSetting (IParamChangedCallback& owner, float height)
    : callback (owner), fontHeight (height)
{
    customLookAndFeel.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0x44ffffff));
    customLookAndFeel.setColour (juce::PopupMenu::textColourId, juce::Colour (0x99ffffff));
    customLookAndFeel.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff323232));
    customLookAndFeel.setColour (juce::ComboBox::outlineColourId, juce::Colour (0x00ffffff));
    customLookAndFeel.fontHeight = fontHeight;

    onButton = std::make_unique<EqButton> (EqButton::power, false);
    onButton->onStateChange = [this] { enabledChanged(); };

    filterTypeSlider = std::make_unique<FilterTypeSlider>();
    filterTypeSlider->onTypeChosen = [this] { typeChosenOnStrip(); };

    filterTypeComboBox = std::make_unique<CustomItemComboBox> ("Filter Type", filterTypeSlider.get());
    // Adds the eight filter types, with item id = type + 1, because a JUCE ComboBox item id must
    // not be zero; refreshFromBand and typeChosenInCombo rely on that offset.
    for (int type = 0; type < 8; ++type)
        filterTypeComboBox->addTypeItem (std::make_unique<FilterTypeComboBoxItem> (type, scaled (fontHeight, 36.0f)));

    removeButton = std::make_unique<EqButton> (EqButton::cross, true);
    // A click, not a state change: state changes also come while the button is held (hiding the
    // panel is one), and each would remove the next band as well.
    removeButton->onClick = [this] { removePressed(); };
    listenButton = std::make_unique<EqButton> (EqButton::headphones, false);
    listenButton->onStateChange = [this] { listenChanged(); };
    invertButton = std::make_unique<EqButton> (EqButton::upDown, true);
    invertButton->onClick = [this] { invertClicked(); };

    const juce::StringArray slopes { "12 dB", "24 dB", "36 dB", "48 dB", "72 dB", "96 dB" };
    // Slope ids run from 1 to 6, one more than the band's dbOctave index (0 to 5).
    for (int i = 0; i < slopes.size(); ++i)
        slopeComboBox.addItem (slopes[i], i + 1);

    slopeComboBox.setLookAndFeel (&customLookAndFeel);
    filterTypeComboBox->setLookAndFeel (&customLookAndFeel);

    for (auto* field : { &frequencyEditor, &gainEditor, &qEditor })
        field->setPopupMenuEnabled (false);

    for (auto* child : std::initializer_list<juce::Component*> { onButton.get(), removeButton.get(), listenButton.get(), invertButton.get(),
                                                                  &frequencyEditor, &gainEditor, &slopeComboBox, &qEditor,
                                                                  filterTypeComboBox.get(), &frequencyUnitLabel, &gainUnitLabel, &qUnitLabel })
        addAndMakeVisible (child);

    slopeComboBox.font = defaultFontAt (fontHeight);

    for (auto* field : { &frequencyEditor, &gainEditor, &qEditor, &frequencyUnitLabel, &gainUnitLabel, &qUnitLabel })
    {
        field->setFont (defaultFontAt (fontHeight));
        field->setJustification (juce::Justification::centredRight);
        field->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
        field->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
        field->setColour (juce::TextEditor::textColourId, juce::Colour (fieldTextColour));
    }

    for (auto* label : { &frequencyUnitLabel, &gainUnitLabel, &qUnitLabel })
    {
        // The unit texts are read-only TextEditors that take no focus and let clicks through, so
        // they look like the value fields without being editable.
        label->setWantsKeyboardFocus (false);
        label->setReadOnly (true);
        label->setInterceptsMouseClicks (false, false);
    }

    // The true argument hands ownership of each filter to its editor. Frequency takes at most five
    // digits, so any typed value above 30000 is clamped when committed.
    frequencyEditor.setInputFilter (new juce::TextEditor::LengthAndCharacterRestriction (5, "0123456789"), true);
    qEditor.setInputFilter (new juce::TextEditor::LengthAndCharacterRestriction (5, "0123456789."), true);
    gainEditor.setInputFilter (new juce::TextEditor::LengthAndCharacterRestriction (6, "0123456789.-+"), true);

    for (auto* field : { &frequencyEditor, &gainEditor, &qEditor })
        field->addListener (this);

    filterTypeComboBox->onChange = [this] { typeChosenInCombo(); };
    slopeComboBox.onChange = [this] { slopeChosen(); };

    slopeComboBox.setColour (juce::ComboBox::textColourId, juce::Colour (fieldTextColour));
    filterTypeComboBox->setColour (juce::ComboBox::textColourId, juce::Colour (fieldTextColour));

    for (auto* button : { onButton.get(), removeButton.get(), listenButton.get(), invertButton.get() })
        button->setColour (juce::Label::textColourId, juce::Colour (fieldTextColour));

    customLookAndFeel.setColour (juce::PopupMenu::textColourId, juce::Colour (fieldTextColour));
    customLookAndFeel.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (fieldTextColour));
    filterTypeSlider->setColour (juce::PopupMenu::textColourId, juce::Colour (fieldTextColour));

    setUnitTexts();

    for (auto* field : { &frequencyEditor, &gainEditor, &qEditor })
        field->setText ({}, false);

    // band is still null here, so refreshFromBand and updateControlVisibility return at once and
    // the fields stay empty until the owner sets band and refreshes.
    refreshFromBand();
    filterTypeComboBox->updateItemColours();
    setUnitTexts();
    updateControlVisibility();
}

KivGraphicEqSetting::~KivGraphicEqSetting()
{
    // Detaches customLookAndFeel from the controls that use it, so neither keeps pointing at it
    // once it is destroyed.
    slopeComboBox.setLookAndFeel (nullptr);
    filterTypeComboBox->setLookAndFeel (nullptr);
}

std::optional<KivEqBand> KivGraphicEqSetting::shownBand() const
{
    // Without a band, every handler and refresh that asks for the band does nothing.
    if (band == nullptr)
        return std::nullopt;

    return KivEqBand (*band, edits);
}

void KivGraphicEqSetting::setUnitTexts()
{
    for (auto* label : { &frequencyUnitLabel, &gainUnitLabel, &qUnitLabel })
        label->clear();

    frequencyUnitLabel.setText (" Hz", false);
    gainUnitLabel.setText (" dB", false);
    qUnitLabel.setText (" Q", false);
}

void KivGraphicEqSetting::refreshFromBand()
{
    const auto b = shownBand();

    if (! b)
        return;

    // Only types below 4 can show the invert button.
    invertButton->setVisible (inMask (b->type(), typesWithInvert, 4));
    filterTypeComboBox->setSelectedId (b->type() + 1, juce::dontSendNotification);
    slopeComboBox.setSelectedId (b->dbOctave() + 1, juce::dontSendNotification);
    // Frequency is shown truncated to whole hertz, Q to three decimals and gain to two; the combos
    // are set without notification so showing a value does not write it back.
    frequencyEditor.setText (juce::String ((int) b->frequency()), false);
    qEditor.setText (juce::String (b->q(), 3), false);
    gainEditor.setText (juce::String (b->gain(), 2), false);
    updateControlVisibility();
}

void KivGraphicEqSetting::updateControlVisibility()
{
    const auto b = shownBand();

    if (! b)
        return;

    // This focus grab is the one that textEditorReturnKeyPressed expects to take the focus from a
    // value field during a commit.
    if (isShowing())
        filterTypeComboBox->grabKeyboardFocus();

    // The gain field and the slope combo take the same place in the layout, and exactly one of
    // them is visible.
    const bool hasGain = inMask (b->type(), typesWithGainField, 8);
    slopeComboBox.setVisible (! hasGain);
    gainEditor.setVisible (hasGain);
    gainUnitLabel.setVisible (hasGain);

    // Reset first, so a band that was a notch before does not leave the slope combo dimmed.
    slopeComboBox.setAlpha (1.0f);
    slopeComboBox.setEnabled (true);

    if (b->type() == KivEqBand::notch)
    {
        slopeComboBox.setAlpha (0.3f);
        slopeComboBox.setEnabled (false);
    }
}

void KivGraphicEqSetting::enabledChanged()
{
    if (auto b = shownBand())
    {
        // onStateChange also fires for hover and press; only a changed value is an edit.
        if (b->enabled() == onButton->getToggleState())
            return;

        b->setEnabled (onButton->getToggleState());
        callback.paramChanged (false, false);
    }
}

void KivGraphicEqSetting::removePressed()
{
    // Removes only when the button's toggle state is on at the click; closePopup is true here,
    // unlike every other handler.
    if (auto b = shownBand(); b && removeButton->getToggleState())
    {
        b->setOn (false);
        callback.paramChanged (true, false);
    }
}

void KivGraphicEqSetting::listenChanged()
{
    if (auto b = shownBand())
    {
        if (b->listen() == listenButton->getToggleState())
            return;

        b->setListen (listenButton->getToggleState());
        callback.paramChanged (false, false);
    }
}

void KivGraphicEqSetting::invertClicked()
{
    if (auto b = shownBand())
    {
        // Flips the gain sign only while the invert button's toggle state is on: a gain of 12 dB
        // becomes -12 dB, and the result is kept within ±36 dB.
        if (invertButton->getToggleState())
            b->setGain (juce::jlimit (-36.0f, 36.0f, -b->gain()));

        refreshFromBand();
        callback.paramChanged (false, false);
    }
}

void KivGraphicEqSetting::typeChosenInCombo()
{
    if (auto b = shownBand())
    {
        b->setType (filterTypeComboBox->getSelectedId() - 1);
        callback.paramChanged (false, false);

        // For a type outside the slope mask the combo is reset to its first slope without a
        // notification, so the band's stored dbOctave is not written.
        if (! inMask (b->type(), typesWithSlope, 9))
            slopeComboBox.setSelectedId (1, juce::dontSendNotification);

        updateControlVisibility();
    }
}

void KivGraphicEqSetting::slopeChosen()
{
    if (auto b = shownBand())
    {
        b->setDbOctave (slopeComboBox.getSelectedId() - 1);
        callback.paramChanged (false, false);
    }
}

void KivGraphicEqSetting::typeChosenOnStrip()
{
    if (auto b = shownBand())
    {
        b->setType ((int) filterTypeSlider->getValue());
        // Only this handler passes notify as true; the refresh then brings the combo and the
        // visible fields in line with the type chosen on the strip.
        callback.paramChanged (false, true);
        refreshFromBand();
    }
}

void KivGraphicEqSetting::commitTypedValues()
{
    auto b = shownBand();

    if (! b)
        return;

    {
        // The three values reach a voice together.
        const KivEqEditSequence::Edit edit (edits);
        // An empty or unreadable field reads as 0, so it stores the lower limit: 10 Hz, a Q of
        // 0.025, or 0 dB.
        b->setFrequency (juce::jlimit (10.0f, 30000.0f, (float) frequencyEditor.getText().getDoubleValue()));
        b->setQ (juce::jlimit (0.025f, 40.0f, (float) qEditor.getText().getDoubleValue()));
        b->setGain (juce::jlimit (-36.0f, 36.0f, (float) gainEditor.getText().getDoubleValue()));
    }

    callback.paramChanged (false, false);
    refreshFromBand();
}

void KivGraphicEqSetting::textEditorReturnKeyPressed (juce::TextEditor& field)
{
    if (band == nullptr)
        return;

    // The field loses the focus now or during the commit (the refresh gives it to the type
    // choice); either way JUCE posts that focus loss, and its commit would be a second one.
    if (field.hasKeyboardFocus (false))
        ++focusLossesToIgnore;

    // Runs the commit whether or not the counter was raised, so Return always stores the values
    // once.
    commitTypedValues();

    // Moves the focus off all three fields so that the typed text no longer receives keys.
    for (auto* f : { &frequencyEditor, &qEditor, &gainEditor })
        f->giveAwayKeyboardFocus();
}

void KivGraphicEqSetting::textEditorFocusLost (juce::TextEditor&)
{
    if (focusLossesToIgnore > 0)
    {
        --focusLossesToIgnore;
        return;
    }

    // Any focus loss that was not caused by Return, for example a click elsewhere, commits what
    // was typed.
    commitTypedValues();
}

void KivGraphicEqSetting::paint (juce::Graphics& g)
{
    g.setColour (backgroundColour.brighter (0.1f).withAlpha ((juce::uint8) 0x99));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 4.0f);
}

void KivGraphicEqSetting::resized()
{
    const float u = fontHeight;
    // At u = 17 these are row 20, pad 8, gap 4, step 23 and comboSide 30.
    const int row = scaled (u, 20.0f);
    const int pad = scaled (u, 8.0f);
    const int gap = scaled (u, 4.0f);
    const int step = scaled (u, 3.0f) + row;
    const int comboSide = scaled (u, 30.0f);

    // At u = 17 the type combo sits at x 8 with width 40, vertically centred; the frequency field
    // then starts at x 56 with width 65, and the gain field lies one row plus gap below it.
    filterTypeComboBox->setBounds (pad, (getHeight() - comboSide) / 2, comboSide + scaled (u, 10.0f), comboSide);
    frequencyEditor.setBounds (filterTypeComboBox->getRight() + pad, pad, scaled (u, 65.0f), row);
    frequencyUnitLabel.setBounds (frequencyEditor.getRight() - 2, pad, scaled (u, 28.0f), row);
    gainEditor.setBounds (frequencyEditor.getBounds().translated (0, row + gap));
    gainUnitLabel.setBounds (frequencyUnitLabel.getBounds().translated (0, row + gap));
    slopeComboBox.setBounds (gainEditor.getX() - 6, gainEditor.getY() - 4,
                             juce::jmax (0, gainEditor.getWidth() + 48), juce::jmax (0, gainEditor.getHeight() + 10));
    // The Q column is moved by a fixed 110 pixels that is not scaled by the font height.
    qEditor.setBounds (frequencyEditor.getBounds().translated (110, 0));
    qUnitLabel.setBounds (frequencyUnitLabel.getBounds().translated (110, 0));

    // The four buttons sit in a row, step apart, ending near the Q unit's right edge: at u = 17
    // that edge is at 257, so invert is at x 165, listen at 188, on at 211 and remove at 234.
    invertButton->setBounds (qUnitLabel.getRight() - (int) ((float) row * 4.6f), gainEditor.getY(), row, row);
    listenButton->setBounds (invertButton->getBounds().translated (step, 0));
    onButton->setBounds (listenButton->getBounds().translated (step, 0));
    removeButton->setBounds (onButton->getBounds().translated (step, 0));
    // The listen button's visibility is set only here, so a change to advancedControls takes
    // effect at the next resize.
    listenButton->setVisible (advancedControls);
}
