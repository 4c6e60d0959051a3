#pragma once

// The EQ page alone on the test display: a window holding the shared look-and-feel, a processor
// prepared as a host prepares it (its kit is the page's) and the page on mapping (0, 0), driven
// through the window peer.
#include "editor/eqmod/KivEqOverlay.h"
#include "editor/shell/KivSharedLookAndFeel.h"
#include "model/params/Params.h"
#include "support/KivCoreRig.h"
#include "support/KivEditorTestRig.h"
#include "support/KivEqBandShape.h"
#include "support/KivTestInput.h"

#include <juce_gui_basics/juce_gui_basics.h>

class KivEqTestWindow : public juce::Component
{
public:
    explicit KivEqTestWindow (int width = 1000, int height = 300)
    {
        setSize (width, height);
        page = std::make_unique<KivEqOverlay> (sampler, rig.core->getParams());
        addAndMakeVisible (*page);
        page->setBounds (getLocalBounds());
        addToDesktop (0);
        setVisible (true);
        input = std::make_unique<KivTestInput> (*this);
        KivEditorTestRig::deliverPending();
    }

    ~KivEqTestWindow() override
    {
        input.reset();
        page.reset();
        KivEditorTestRig::deliverPending();
    }

    KivGraphicEq& graph() { return *page->getGraph(); }
    KivGraphicEqSetting& popup() { return *graph().popup; }
    KivMapping& mapping (int index = 0) { return sampler.getMapping (0, index); }
    EqSetting& band (int index) { return mapping().eqBands.getReference (index); }

    // A point of the graph in window coordinates.
    juce::Point<float> at (float x, float y) { return getLocalPoint (&graph(), juce::Point<float> (x, y)); }
    juce::Point<float> handleOf (int bandIndex)
    {
        const auto& b = band (bandIndex);
        const auto geo = graph().geometry();
        return at (geo.xForFrequency (b.frequency), geo.yForGain (b.gain * b.gainScale));
    }

    // Mouse input through the window peer on one clock: each event 20 ms after the last, each press
    // 500 ms after it (never a double click), except the second press of doubleClickAt.
    void send (juce::Point<float> point, juce::ModifierKeys mods, int gapMs = 20)
    {
        juce::ModifierKeys::currentModifiers = mods;
        getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, point, mods,
                                     juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                     clock += gapMs);
        juce::ModifierKeys::currentModifiers = {};
    }

    void moveTo (juce::Point<float> point) { send (point, {}); }
    void pressAt (juce::Point<float> point, juce::ModifierKeys mods = {}, juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier)
    {
        send (point, mods, 500);
        send (point, mods.withFlags (button.getRawFlags()));
    }
    void dragTo (juce::Point<float> point, juce::ModifierKeys mods = {}) { send (point, mods.withFlags (juce::ModifierKeys::leftButtonModifier)); }
    void releaseAt (juce::Point<float> point, juce::ModifierKeys mods = {}) { send (point, mods.withoutMouseButtons()); }
    void clickAt (juce::Point<float> point, juce::ModifierKeys mods = {}) { pressAt (point, mods); releaseAt (point, mods); }
    void click (juce::Component& target) { clickAt (getLocalPoint (&target, target.getLocalBounds().toFloat().getCentre())); }

    void doubleClickAt (juce::Point<float> point)
    {
        clickAt (point);
        send (point, juce::ModifierKeys().withFlags (juce::ModifierKeys::leftButtonModifier), 60);
        releaseAt (point);
    }

    void rightClickAt (juce::Point<float> point)
    {
        pressAt (point, {}, juce::ModifierKeys::rightButtonModifier);
        releaseAt (point);
    }

    void wheelAt (juce::Point<float> point, float deltaY)
    {
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = deltaY;
        moveTo (point);
        getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, point, clock += 20, wheel);
    }

    /** A drag with the left button from one point to another in a few steps; the modifiers are
        held during the move (pressed after the button), pressMods at the press already. */
    void dragFromTo (juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys mods = {}, juce::ModifierKeys pressMods = {})
    {
        moveTo (from);
        pressAt (from, pressMods);

        for (int i = 1; i <= 4; ++i)
            dragTo (from + (to - from) * ((float) i / 4.0f), mods);

        releaseAt (to, mods);
    }

    /** Types text into a popup field (keys through the peer) and presses Return. */
    void typeInto (juce::TextEditor& field, const juce::String& text)
    {
        field.grabKeyboardFocus();
        field.selectAll();

        for (auto c : text)
            input->pressKey (juce::KeyPress (0, {}, c));

        if (text.isEmpty())
            input->pressKey (juce::KeyPress (juce::KeyPress::deleteKey));
    }

    /** A band at a frequency and gain, as a kit would hold it. */
    void setBand (int index, int type, float hz, float db, float q = 0.70710677f, int slope = 0, int mode = 0)
    {
        KivEqBand b (band (index), &mapping().eqEdits);
        shapeEqBand (b, type, hz, db, q, slope, mode);
    }

    /** Builds the graph anew on the same mapping (what every resize does). */
    void rebuild() { page->setPadAndMapping (0, 0); }

    KivSharedLookAndFeel lookAndFeel;
    KivCoreRig rig;
    IKivSampler& sampler { rig.core->getSampler() };
    std::unique_ptr<KivEqOverlay> page;
    std::unique_ptr<KivTestInput> input;

private:
    juce::int64 clock = juce::Time::currentTimeMillis();
};
