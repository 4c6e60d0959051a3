// The band popup alone (typed values, type and slope choices, the icon buttons) and inside the
// graph (its layout and place).
#include "support/KivEqBandShape.h"
#include "KivEqTestWindow.h"

#include <gtest/gtest.h>

namespace
{
// Records each paramChanged call and its latest flags, so a test can count the commits a popup
// action makes and see whether it asked to close the popup.
struct CountingOwner : IParamChangedCallback
{
    void paramChanged (bool closePopup, bool notify) override
    {
        ++calls;
        lastClose = closePopup;
        lastNotify = notify;
    }

    int calls = 0;
    bool lastClose = false, lastNotify = false;
};

// The popup on its own band in a window of its own.
class PopupWindow : public juce::Component
{
public:
    // The window goes on the desktop so it gets a peer, through which KivTestInput sends keys. The
    // popup is sized 251 × 56, the same size the layout test expects inside the graph.
    PopupWindow()
    {
        setSize (300, 120);
        popup = std::make_unique<KivGraphicEqSetting> (owner, 16.0f);
        addAndMakeVisible (*popup);
        popup->setBounds (10, 10, 251, 56);
        addToDesktop (0);
        setVisible (true);
        input = std::make_unique<KivTestInput> (*this);
        KivEditorTestRig::deliverPending();
    }

    // The input is dropped before the popup, and messages that are still posted are delivered
    // while the window still exists.
    ~PopupWindow() override
    {
        input.reset();
        popup.reset();
        KivEditorTestRig::deliverPending();
    }

    // Shapes the stored band through a KivEqBand wrapper and then points the popup at it. The on
    // button is set without notification so that setting it writes nothing to the band, and
    // refreshFromBand then fills the fields.
    void show (int type, float hz, float db, float q)
    {
        KivEqBand b (band);
        shapeEqBand (b, type, hz, db, q);
        popup->band = &band;
        popup->onButton->setToggleState (true, juce::dontSendNotification);
        popup->refreshFromBand();
    }

    // Select-all followed by Delete empties the field first, so empty text leaves an empty field.
    // pressReturn = false lets a test commit by focus loss alone.
    void type (juce::TextEditor& field, const juce::String& text, bool pressReturn = true)
    {
        field.grabKeyboardFocus();
        field.selectAll();
        input->pressKey (juce::KeyPress (juce::KeyPress::deleteKey));

        for (auto c : text)
            input->pressKey (juce::KeyPress (0, {}, c));

        if (pressReturn)
            input->pressKey (juce::KeyPress (juce::KeyPress::returnKey));

        // The focus loss JUCE posts arrives too.
        KivEditorTestRig::deliverPending();
    }

    KivSharedLookAndFeel lookAndFeel;
    CountingOwner owner;
    // Until show points the popup at it, the popup has no band; WithoutABandNothingChanges relies
    // on this.
    EqSetting band;
    std::unique_ptr<KivGraphicEqSetting> popup;
    std::unique_ptr<KivTestInput> input;
};
} // namespace

TEST (EqPopupTest, TypedValuesAreClampedStoredOnceAndShownAsStored)
{
    PopupWindow window;
    auto& p = *window.popup;

    struct Case { juce::TextEditor* field; const char* text; float hz, q, db; const char* shown; };
    // Limits as shown: frequency 10 to 30000 Hz, gain -36 to +36 dB, Q 0.025 to 40. An empty Q
    // field reads as 0 and is stored as the minimum, 0.025.
    const Case cases[] = {
        { &p.frequencyEditor, "50000", 30000.0f, 1.0f, 3.0f, "30000" },
        { &p.frequencyEditor, "0", 10.0f, 1.0f, 3.0f, "10" },
        { &p.frequencyEditor, "12ab3", 123.0f, 1.0f, 3.0f, "123" },       // letters cannot be typed
        { &p.gainEditor, "-40", 1000.0f, 1.0f, -36.0f, "-36.00" },
        { &p.gainEditor, "+5", 1000.0f, 1.0f, 5.0f, "5.00" },
        { &p.gainEditor, "--", 1000.0f, 1.0f, 0.0f, "0.00" },              // no number reads as 0
        { &p.qEditor, "", 1000.0f, 0.025f, 3.0f, "0.025" },
        { &p.qEditor, "99", 1000.0f, 40.0f, 3.0f, "40.000" },
    };

    // Each case starts from the same bell (1000 Hz, +3 dB, Q 1), so only the typed field differs,
    // and the call count is reset to count this commit alone.
    for (const auto& c : cases)
    {
        window.show (KivEqBand::bell, 1000.0f, 3.0f, 1.0f);
        window.owner.calls = 0;
        window.type (*c.field, c.text);
        SCOPED_TRACE (c.text);
        EXPECT_FLOAT_EQ (window.band.frequency, c.hz);
        EXPECT_FLOAT_EQ (window.band.q, c.q);
        EXPECT_FLOAT_EQ (window.band.gain, c.db);
        EXPECT_EQ (c.field->getText(), juce::String (c.shown));
        EXPECT_EQ (window.owner.calls, 1) << "Return commits; the focus loss after it does not commit again";
    }
}

TEST (EqPopupTest, FocusLossCommitsAllThreeFieldsAsShown)
{
    PopupWindow window;
    window.show (KivEqBand::bell, 1234.56f, 1.0f, 1.23456f);
    window.owner.calls = 0;

    // Typed without Return; the focus goes elsewhere.
    window.type (window.popup->gainEditor, "3", false);
    // The commit arrives from the posted focus loss, so the test polls until the owner is called.
    window.popup->gainEditor.giveAwayKeyboardFocus();
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return window.owner.calls > 0; }));

    EXPECT_FLOAT_EQ (window.band.gain, 3.0f);
    // Every field is committed as it is shown: 1234.56 Hz shows as the whole 1234, and Q 1.23456
    // shows with three decimals as 1.235.
    EXPECT_FLOAT_EQ (window.band.frequency, 1234.0f) << "the shown, whole frequency is stored";
    EXPECT_FLOAT_EQ (window.band.q, 1.235f);
    EXPECT_EQ (window.owner.calls, 1);
}

TEST (EqPopupTest, TheTypeChoiceShowsTheControlsOfTheType)
{
    PopupWindow window;
    auto& p = *window.popup;

    struct Case { int type; bool gainShown; bool slopeShown; bool slopeEnabled; bool invertShown; };
    const Case cases[] = {
        { KivEqBand::bell, true, false, true, true },
        { KivEqBand::highCut, false, true, true, false },
        { KivEqBand::notch, false, true, false, false },
        { KivEqBand::tilt, true, false, true, false },
        { KivEqBand::bandPass, false, true, true, false },
    };

    for (const auto& c : cases)
    {
        window.show (KivEqBand::bell, 1000.0f, 5.0f, 1.0f);
        window.band.setSlope (3);
        p.refreshFromBand();
        // The id is type + 1. Notification is synchronous, so the band's type changes before the
        // next refresh.
        p.filterTypeComboBox->setSelectedId (c.type + 1, juce::sendNotificationSync);
        p.refreshFromBand();
        SCOPED_TRACE (c.type);
        EXPECT_EQ (window.band.type, c.type);
        EXPECT_EQ (p.gainEditor.isVisible(), c.gainShown);
        EXPECT_EQ (p.slopeComboBox.isVisible(), c.slopeShown);
        EXPECT_EQ (p.slopeComboBox.isEnabled(), c.slopeEnabled);
        // A disabled slope choice is drawn at alpha 0.3, an enabled one at 1.
        EXPECT_NEAR (p.slopeComboBox.getAlpha(), c.slopeEnabled ? 1.0f : 0.3f, 0.01f);
        EXPECT_EQ (p.invertButton->isVisible(), c.invertShown);

        if (c.type == KivEqBand::notch || c.type == KivEqBand::tilt)
            EXPECT_EQ (p.slopeComboBox.getText(), "12 dB");

        if (c.type == KivEqBand::tilt)
            EXPECT_FLOAT_EQ (window.band.gain, 5.0f) << "a tilt keeps its gain";
    }
}

TEST (EqPopupTest, ButtonsInvertOncePerPressSwitchAndRemoveTheBand)
{
    PopupWindow window;
    auto& p = *window.popup;
    window.show (KivEqBand::bell, 1000.0f, -36.0f, 1.0f);

    // Invert flips the gain's sign: -36 becomes +36 and back again.
    window.input->click (*p.invertButton);
    EXPECT_FLOAT_EQ (window.band.gain, 36.0f);
    EXPECT_EQ (p.gainEditor.getText(), "36.00");
    window.input->click (*p.invertButton);
    EXPECT_FLOAT_EQ (window.band.gain, -36.0f);

    window.input->click (*p.onButton);
    EXPECT_FALSE (window.band.on) << "the band no longer processes";
    EXPECT_TRUE (window.band.enabled) << "but it still exists";
    window.input->click (*p.onButton);
    EXPECT_TRUE (window.band.on);

    window.owner.calls = 0;
    // Remove clears enabled but leaves the other values, and it makes exactly one call asking the
    // popup to close.
    window.input->click (*p.removeButton);
    EXPECT_FALSE (window.band.enabled);
    EXPECT_FLOAT_EQ (window.band.gain, -36.0f) << "the other values stay";
    EXPECT_EQ (window.owner.calls, 1);
    EXPECT_TRUE (window.owner.lastClose);
    EXPECT_FALSE (p.listenButton->isVisible()) << "listening is an advanced control";
}

TEST (EqPopupTest, WithoutABandNothingChanges)
{
    PopupWindow window;
    auto& p = *window.popup;
    // show was never called, so typing and the buttons reach no band and make no call.
    window.type (p.frequencyEditor, "500");
    window.input->click (*p.invertButton);
    window.input->click (*p.removeButton);
    EXPECT_EQ (window.owner.calls, 0);
    EXPECT_FALSE (window.band.enabled);
}

TEST (EqPopupTest, TheLayoutFollowsTheFontHeightAndThePopupSitsNextToItsBand)
{
    KivEqTestWindow window { 1000, 300 };
    window.setBand (0, KivEqBand::bell, 1000.0f, 0.0f);
    window.rebuild();
    auto& graph = window.graph();
    auto& p = *graph.popup;
    graph.showPopup();

    EXPECT_EQ (p.getWidth(), 251);
    EXPECT_EQ (p.getHeight(), 56);
    EXPECT_EQ (p.filterTypeComboBox->getBounds(), juce::Rectangle<int> (7, 14, 37, 28));
    EXPECT_EQ (p.frequencyEditor.getBounds(), juce::Rectangle<int> (51, 7, 61, 18));
    EXPECT_EQ (p.frequencyUnitLabel.getBounds(), juce::Rectangle<int> (110, 7, 26, 18));
    EXPECT_EQ (p.gainEditor.getBounds(), juce::Rectangle<int> (51, 28, 61, 18));
    EXPECT_EQ (p.slopeComboBox.getBounds(), juce::Rectangle<int> (45, 24, 109, 28));
    EXPECT_EQ (p.qEditor.getBounds(), juce::Rectangle<int> (161, 7, 61, 18));
    EXPECT_EQ (p.qUnitLabel.getBounds(), juce::Rectangle<int> (220, 7, 26, 18));
    EXPECT_EQ (p.invertButton->getBounds(), juce::Rectangle<int> (164, 28, 18, 18));
    EXPECT_EQ (p.removeButton->getBounds(), juce::Rectangle<int> (224, 28, 18, 18));

    // A band at 0 dB lies at mid-height, which counts as the upper half: the popup goes above it.
    const auto x = (int) graph.geometry().xForFrequency (1000.0f);
    // The graph is 300 pixels high, so a band at 0 dB lies at y = 150. The popup's bottom sits 12
    // pixels above it: y = 150 - 12 - 56 = 82.
    EXPECT_EQ (p.getY(), 150 - 12 - 56);
    // Centred on the handle: 251 / 2 = 125 in integer division, so x - 125.
    EXPECT_EQ (p.getX(), x - 251 / 2);
    // The shadow image is 64 pixels larger than the popup in each dimension: 251 + 64 = 315 and 56
    // + 64 = 120.
    EXPECT_EQ (graph.shadowImage.getWidth(), 315);
    EXPECT_EQ (graph.shadowImage.getHeight(), 120);
    // The type strip belongs to the graph, not the popup, and starts at the popup's bottom edge.
    EXPECT_EQ (p.filterTypeSlider->getParentComponent(), &graph);
    EXPECT_EQ (p.filterTypeSlider->getY(), p.getBottom());
}
