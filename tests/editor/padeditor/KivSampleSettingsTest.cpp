// The sample settings strip driven by the mouse: which of the overlapping controls show for FIX,
// the BPM/BEATS caption and the stretch algorithm, BPM and BEATS following each other, and the
// bindings following the mapping.
#include "support/KivSampleViewsFixture.h"

#include "model/KivConstants.h"

#include <gtest/gtest.h>

namespace
{
    using namespace KivConstants;

    // The real value of a mapping parameter on pad 0. stem names the parameter and mapping picks
    // the mapping.
    float realValue (KivSampleViewsFixture& f, const juce::String& stem, int mapping = 0)
    {
        return f.core->getParams().getParameterRealValue (makeMappingParameterId (stem, 0, mapping));
    }
}

TEST (KivSampleSettings, FixAndTheCaptionDecideTheTempoFieldAndItsCaption)
{
    KivSampleViewsFixture f;
    f.loadSine (88200);
    f.show();
    auto& s = f.settings;

    // Each case sets FIX and the caption toggle, then expects a caption and which of the BPM,
    // RATIO and BEATS fields shows. With FIX on, RATIO shows whatever the caption toggle says.
    struct Case { bool fix, beats; const char* caption; bool bpm, ratio, beatsBox; };
    const Case cases[] = {
        { false, false, "BPM",   true,  false, false },
        { false, true,  "BEATS", true,  false, true },
        { true,  true,  "RATIO", false, true,  false },
        { true,  false, "RATIO", false, true,  false },
    };

    for (const auto& c : cases)
    {
        // Each toggle is clicked only when its state differs, so every case reaches its state from
        // the one before it through the mouse.
        if (s.fix.getToggleState() != c.fix)
            f.input->click (s.fix);
        if (s.captionToggle.getToggleState() != c.beats)
            f.input->click (s.captionToggle);

        const auto what = juce::String ("fix ") + (c.fix ? "on" : "off") + ", beats " + (c.beats ? "on" : "off");
        EXPECT_EQ (s.tempoCaption.getText(), c.caption) << what;
        EXPECT_EQ (s.bpmBox.isVisible(), c.bpm) << what;
        EXPECT_EQ (s.ratioBox.isVisible(), c.ratio) << what;
        EXPECT_EQ (s.beatsBox.isVisible(), c.beatsBox) << what;
    }

    // The last case leaves FIX on, so its parameter reads 1.
    EXPECT_EQ (realValue (f, MappingStem::stretchFixEnabled), 1.0f) << "FIX is bound to its parameter";
}

TEST (KivSampleSettings, TheGranularAlgorithmShowsTheGrainRowInsteadOfPitch)
{
    KivSampleViewsFixture f;
    f.showMapping (0, 0);
    f.show();
    auto& s = f.settings;
    EXPECT_EQ (s.stretchMode.getItemText (0), "SOFT");
    EXPECT_EQ (s.stretchMode.getItemText (1), "CRISP");
    EXPECT_EQ (s.stretchMode.getItemText (2), "AK4I");

    struct Case { int id; bool grain; };
    // Ids start at 1, so id 3 is AK4I, the third item. The list ends on 3 again to test switching
    // back, and leaves AK4I selected, whose parameter value is the 0-based index 2.
    for (auto c : { Case { 3, true }, Case { 2, false }, Case { 1, false }, Case { 3, true } })
    {
        s.stretchMode.setSelectedId (c.id, juce::sendNotificationSync);
        EXPECT_EQ (s.grainBox.isVisible(), c.grain) << c.id;
        EXPECT_EQ (s.grainCaption->isVisible(), c.grain) << c.id;
        EXPECT_EQ (s.pitchBox.isVisible(), ! c.grain) << c.id;
        EXPECT_EQ (s.pitchCaption->isVisible(), ! c.grain) << c.id;
        EXPECT_EQ (s.formant.isVisible(), ! c.grain) << c.id;
    }

    EXPECT_EQ (realValue (f, MappingStem::stretchMode), 2.0f) << "AK4I is the third algorithm";
}

TEST (KivSampleSettings, BpmAndBeatsFollowEachOther)
{
    KivSampleViewsFixture f;
    f.loadSine (88200); // two seconds at 44.1 kHz
    f.show();
    auto& s = f.settings;

    EXPECT_FLOAT_EQ (s.getSampleSeconds(), 2.0f);
    // Beats are seconds × BPM / 60: 2 × 120 / 60 = 4.
    EXPECT_DOUBLE_EQ (s.beatsBox.getValue(), 4.0) << "2 s at 120 BPM";

    f.input->click (s.captionToggle);
    s.beatsBox.setValue (8.0, juce::sendNotificationSync); // as the user's arrows set it
    // Eight beats in two seconds need 8 × 60 / 2 = 240 BPM.
    EXPECT_FLOAT_EQ (realValue (f, MappingStem::bpm), 240.0f) << "BEATS sets the tempo through the BPM field";
    EXPECT_DOUBLE_EQ (s.beatsBox.getValue(), 8.0) << "and keeps what was entered";

    f.core->getParams().setMappingParameter (MappingStem::bpm, 0, 0, 90.0f);
    // deliverPending lets the outside parameter change reach the strip.
    f.deliverPending();
    // 90 BPM over two seconds is 2 × 90 / 60 = 3 beats.
    EXPECT_DOUBLE_EQ (s.beatsBox.getValue(), 3.0) << "a tempo change from outside updates the beats";

    // Without a sample the length counts as one second.
    f.showMapping (0, 3);
    EXPECT_FLOAT_EQ (s.getSampleSeconds(), 1.0f);
    s.beatsBox.setValue (2.0, juce::sendNotificationSync);
    // Two beats in the one-second fallback need 2 × 60 / 1 = 120 BPM, written to mapping 3.
    EXPECT_FLOAT_EQ (realValue (f, MappingStem::bpm, 3), 120.0f);

    // While the sampler is busy, too.
    f.sampler().setLoading (true);
    f.showMapping (0, 0);
    EXPECT_FLOAT_EQ (s.getSampleSeconds(), 1.0f);
    // Loading is turned off again so the fixture is not left busy.
    f.sampler().setLoading (false);
}

TEST (KivSampleSettings, TheControlsFollowTheMappingShown)
{
    KivSampleViewsFixture f;
    // These values are set before the strip shows mapping 2, so its controls must pick them up
    // when it switches.
    f.core->getParams().setMappingParameter (MappingStem::velocityStart, 0, 2, 33.0f);
    f.core->getParams().setMappingParameter (MappingStem::loopEnabled, 0, 2, 1.0f);
    f.show();
    auto& s = f.settings;

    f.showMapping (0, 2);
    EXPECT_EQ (s.velocityStart.getValue(), 33.0);
    EXPECT_TRUE (s.loop.getToggleState());

    f.input->click (s.reverse);
    EXPECT_EQ (realValue (f, MappingStem::reverseEnabled, 2), 1.0f);
    // Only mapping 2's reverse changes; mapping 0 keeps its own setting.
    EXPECT_EQ (realValue (f, MappingStem::reverseEnabled, 0), 0.0f);
    EXPECT_GT (f.repaintViewsCalls, 0) << "an edit redraws the views";

    // Switching back shows mapping 0's own values, not those left over from mapping 2.
    f.showMapping (0, 0);
    EXPECT_EQ (s.velocityStart.getValue(), 0.0);
    EXPECT_FALSE (s.loop.getToggleState());
    EXPECT_EQ (s.roundRobin.getItemText (1), "RR CYCLE");
}
