/*
 * Holds six fixed slot rows and rebinds them to a mapping's matrix parameters. It stores the pad
 * and mapping, fills its own background, and lays the rows out in two columns of three.
 */
#include "editor/eqmod/KivMatrixOverlay.h"

#include "editor/shell/KivDrawingUtilities.h"
#include "model/KivConstants.h"
#include "model/params/KivParamIds.h"

KivMatrixOverlay::KivMatrixOverlay (IKivSampler& s, Params& p) : sampler (s), params (p)
{
    // paint fills all of the bounds, so nothing behind needs drawing.
    setOpaque (true);
    for (auto& row : rows)
        addAndMakeVisible (row);
}

KivMatrixOverlay::~KivMatrixOverlay() = default;

void KivMatrixOverlay::setPadAndMapping (int pad, int mapping)
{
    padIndex = pad;
    mappingIndex = mapping;

    for (int n = 0; n < numRows; ++n)
    {
        using namespace KivConstants::MappingStem;
        // Row n always binds slot n's four stems for this pad and mapping.
        rows[n].attach (params,
                        makeMappingParameterId (matrixIntensity[(size_t) n], pad, mapping),
                        makeMappingParameterId (matrixInverse[(size_t) n], pad, mapping),
                        makeMappingParameterId (matrixSource[(size_t) n], pad, mapping),
                        makeMappingParameterId (matrixDestination[(size_t) n], pad, mapping));
    }
}

void KivMatrixOverlay::paint (juce::Graphics& g)
{
    fillPanelBackground (g, getLocalBounds());
}

void KivMatrixOverlay::resized()
{
    const int w = getWidth();
    const int rowHeight = (int) ((double) getHeight() * 2.0 / 7.0);

    for (int n = 0; n < numRows; ++n)
    {
        // Rows 0-2 go on the left and 3-5 on the right, each 2/7 of the height: for height 700,
        // rows sit at y 20, 220 and 420.
        const int x = n < 3 ? 14 : w / 2;
        rows[n].setBounds (x, 20 + (n % 3) * rowHeight, w / 2, rowHeight);
    }
}
