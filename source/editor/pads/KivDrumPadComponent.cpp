#include "editor/pads/KivDrumPadComponent.h"

#include "editor/shell/KivDrawingUtilities.h"
#include "editor/shell/KivFonts.h"
#include "interfaces/IKivSampler.h"
#include "model/KivConstants.h"
#include "model/KivPad.h"
#include "processor/KivMidiKeyboardState.h"
#include "processor/KivPadDisplayName.h"

namespace
{
    // Each channel moves 37.5 % of the way to white; alpha stays.
    juce::Colour lightened (juce::Colour c)
    {
        auto towardsWhite = [] (juce::uint8 v) { return (juce::uint8) (255 - (int) ((255 - v) * 0.625)); };
        return juce::Colour (towardsWhite (c.getRed()), towardsWhite (c.getGreen()), towardsWhite (c.getBlue()), c.getAlpha());
    }

    juce::uint8 largestChannel (juce::Colour c)
    {
        return juce::jmax (c.getRed(), c.getGreen(), c.getBlue());
    }

    void fitted (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area)
    {
        g.drawFittedText (text, area, juce::Justification::centredLeft, 1, 1.0f);
    }
}

KivDrumPadComponent::KivDrumPadComponent (IKivPadSelectedMultiSelectCallback& g, IKivSampler& s, KivPad& p, int oct)
    : grid (g), sampler (s), pad (p), octave (oct)
{
    setOpaque (true);
    setBufferedToImage (true);
    sampler.addActionListener (this);
    refreshName();
}

KivDrumPadComponent::~KivDrumPadComponent()
{
    sampler.removeActionListener (this);

    // A note still held by this view would otherwise hang once the view is gone.
    if (playing)
        sampler.getKeyboardState().noteOff (playedNote, 0.0f);
}

int KivDrumPadComponent::getPadIndex() const
{
    return pad.index.load();
}

juce::String KivDrumPadComponent::getVoiceGroupText() const
{
    return "VG " + juce::String (pad.voicegroup.load() + 1).paddedLeft ('0', 2);
}

juce::String KivDrumPadComponent::getNoteNameText() const
{
    const auto entry = pad.midikey.load() + 12 * octave;
    const auto& names = KivConstants::noteNames();
    return juce::isPositiveAndBelow (entry, names.size()) ? names[entry] : juce::String();
}

juce::String KivDrumPadComponent::getTooltip()
{
    return tooltip;
}

void KivDrumPadComponent::refreshName()
{
    {
        const juce::ScopedLock lock (sampler.getLock());
        auto name = pad.name;

        if (name.isEmpty())
            if (auto* first = pad.getMapping (0))
                name = getPadDisplayName (*first);

        nameText = name.replace ("_", " ");

        hasSampleFlag = false;
        const auto used = juce::jlimit (0, KivKitShape::mappingsPerPad, pad.numMappings.load());

        for (int i = 0; i < used; ++i)
            if (auto* m = pad.getMapping (i); m != nullptr && m->loadedSample.load() != nullptr)
                hasSampleFlag = true;
    }

    repaint();
}

void KivDrumPadComponent::actionListenerCallback (const juce::String&)
{
    refreshName();
}

void KivDrumPadComponent::noteOnFlashChanged()
{
    repaint();
}

void KivDrumPadComponent::mouseEnter (const juce::MouseEvent&)
{
    hover = true;
    repaint();
}

void KivDrumPadComponent::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    repaint();
}

void KivDrumPadComponent::mouseDown (const juce::MouseEvent& e)
{
    const auto index = getPadIndex();

    if (e.mods.isRightButtonDown())
        return; // the pad menu; the pad is not selected

    if (e.mods.isCtrlDown())
    {
        grid.setPadInSelection (index, ! selected);
        return;
    }

    if (e.mods.isShiftDown())
    {
        grid.selectPadRange (index);
        return;
    }

    grid.clearSelection();
    grid.padSelected (index);

    if (e.y < topStrip)
        return;

    // Played through the keyboard state so the note reaches the engine in the next audio block,
    // as a host note would.
    flash.trigger();
    playedNote = pad.midikey.load();
    playing = true;
    sampler.getKeyboardState().noteOn (playedNote, 1.0f);
    repaint();
}

void KivDrumPadComponent::mouseUp (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        return;

    hover = false;

    if (playing)
    {
        playing = false;
        sampler.getKeyboardState().noteOff (playedNote, 0.0f);
    }

    repaint();
}

void KivDrumPadComponent::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (e.y < 30)
        openEditorRequest = true;
}

juce::Colour KivDrumPadComponent::frameColour() const
{
    if (selected)
        return juce::Colour (0xffaaaabb);

    if (current)
        return lightened (juce::Colour (pad.colour));

    return juce::Colour (0xff484747);
}

void KivDrumPadComponent::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto visible = sampler.getNumberOfVisiblePads();
    const juce::Colour k (pad.colour);

    g.setColour (juce::Colour (0xff212020));
    g.fillRect (-1.0f, -1.0f, w + 2.0f, h + 2.0f);

    g.setColour (frameColour());
    g.fillRoundedRectangle (2.0f, 2.0f, w - 4.0f, h - 4.0f, 4.0f);

    const juce::uint8 grey = hover ? 0x55 : (hasSampleFlag ? 0x39 : 0x45);
    const juce::Colour greyColour (grey, grey, grey);
    g.setColour (greyColour);
    g.fillRoundedRectangle (4.0f, 4.0f, w - 8.0f, h - 8.0f, 3.0f);

    auto fill = greyColour;
    auto flashBase = grey;

    if (hasSampleFlag && audible)
    {
        fill = k.withBrightness (juce::jmin (1.0f, k.getBrightness() * 1.05f));
        fill = fill.withBrightness (juce::jmax (k.getBrightness(), 0.5f));
        fill = fill.withSaturation (fill.getSaturation() * 0.7f);
        flashBase = largestChannel (k);
    }
    else if (hasSampleFlag)
    {
        fill = k.withSaturation (0.05f).withAlpha ((juce::uint8) 0x4c);
        flashBase = largestChannel (fill);
    }

    g.setColour (fill);
    g.fillRoundedRectangle (4.0f, 4.0f, w - 8.0f, h - 8.0f, 3.0f);

    const auto ink = hasSampleFlag ? juce::Colour (0xff121212) : juce::Colour (0xffbbbbbb);
    const juce::uint8 textAlpha = hasSampleFlag ? 0xff : 0x80;
    paintTexts (g, visible, ink, textAlpha);

    const auto level = juce::jmax (0.0f, flash.getLevel());

    if (level * 0.5f > 0.0f)
    {
        const auto alpha = level * 0.5f >= 1.0f ? (juce::uint8) 0xff : (juce::uint8) juce::roundToInt (level * 127.5f);
        const auto base = flashBase / 255.0f > 0.5f ? juce::Colour (0xff121212) : juce::Colour (0xfffccccc);
        g.setColour (base.withAlpha (alpha));
        g.fillRoundedRectangle (4.0f, 4.0f, w - 8.0f, h - 8.0f, 3.0f);
    }

    if (loadProgress > 0.0f)
        drawLoadingSpinner (spinnerAngle, g, w, h);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0x00212121), w, 0.0f, juce::Colour (0x33212121), w, h, false));
    g.fillAll();

    if (current || selected)
    {
        for (int i = 0; i < 2; ++i)
        {
            const auto inset = 4.0f + (float) i;
            g.setColour (juce::Colours::white.withAlpha (0.8f / (float) (i + 1)));
            g.drawRoundedRectangle (inset, inset, w - 2.0f * inset, h - 2.0f * inset, 2.0f, 3.0f);
        }
    }
}

void KivDrumPadComponent::paintTexts (juce::Graphics& g, int visible, juce::Colour ink, juce::uint8 textAlpha)
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto big = makeFont (19.0f, juce::Font::bold, KivEmbeddedFaces::blackName);
    const auto small = makeFont (15.0f, juce::Font::plain, KivConstants::Editor::typefaceName);
    const auto groupAlpha = hasSampleFlag ? (juce::uint8) 0xcc : (juce::uint8) 0x1a;
    const auto nameAlpha = audible ? textAlpha : (juce::uint8) 0x99;
    const auto number = juce::String (getPadIndex() + 1);

    g.setFont (small);

    if (visible == 64)
    {
        g.setColour (ink.withAlpha (groupAlpha));
        fitted (g, getVoiceGroupText(), { 34, 0, w, 30 });
        fitted (g, getNoteNameText(), { 10, h - 33, w, 30 });
        g.setColour (ink.withAlpha (nameAlpha));
        g.setFont (big);
        g.drawText (nameText, juce::Rectangle<int> (8, -6, w - 16, h), juce::Justification::centred, false);
        g.setColour (ink.withAlpha (textAlpha));
        fitted (g, number, { 10, 0, w, 30 });
        return;
    }

    g.setColour (ink.withAlpha ((juce::uint8) 0xcc));
    fitted (g, getNoteNameText(), { 18, h - 41, w, 30 });
    g.setColour (ink.withAlpha (groupAlpha));

    if (visible == 32)
    {
        fitted (g, getVoiceGroupText(), { 60, h - 41, w, 30 });
        g.setColour (ink.withAlpha (textAlpha));
        g.setFont (big);
        g.drawText (number, juce::Rectangle<int> (18, -2, 40, 40), juce::Justification::centredLeft, false);
        g.setColour (ink.withAlpha (nameAlpha));
        g.drawText (nameText, juce::Rectangle<int> (42, -2, w - 84, 40), juce::Justification::centred, false);
        return;
    }

    fitted (g, getVoiceGroupText(), { 18, h - 64, w, 30 });
    g.setColour (ink.withAlpha (nameAlpha));
    g.setFont (big);
    g.drawText (nameText, juce::Rectangle<int> (42, -2, w - 84, 40), juce::Justification::centred, false);
    g.setColour (ink.withAlpha (textAlpha));
    fitted (g, number, { 18, -2, 40, 42 });
    paintMappingSquares (g, ink);
}

void KivDrumPadComponent::paintMappingSquares (juce::Graphics& g, juce::Colour ink)
{
    const auto h = (float) getHeight();
    int used = 0;
    bool firstHasSample = false;
    bool loading = false;

    {
        const juce::ScopedLock lock (sampler.getLock());
        used = pad.numMappings.load();
        loading = sampler.isLoading();

        if (auto* first = pad.getMapping (0))
            firstHasSample = first->length.load() > 0;
    }

    for (int i = 0; i < 8; ++i)
    {
        const auto x = 52.0f + 12.0f * (float) i;
        juce::Path square;
        square.startNewSubPath (x, h - 17.0f);
        square.lineTo (x + 10.0f, h - 17.0f);
        square.lineTo (x + 10.0f, h - 34.0f);
        square.lineTo (x, h - 34.0f);
        square.closeSubPath();
        const auto lit = i < used && ! loading && firstHasSample;
        g.setColour (ink.withAlpha (lit ? (juce::uint8) 0xcc : (juce::uint8) 0x33));
        g.fillPath (square);
    }
}
