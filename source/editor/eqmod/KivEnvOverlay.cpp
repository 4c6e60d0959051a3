/*
 * Builds the envelope page: two KivAdsrOverlayMapping curves cover the waveform area, and two rows
 * of six knobs sit below controlsTop. setPadAndMapping moves both curves to the new pair and
 * rebinds every knob to that pair's env1 and env2 parameters through ParamAttachments. resized and
 * paint lay out and decorate the lower panel from the window's heights.
 */
#include "editor/eqmod/KivEnvOverlay.h"

#include "editor/eqmod/IKivWaveformWindow.h"
#include "editor/eqmod/KivVerticalTitle.h"
#include "editor/shell/KivDrawingUtilities.h"
#include "editor/shell/ParamAttachments.h"
#include "model/KivConstants.h"
#include "model/params/KivParamIds.h"

namespace
{
    const juce::StringArray knobNames { "SHAPE", "ATTACK", "HOLD", "DECAY", "SUSTAIN", "RELEASE" };

    const juce::StringArray& envelopeStems (int number)
    {
        using namespace KivConstants::MappingStem;
        static const juce::StringArray one { env1Shape, env1Attack, env1Hold, env1Decay, env1Sustain, env1Release };
        static const juce::StringArray two { env2Shape, env2Attack, env2Hold, env2Decay, env2Sustain, env2Release };
        return number == 1 ? one : two;
    }

    std::unique_ptr<KivKnobComponent> makeKnob (int index, juce::uint32 colour)
    {
        auto knob = std::make_unique<KivKnobComponent> (knobNames[index]);
        // Knob 0 (shape) takes a fixed arc colour; the other knobs take the envelope's colour.
        knob->arcColour = juce::Colour (index == 0 ? 0xff005f73 : colour);
        return knob;
    }
}

KivEnvOverlay::KivEnvOverlay (IKivSampler& s, Params& p, IKivWaveformWindow& w)
    : sampler (s), params (p), window (w)
{
    envelope1 = std::make_unique<KivAdsrOverlayMapping> (s, p, w, "1");
    addAndMakeVisible (*envelope1);
    envelope2 = std::make_unique<KivAdsrOverlayMapping> (s, p, w, "2");
    addAndMakeVisible (*envelope2);

    for (int k = 0; k < knobsPerEnvelope; ++k)
    {
        knobs1[(size_t) k] = makeKnob (k, 0xffae2012);
        addAndMakeVisible (*knobs1[(size_t) k]);
    }

    for (int k = 0; k < knobsPerEnvelope; ++k)
    {
        knobs2[(size_t) k] = makeKnob (k, 0xffee9b00);
        addAndMakeVisible (*knobs2[(size_t) k]);
    }
}

KivEnvOverlay::~KivEnvOverlay()
{
    // Attachments go before the knobs they are bound to.
    for (auto& a : attachments2) a.reset();
    for (auto& a : attachments1) a.reset();
}

void KivEnvOverlay::setPadAndMapping (int pad, int mapping)
{
    padIndex = pad;
    mappingIndex = mapping;

    envelope1->setPadAndMapping (pad, mapping);
    envelope2->setPadAndMapping (pad, mapping);

    ParamAttachments attachments { params };

    for (int k = 0; k < knobsPerEnvelope; ++k)
    {
        // The old attachment is dropped before the new one is made, so a knob is never bound to
        // two parameters at once.
        attachments1[(size_t) k].reset();
        attachments1[(size_t) k] = attachments.createSliderAttachment (makeMappingParameterId (envelopeStems (1)[k], pad, mapping), *knobs1[(size_t) k]);
    }

    for (int k = 0; k < knobsPerEnvelope; ++k)
    {
        attachments2[(size_t) k].reset();
        attachments2[(size_t) k] = attachments.createSliderAttachment (makeMappingParameterId (envelopeStems (2)[k], pad, mapping), *knobs2[(size_t) k]);
    }

    repaint();
}

bool KivEnvOverlay::hitTest (int, int y)
{
    // The page takes the mouse only below the waveform and the overview; above that line, clicks
    // pass through to the waveform.
    return y > window.controlsTop();
}

void KivEnvOverlay::resized()
{
    const int w = getWidth();
    const int waveformHeight = (int) window.getWaveformHeight();

    // Both curves cover only the waveform view, at the height the pad editor's layout wrote.
    envelope1->setBounds (0, 0, w, waveformHeight);
    envelope2->setBounds (0, 0, w, waveformHeight);

    const int y = window.controlsTop() + 34;

    // Starting from x = 55, knob 0 spans 55 to 131, knob 1 starts at 121, knob 2 at 197, and knob
    // 5 ends at 501.
    const auto row = [y] (auto& knobs, int x)
    {
        for (size_t k = 0; k < knobs.size(); ++k)
        {
            knobs[k]->setBounds (x, y, 76, 94);
            // The attack knob tucks 10 px under the shape knob; the rest follow edge to edge.
            x = knobs[k]->getRight() - (k == 0 ? 10 : 0);
        }
    };

    row (knobs1, 55);
    // The second envelope's row starts 55 px into the right half.
    row (knobs2, w / 2 + 55);
}

void KivEnvOverlay::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const int top = window.controlsTop();

    fillPanelBackground (g, { 0, top, w, h - top });

    drawVerticalTitle (g, "ENV 1", juce::Rectangle<int> (0, top, w / 2, h - top).toFloat());
    drawVerticalTitle (g, "ENV 2", juce::Rectangle<int> (w / 2, top, w / 2, h - top).toFloat());

    // A short line joins the overlapping shape and attack knobs at their vertical middle; in the
    // default layout it runs from 121 to 131.
    const auto lineY = (float) knobs1[0]->getY() + (float) knobs1[0]->getHeight() * 0.5f;
    juce::Path links;
    links.startNewSubPath ((float) knobs1[0]->getRight() - 10.0f, lineY);
    links.lineTo ((float) knobs1[1]->getX() + 10.0f, lineY);
    links.startNewSubPath ((float) knobs2[0]->getRight() - 10.0f, lineY);
    links.lineTo ((float) knobs2[1]->getX() + 10.0f, lineY);
    g.setColour (juce::Colour (0xffbbbbbb));
    g.strokePath (links, juce::PathStrokeType (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    g.setColour (juce::Colour (0xb2565656));
    // The frame is drawn 2 px past both sides, so only its top and bottom edges show.
    g.drawRect (-2, top, w + 4, h - top, 1);
}
