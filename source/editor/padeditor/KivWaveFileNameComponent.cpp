/*
 * Shows the file name of a mapping's sample in a rounded box between two arrow buttons and steps
 * that mapping to the previous, next or a random neighbouring file. setSample only records the
 * path, pad and mapping to show; a step starts from that path, or from the pad's first mapping
 * when the path names no existing file, asks KivNeighbourSampleFile for the neighbour and assigns
 * it through Params as one undo step. The name is fitted to the width between the arrows before
 * drawing.
 */
#include "editor/padeditor/KivWaveFileNameComponent.h"

#include "editor/browsers/KivFileNameFont.h"
#include "editor/padeditor/KivFittedFileName.h"
#include "editor/shell/KivFonts.h"
#include "editor/shell/KivNeighbourSampleFile.h"
#include "editor/shell/platform/KivBoundedRandom.h"
#include "interfaces/IKivSampler.h"
#include "model/KivConstants.h"
#include "model/KivMapping.h"
#include "model/params/Params.h"

KivWaveFileNameComponent::KivWaveFileNameComponent (Params& p, IKivSampler& s)
    : params (p), sampler (s)
{
    for (auto* arrow : { &previous, &next })
    {
        arrow->addListener (this);
        addAndMakeVisible (arrow);
    }
}

KivWaveFileNameComponent::~KivWaveFileNameComponent()
{
    previous.removeListener (this);
    next.removeListener (this);
}

bool KivWaveFileNameComponent::namesExistingFile (const juce::String& candidate)
{
    return candidate.isNotEmpty() && juce::File::isAbsolutePath (candidate) && juce::File (candidate).existsAsFile();
}

void KivWaveFileNameComponent::stepSampleFile (int offset)
{
    auto from = path;

    // The shown path may be empty or relative; the pad's first mapping is used instead, but only
    // when it holds a loaded sample.
    if (! namesExistingFile (from))
    {
        const juce::ScopedLock lock (sampler.getLock());
        const auto& first = sampler.getMapping (pad, 0);

        if (first.loadedSample.load() != nullptr)
            from = juce::File::isAbsolutePath (first.path) ? juce::File (first.path).getFullPathName() : juce::String();
    }

    // With no existing file to step from, nothing changes.
    if (! namesExistingFile (from))
        return;

    const auto neighbour = KivNeighbourSampleFile::find (from, offset);
    // The shown path is updated even when the neighbour names no existing file; only an existing
    // file is assigned to the mapping.
    path = neighbour;
    repaint();

    if (namesExistingFile (neighbour))
    {
        params.undoManager.beginNewTransaction(); // one step, one undo
        params.assignSampleToMapping (pad, mapping, neighbour);
    }
}

void KivWaveFileNameComponent::stepToRandomSampleFile()
{
    stepSampleFile (KivBoundedRandom::nextPositiveOffset());
}

void KivWaveFileNameComponent::setSample (const juce::String& fullPath, int newMapping, int newPad)
{
    // Display only: nothing is assigned to the mapping here.
    path = fullPath;
    mapping = newMapping;
    pad = newPad;
    repaint();
}

juce::String KivWaveFileNameComponent::getShownName() const
{
    // Paths stored on Windows keep their backslashes; the name is what follows the last one.
    return path.fromLastOccurrenceOf ("\\", false, false).fromLastOccurrenceOf ("/", false, false);
}

juce::Font KivWaveFileNameComponent::nameFont() const
{
    return KivFileNameFont::forName (getShownName(), makeFont (15.0f, 1, KivConstants::Editor::typefaceName));
}

// A pixel short of the box, so the layout's own measuring never wraps a name that just fits.
juce::String KivWaveFileNameComponent::getDrawnName() const
{
    // The box excludes the two square arrows, each as wide as the component is high.
    const auto box = (float) (getWidth() - 2 * getHeight());
    return KivFittedFileName::fit (getShownName(), nameFont(), box - 1.0f);
}

void KivWaveFileNameComponent::buttonClicked (juce::Button* button)
{
    // A momentary arrow notifies at press (on) and release (off): one step per press.
    if (! button->getToggleState())
        return;

    stepSampleFile (button == &previous ? -1 : 1);
}

void KivWaveFileNameComponent::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    g.setColour (juce::Colour (0xff363636));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 4.0f);

    if (const auto name = getDrawnName(); name.isNotEmpty())
    {
        juce::AttributedString text;
        text.setJustification (juce::Justification::centred);
        text.append (name, nameFont(), juce::Colour (0xffbbbbbb));

        // One line inside the box between the arrows, whatever the layout makes of it.
        const juce::Graphics::ScopedSaveState state (g);
        // At least 1 px wide, so the layout still gets a positive width when the component is
        // narrower than both arrows.
        const juce::Rectangle<float> box { h, 0.0f, juce::jmax (1.0f, w - 2.0f * h), h };
        g.reduceClipRegion (box.toNearestIntEdges());
        juce::TextLayout layout;
        layout.createLayout (text, box.getWidth());
        layout.draw (g, box);
    }

    g.setColour (juce::Colour (0xff363636));
    // The arrows are child components painted over these fills, so the fills form their backing,
    // each inset 2 px from the outer edge.
    g.fillRoundedRectangle (2.0f, 0.0f, (float) previous.getWidth(), h, 4.0f);
    g.fillRoundedRectangle ((float) next.getX() - 2.0f, 0.0f, (float) next.getWidth(), h, 4.0f);
}

void KivWaveFileNameComponent::resized()
{
    const auto h = getHeight();
    previous.setBounds (0, 0, h, h);
    next.setBounds (getWidth() - h, 0, h, h);
}
