// A band set and moved in the EQ page is heard: the processor, driven as a host drives it, plays a
// 1 kHz tone louder after a +12 dB bell at 1 kHz is made in the page, and as before once the bell
// is dragged far away from the tone.
#include "KivEqTestWindow.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The level of the next note of pad 0 (note 36), over a stretch after its start.
float levelOfANote (KivCoreRig& rig)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 0);
    rig.render (midi);

    for (int i = 0; i < 20; ++i)
        rig.render();

    double sum = 0.0;
    int count = 0;

    for (int i = 0; i < 40; ++i)
    {
        const auto block = rig.render();
        for (int s = 0; s < block.getNumSamples(); ++s, ++count)
            sum += (double) block.getSample (0, s) * block.getSample (0, s);
    }

    juce::MidiBuffer off;
    off.addEvent (juce::MidiMessage::allNotesOff (1), 0);
    rig.render (off);

    // Until the release has died away (a deadline in blocks, not in time).
    for (int i = 0; i < 4000 && rig.render().getMagnitude (0, 0, KivCoreRig::blockSize) > 1.0e-5f; ++i) {}

    return (float) std::sqrt (sum / juce::jmax (1, count));
}
} // namespace

TEST (EqSoundTest, ABellMadeAndMovedInThePageChangesTheRenderedLevelAtItsFrequency)
{
    KivEqTestWindow window { 1000, 300 };
    auto& rig = window.rig;
    std::vector<float> tone (48000);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.25f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * (double) i / KivCoreRig::sampleRate);
    rig.loadSample (0, 0, rig.writeSample ("tone1k", tone));

    const float flat = levelOfANote (rig);
    ASSERT_GT (flat, 0.01f) << "the tone is heard";

    // A double click at 1 kHz makes a bell there; the popup sets its gain to exactly +12 dB.
    auto& graph = window.graph();
    const auto geo = graph.geometry();
    window.doubleClickAt (window.at (geo.xForFrequency (1000.0f), geo.yForGain (10.0f)));
    ASSERT_EQ (window.band (0).type, KivEqBand::bell);
    window.typeInto (graph.popup->frequencyEditor, "1000");
    window.input->pressKey (juce::KeyPress (juce::KeyPress::returnKey));
    window.typeInto (graph.popup->gainEditor, "12");
    window.input->pressKey (juce::KeyPress (juce::KeyPress::returnKey));
    KivEditorTestRig::deliverPending();
    ASSERT_FLOAT_EQ (window.band (0).frequency, 1000.0f);
    ASSERT_FLOAT_EQ (window.band (0).gain, 12.0f);

    const float boosted = levelOfANote (rig);
    EXPECT_NEAR (20.0f * std::log10 (boosted / flat), 12.0f, 1.0f);

    // Dragged 300 pixels to the right (about 3.6 octaves up, Ctrl keeps the gain): the tone is
    // back to its own level.
    window.dragFromTo (window.handleOf (0), window.handleOf (0).translated (300.0f, 0.0f),
                       juce::ModifierKeys (juce::ModifierKeys::ctrlModifier));
    ASSERT_GT (window.band (0).frequency, 10000.0f);
    const float moved = levelOfANote (rig);
    EXPECT_NEAR (20.0f * std::log10 (moved / flat), 0.0f, 1.0f);
}
