#include "editor/shell/KivMakeChromaticDialog.h"

#include "editor/shell/KivDrawingUtilities.h"
#include "editor/shell/KivEditorKeyboard.h"
#include "editor/shell/KivFonts.h"
#include "editor/shell/KivFrontBoxKeys.h"
#include "editor/shell/platform/KivFileChooser.h"
#include "interfaces/IKivSampler.h"
#include "model/KivConstants.h"
#include "model/KivKitShape.h"
#include "model/KivMapping.h"
#include "model/KivPad.h"
#include "model/params/Params.h"

namespace
{
    enum StretchModeId { noStretch = 1, stretchSmooth = 2, stretchCrisp = 3 };

    bool isLocked (const KivPad& pad) { return pad.lockenabled.load() >= 0.5f; }

    // Darker below the start pad, lighter above: 8 semitones up is halfway to white, 8 down
    // half as bright.
    juce::uint32 shadeFor (juce::uint32 argb, int w)
    {
        const juce::Colour c (argb);
        const auto shade = [w] (juce::uint8 v) -> juce::uint8
        {
            if (w < 1)
                return (juce::uint8) (int) (v * (1.0 / (1.0 + 0.125 * -w)));

            return (juce::uint8) (int) (255.0 - (255 - v) * (1.0 / (1.0 + 0.125 * w)));
        };

        return juce::Colour (shade (c.getRed()), shade (c.getGreen()), shade (c.getBlue()), c.getAlpha()).getARGB();
    }
}

KivMakeChromaticDialog::KivMakeChromaticDialog (IKivSampler& s, Params& p, juce::Component& parentComponent)
    : sampler (s), params (p), parent (parentComponent)
{
    // For Escape: it takes the focus when it opens, and a click on a part of it that wants no
    // focus gives it back to the dialog.
    setWantsKeyboardFocus (true);
    KivFrontBoxKeys::hold (*this);
    cancelButton.onClick = [this] { close(); };
    // Reached by Tab, as the tune is; the rest is set with the mouse.
    cancelButton.setWantsKeyboardFocus (true);
    addAndMakeVisible (cancelButton);

    applyButton.onClick = [this]
    {
        if (applyButton.getToggleState())
            apply();
    };
    applyButton.setWantsKeyboardFocus (true);
    addAndMakeVisible (applyButton);

    stretchModeLabel.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (stretchModeLabel);

    stretchModeBox.addItem ("NO STRETCH", noStretch);
    stretchModeBox.addItem ("STRETCH SMOOTH", stretchSmooth);
    stretchModeBox.addItem ("STRETCH CRISP", stretchCrisp);
    stretchModeBox.onChange = [this] { preserveFormantButton.setAlpha (stretchModeBox.getSelectedId() == noStretch ? 0.5f : 1.0f); };
    stretchModeBox.setSelectedId (noStretch, juce::sendNotificationAsync);
    addAndMakeVisible (stretchModeBox);

    preserveFormantButton.setAlpha (0.5f);
    addAndMakeVisible (preserveFormantButton);

    tuneLabel.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (tuneLabel);

    tuneControl.setRange (-maxOffset, maxOffset, 1.0);
    tuneControl.setValue (0.0, juce::sendNotificationAsync);
    tuneControl.onValueChange = [this]
    {
        for (auto* entry : grid.entries)
            entry->tune = (int) tuneControl.getValue();

        grid.repaint();
    };
    tuneControl.takeKeyboardFocusAsOne();
    addAndMakeVisible (tuneControl);

    addAndMakeVisible (grid);
    parent.addComponentListener (this);
    // Every click on it or on a part of it comes to mouseDown.
    addMouseListener (this, true);
}

KivMakeChromaticDialog::~KivMakeChromaticDialog()
{
    removeMouseListener (this);
    parent.removeComponentListener (this);
}

// A click on it keeps the keys JUCE gave the dialog (or a part of it) for it, also when it brings the
// keyboard back to the editor from the host.
void KivMakeChromaticDialog::mouseDown (const juce::MouseEvent&)
{
    KivEditorKeyboard::keepAfterClick (*this);
}

void KivMakeChromaticDialog::componentMovedOrResized (juce::Component&, bool, bool)
{
    if (getParentComponent() != nullptr)
        resized();
}

void KivMakeChromaticDialog::open (int startPad)
{
    tuneControl.setValue (0.0, juce::sendNotificationSync);

    for (auto* entry : grid.entries)
    {
        entry->startPad = startPad;
        entry->tune = 0;
        entry->state = entry->pad == startPad ? 2 : 1;
        entry->repaint();
    }

    setVisible (true);

    // In the editor's content, over the grid: inside the grid it would lie beneath every panel
    // that is up, however late it opened. Brought to the front like any panel the user opens.
    auto& holder = *KivFileChoosers::dialogParentFor (parent);

    if (getParentComponent() != &holder)
        holder.addAndMakeVisible (this);

    resized();
    toFront (false);

    // For Escape. It opens from a pad's menu, after a click in the editor, whose window lent the
    // keyboard to the menu's: the dialog takes it back from there.
    KivEditorKeyboard::takeFor (*this);
}

std::unique_ptr<juce::ComponentTraverser> KivMakeChromaticDialog::createKeyboardFocusTraverser()
{
    return KivFrontBoxKeys::ringOf (*this);
}

// Return on the tune applies too: it is the field's "done", as in a number field of a mixer; its
// arrow keys step it, so a Return meant to finish never nudges the tune once more.
bool KivMakeChromaticDialog::keyPressed (const juce::KeyPress& key)
{
    if (key.isKeyCode (juce::KeyPress::returnKey))
    {
        apply();
        return true;
    }

    if (! key.isKeyCode (juce::KeyPress::escapeKey))
        return false;

    close();
    return true;
}

void KivMakeChromaticDialog::focusGained (FocusChangeType)
{
    repaint();
}

void KivMakeChromaticDialog::focusLost (FocusChangeType)
{
    repaint();
}

void KivMakeChromaticDialog::close()
{
    if (auto* holder = getParentComponent())
        holder->removeChildComponent (this);

    setVisible (false);
}

void KivMakeChromaticDialog::apply()
{
    params.undoManager.beginNewTransaction();

    const bool preserveFormant = preserveFormantButton.getToggleState();
    const auto mode = stretchModeBox.getSelectedId();

    int s = -1;

    for (auto* entry : grid.entries)
        if (entry->state == 2)
            s = entry->pad;

    if (s < 0)
        return;

    // A locked start pad is only read: its paths are not cleared, since the loop below leaves
    // locked pads alone and would never set them again.
    const bool startLocked = isLocked (sampler.getPad (s));
    juce::StringArray startPaths;

    for (int m = 0; m < KivKitShape::mappingsPerPad; ++m)
    {
        // The file asked for, not the mapping's own path: a load still waiting for its worker
        // has not set that yet, and the run would be filled with no sample.
        startPaths.add (params.getRequestedSamplePath (s, m));

        if (! startLocked)
            params.setSamplePath (s, m, {}, false, true, true, true);
    }

    for (int p = 0; p < KivKitShape::numPads; ++p)
    {
        auto& entry = grid.entryOf (p);
        const auto w = entry.tune + p - s;

        if (entry.state == 0 || std::abs (w) > maxOffset || isLocked (sampler.getPad (p)))
            continue;

        sampler.copyPad (s, p);
        auto& pad = sampler.getPad (p);
        pad.colour = shadeFor (sampler.getPad (s).colour, w);

        params.setPadParameter (KivConstants::PadStem::pitch, p, mode == noStretch ? (float) (w + maxOffset) / (2.0f * maxOffset) : 0.5f);

        for (int m = 0; m < KivKitShape::mappingsPerPad; ++m)
        {
            params.setSamplePath (p, m, {}, false, true, true, true);

            if (mode != noStretch)
            {
                params.setMappingParameter (KivConstants::MappingStem::stretchEnabled, p, m, 1.0f);
                params.setMappingParameter (KivConstants::MappingStem::stretchFixEnabled, p, m, 1.0f);
                params.setMappingParameter (KivConstants::MappingStem::stretchFixFactor, p, m, 1.0f);
                params.setMappingParameter (KivConstants::MappingStem::preserveFormant, p, m, preserveFormant ? 1.0f : 0.0f);
                params.setMappingParameter (KivConstants::MappingStem::stretchMode, p, m, (float) (mode - 2));
                params.setMappingParameter (KivConstants::MappingStem::offlinePitch, p, m, (float) w);
            }
            else
            {
                params.setMappingParameter (KivConstants::MappingStem::stretchEnabled, p, m, 0.0f);
            }

            params.setSamplePath (p, m, startPaths[m], false, true, true, true);
        }
    }

    close();

    if (onApplied != nullptr)
        onApplied();
}

void KivMakeChromaticDialog::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff212121));
    auto font = makeFont (32.0f, 0, KivEmbeddedFaces::blackName);
    font.setHorizontalScale (1.2f);
    g.setColour (juce::Colour (0xffbbbbbb));
    g.setFont (font);
    g.drawFittedText ("Make Chromatic", juce::Rectangle<int> (20, 10, getWidth(), 40), juce::Justification::centredLeft, 1, 1.0f);
}

// Over the parts, round the dialog's edge: the dialog itself has the keyboard, none of its parts.
void KivMakeChromaticDialog::paintOverChildren (juce::Graphics& g)
{
    if (hasKeyboardFocus (false))
        drawKeyboardFocusOutline (g, getLocalBounds());
}

void KivMakeChromaticDialog::resized()
{
    // The grid's area where the dialog is held (the grid itself until it opens).
    const auto* holder = getParentComponent();
    const auto area = holder != nullptr && holder != &parent ? holder->getLocalArea (&parent, parent.getLocalBounds())
                                                             : parent.getLocalBounds();
    const auto width = (int) (area.getWidth() * 0.6666666666666666);
    const auto height = juce::jmax (0, area.getHeight() - 40);
    const auto bounds = juce::Rectangle<int> (width, height).withCentre (area.getCentre());

    if (getBounds() != bounds)
    {
        setBounds (bounds);   // runs the layout again at the new size
        return;
    }

    const auto w = getWidth();
    const auto h = getHeight();
    cancelButton.setBounds (w / 2 - 90, h - 36, 80, 26);
    applyButton.setBounds (w / 2 + 10, h - 36, 80, 26);
    grid.setBounds (20, 60, w - 40, h - 180);
    stretchModeLabel.setBounds (20, h - 80, 110, 26);
    stretchModeBox.setBounds (140, h - 80, 152, 26);
    preserveFormantButton.setBounds (302, h - 80, 152, 26);
    tuneLabel.setBounds (20, h - 110, 110, 26);
    tuneControl.setBounds (140, h - 110, 152, 26);
}
