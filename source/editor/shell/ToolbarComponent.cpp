/*
 * Builds the toolbar: a preset bar, with file, save, undo and redo icon buttons to its right,
 * drawn in the look-and-feel's text colour and a darker shade of it. Presses go to buttonClicked,
 * which toggles the preset browser, starts the save flow, or asks the processor to undo or redo.
 * The layout follows xShift and scale, and centred chooses whether the preset bar is centred on
 * presetAreaWidth or set 14 px in.
 */
#include "editor/shell/ToolbarComponent.h"

#include "editor/shell/IKivLookAndFeel.h"
#include "editor/shell/KivToolbarIcons.h"
#include "interfaces/IKivProcessorInterface.h"

namespace
{
    // The text colour made darker by 0.4: each channel times 1 / 1.4, truncated, alpha kept.
    juce::Colour darker (juce::Colour c)
    {
        // For example 0xbb (187) becomes 133, since 187 / 1.4 is 133.57.
        const auto scaleDown = [] (juce::uint8 v) { return (juce::uint8) (int) (v / 1.4); };
        return juce::Colour (scaleDown (c.getRed()), scaleDown (c.getGreen()), scaleDown (c.getBlue()), c.getAlpha());
    }
}

ToolbarComponent::ToolbarComponent (IKivProcessorInterface& p, IKivPresetPopupMenu& menu, IKivLookAndFeel& lookAndFeel,
                                    KivPropertiesBase& settings, KivProblemReport report)
    : processor (p)
{
    presetBar = std::make_unique<PresetComponent> (menu, lookAndFeel, processor);
    addAndMakeVisible (*presetBar);

    // The save flow uses this toolbar as its chooser's parent and the processor's preset folder as
    // its fallback start.
    presetAccess = std::make_unique<PresetAccessUtility> (processor, *this, settings, processor.getPresetFolder(), std::move (report));

    const auto text = lookAndFeel.getTextColour();
    const auto pressed = darker (text);

    // Each icon button gets the darker colour before the text colour, and this toolbar as its
    // listener.
    for (auto [button, icon] : { std::pair { &fileButton, &KivToolbarIcons::document },
                                 std::pair { &saveButton, &KivToolbarIcons::floppyDisk },
                                 std::pair { &undoButton, &KivToolbarIcons::undoArrow },
                                 std::pair { &redoButton, &KivToolbarIcons::redoArrow } })
    {
        *button = std::make_unique<KivIconButtonComponent> (*icon, pressed, text, true);
        (*button)->addListener (this);
        addAndMakeVisible (button->get());
    }

    setInterceptsMouseClicks (false, true);
}

ToolbarComponent::~ToolbarComponent()
{
    presetAccess.reset();
    presetBar.reset();
    redoButton.reset();
    undoButton.reset();
    saveButton.reset();
    fileButton.reset();
}

void ToolbarComponent::paint (juce::Graphics&)
{
}

void ToolbarComponent::resized()
{
    // The base first keeps the preset browser as large as the toolbar; then the bar and buttons
    // are placed.
    KivToolbarRoom::resized();

    const auto w = getWidth();
    const auto s = scale;
    const auto shift = getXShift();
    // When centred, with width 1000, presetAreaWidth 400 and shift -142, the bar starts at -142 +
    // 300 = 158.
    const auto barX = centred ? (int) (shift + (w - presetAreaWidth) * 0.5f) : shift + 14;
    // The bar is 28 px narrower than the area and, at scale 1, 26 px tall.
    presetBar->setBounds (barX, 6, (int) presetAreaWidth - 28, (int) (s * 26.0f));

    const auto b = (int) (s * 30.0f);
    // Undo and redo are five sixths of the square's side: 25 px at scale 1.
    const auto smallWidth = (int) ((double) s * 30.0 * 0.8333333333333334);
    fileButton->setBounds (presetBar->getRight() + 5, 4, b, b);
    // Save is 4 px larger and starts 2 px higher than file, so both have the same vertical centre.
    saveButton->setBounds (fileButton->getRight(), fileButton->getY() - 2, b + 4, b + 4);
    undoButton->setBounds (saveButton->getRight() + 7, fileButton->getY(), smallWidth, b);
    redoButton->setBounds (undoButton->getRight() + 3, fileButton->getY(), smallWidth, b);
}

// The panel covers the whole editor, its own button excepted: a second click must reach it.
void ToolbarComponent::showPresetBrowser()
{
    KivToolbarRoom::showPresetBrowser();
    fileButton->toFront (false);
}

// Momentary buttons report the press (on) and the release (off): act at the press only.
void ToolbarComponent::buttonClicked (juce::Button* button)
{
    if (! button->getToggleState())
        return;

    if (button == fileButton.get())
    {
        // The file button stays above the shown panel, so its next press lands here and hides it.
        if (isPresetBrowserShown())
            hidePresetBrowser();
        else
            showPresetBrowser();
    }
    else if (button == saveButton.get())
        presetAccess->savePreset();
    else if (button == undoButton.get())
        processor.undo();
    else if (button == redoButton.get())
        processor.redo();
}
