#include "editor/pads/KivCompressorView.h"

// A soft knee never reaches above 0 dB: its width is limited to the threshold's distance from
// 0 dB, and a width of 0 leaves only the two straight cases (no division by zero).
float KivCompressorView::outputLevel (float in) const
{
    const auto over = in - threshold;
    const auto k = juce::jmin (-threshold, kneeWidth);
    float gain = 0.0f;

    if (over <= -k / 2.0f)
        gain = 0.0f;
    else if (over <= k / 2.0f)
        gain = (k / 2.0f + over) * (k / 2.0f + over) * slope / (2.0f * k);
    else
        gain = over * slope;

    return in + gain;
}

void KivCompressorView::paint (juce::Graphics& g)
{
    const auto W = getWidth(), H = getHeight();
    const juce::Colour grid (0x33bbbbbb);

    g.setColour (juce::Colour (0x1a131212));
    g.fillAll();
    g.setColour (grid);
    g.drawRect (getLocalBounds(), 1);

    for (auto y : { H / 2, H / 4, 3 * (H / 4) })
        g.fillRect (0, y, W, 1);

    for (auto x : { W / 2, W / 4, 3 * (W / 4) })
        g.fillRect (x, 0, 1, H);

    if (W <= 0)
        return;

    juce::Path path;

    for (int x = 0; x < W; ++x)
    {
        const auto in = (float) x * 60.0f / (float) W - 60.0f;
        const auto point = juce::Point<float> ((float) x, (float) H * (-outputLevel (in) / 60.0f));

        if (x == 0)
            path.startNewSubPath (point);
        else
            path.lineTo (point);
    }

    g.setColour (juce::Colour (0x80bbbbbb));
    g.strokePath (path, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
