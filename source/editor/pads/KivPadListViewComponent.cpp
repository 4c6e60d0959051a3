#include "editor/pads/KivPadListViewComponent.h"

#include "editor/pads/KivDrumPadsComponent.h"
#include "interfaces/IKivSampler.h"
#include "model/KivConstants.h"

KivPadListViewComponent::KivPadListViewComponent (IKivSampler& s, Params& params, KivPadMultiSelectionNotifier& padSelection)
    : sampler (s), timer (*this, 40, [this] { step(); })
{
    list = std::make_unique<KivPadListComponent> (sampler, viewport, *this, params, padSelection);
    viewport.setViewedComponent (list.get(), false);
    viewport.setScrollBarsShown (true, false);
    viewport.setScrollBarThickness (16);

    for (auto id : { juce::ScrollBar::backgroundColourId, juce::ScrollBar::trackColourId, juce::ScrollBar::thumbColourId })
        viewport.getVerticalScrollBar().setColour (id, juce::Colour (0xff353535));

    viewport.setSingleStepSizes (0, KivPadListComponent::rowHeight);
    addAndMakeVisible (viewport);
    setOpaque (true);
    setName ("MIX");
    timer.onStart = [this] { forgetPlayedWhileHidden(); };
}

KivPadListViewComponent::~KivPadListViewComponent()
{
    viewport.setViewedComponent (nullptr, false);
    list.reset();
}

void KivPadListViewComponent::setPadGrid (KivDrumPadsComponent* grid)
{
    padGrid = grid;
}

void KivPadListViewComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff212121));
}

// The viewport shows 16 rows at the bottom of the page, scrolled to the end: pads 16 .. 1.
void KivPadListViewComponent::resized()
{
    const auto listHeight = KivPadListComponent::rowPitch * 64;
    const auto shown = listHeight / 64 * 16;
    list->setBounds (0, 0, getWidth(), listHeight);
    viewport.setBounds (0, getHeight() - shown, getWidth(), shown);
    list->setSize (viewport.getMaximumVisibleWidth(), listHeight);
    viewport.setViewPosition (0, listHeight);
}

void KivPadListViewComponent::openPad (int pad)
{
    if (padGrid == nullptr)
        return;

    lastPad = pad;
    padGrid->togglePadEditor (pad);
}

void KivPadListViewComponent::selectPad (int pad)
{
    if (padGrid == nullptr || pad == lastPad)
        return;

    lastPad = pad;
    padGrid->padSelected (pad);
}

void KivPadListViewComponent::step()
{
    for (int pad = 0; pad < 64; ++pad)
        list->getRowOfPad (pad).checkPlayed();
}

// The timer stops while the page is hidden; pads played meanwhile raised their flags all the
// same. They are dropped when the page shows again, so it opens with no stale flashes.
void KivPadListViewComponent::forgetPlayedWhileHidden()
{
    for (int pad = 0; pad < 64; ++pad)
        sampler.getPad (pad).noteOnFlagList.store (false);
}
