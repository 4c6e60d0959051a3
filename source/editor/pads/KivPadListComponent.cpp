/*
 * Lays out the pad list as 64 fixed rows stacked top to bottom in reverse pad order. Row i from
 * the top shows pad 63 - i, so pad 0 sits at the bottom, at y = 56 * 63 = 3528. The component
 * forces its own height to 64 pitches, 3584, and restacks the rows whenever it is resized.
 */
#include "editor/pads/KivPadListComponent.h"

KivPadListComponent::KivPadListComponent (IKivSampler& s, juce::Component& v, IKivSelectPadCallback& callback,
                                          Params& params, KivPadMultiSelectionNotifier& selection)
    : sampler (s), viewport (v), selectPadCallback (callback)
{
    for (int i = 0; i < 64; ++i)
    {
        auto* row = rows.add (new KivPadListEntryComponent (sampler, 63 - i, selectPadCallback, selection, params));
        // The width is still 0 here; resized gives the rows their real width.
        row->setBounds (0, rowPitch * i, getWidth(), rowHeight);
        addAndMakeVisible (row);
    }

    setOpaque (true);
}

KivPadListComponent::~KivPadListComponent()
{
    for (int i = rows.size(); --i >= 0;)
        rows.remove (i);
}

void KivPadListComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff131212));
}

void KivPadListComponent::resized()
{
    if (getHeight() != rowPitch * 64)
    {
        // Any other height is overridden, so the parent cannot shrink the list and the bottom rows
        // always exist below the viewport.
        setSize (getWidth(), rowPitch * 64);
        return; // setSize calls resized again with the full height
    }

    for (int i = 0; i < rows.size(); ++i)
        rows.getUnchecked (i)->setBounds (0, rowPitch * i, getWidth(), rowHeight);
}
