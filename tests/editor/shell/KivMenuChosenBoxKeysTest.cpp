// A box that a menu's choice brings up keeps the keyboard when JUCE reads, only after the choice
// ran, that the editor's window has the window system's focus again. A click in a menu's window
// takes that focus from the editor's window, and JUCE, reading so, remembers the panel that had
// the focus; the window system gives the focus back as the menu's window goes, the choice runs
// and brings the box up, and JUCE reads that the window has the focus after it: it hands the
// focus to what it remembers, unless the box that took the keyboard made the window remember the
// box. Here the two readings are JUCE's own handlers, called where they come in that order.

#include "KivShellTestSupport.h"
#include "editor/pads/KivDrumPadComponent.h"
#include "editor/pads/KivDrumPadsComponent.h"
#include "editor/padeditor/KivPadEditorComponent.h"
#include "editor/padeditor/KivWaveformComponent.h"
#include "editor/shell/KivMakeChromaticDialog.h"
#include "editor/shell/KivPopupMenu.h"
#include "model/KivConstants.h"
#include "model/KivKitShape.h"
#include "model/KivSampler.h"
#include "model/params/Params.h"
#include "processor/KivPropertiesBase.h"
#include "support/KivEditorTestRig.h"

#include <gtest/gtest.h>

namespace MenuChosenBoxKeysTest
{
    // The items of a pad's menu that open a box, as its menu numbers them.
    constexpr int makeChromaticItem = 2, savePadItem = 5, loadPadItem = 6;

    struct Choice
    {
        const char* what;
        std::function<void (KivSubComponent&)> choose;
    };

    juce::String kitOf (KivCore& core)
    {
        juce::StringArray values;

        for (auto* parameter : core.getParameters())
            values.add (juce::String (parameter->getValue()));

        return values.joinIntoString (",");
    }
}

struct MenuChosenBoxKeys : public ::testing::TestWithParam<KivEditorTestRig::Layout>
{
    MenuChosenBoxKeys()
    {
        rig.openEditor (GetParam()).setSize (1400, 1002);
        KivShellTestSupport::closeAlerts (rig);
    }

    ~MenuChosenBoxKeys() override
    {
        auto& chromatic = rig.content().padGrid->getMakeChromaticDialog();

        if (chromatic.isShowing())
            chromatic.close();

        KivEditorTestRig::closeFileDialogs();
    }

    KivEditorTestRig rig;
};

TEST_P (MenuChosenBoxKeys, TheBoxAMenusChoiceBringsUpKeepsTheKeyboardWhenTheWindowsFocusIsReadAfterIt)
{
    const auto folder = KivShellTestSupport::makeFolder ("menu-chosen");
    rig.core->getProperties().setValue (KivConstants::SettingsKey::currentPadPath, folder.getFullPathName());

    const auto padItem = [] (int item)
    {
        return [item] (KivSubComponent& content) { content.padGrid->getPadView (0).padMenuResult (item); };
    };

    const MenuChosenBoxKeysTest::Choice choices[] {
        { "\"Save Pad\" in a pad's menu", padItem (MenuChosenBoxKeysTest::savePadItem) },
        { "\"Load Pad\" in a pad's menu", padItem (MenuChosenBoxKeysTest::loadPadItem) },
        { "\"Make chromatic...\" in a pad's menu", padItem (MenuChosenBoxKeysTest::makeChromaticItem) },
        { "\"Copy Samples to Directory...\" in the preset menu",
          [] (KivSubComponent& content) { content.optionsMenu->optionsMenuCallback (KivPopupMenu::copyToFolder); } },
        { "\"Save and use sample...\" in the sample menu of the pad editor",
          [] (KivSubComponent& content) { content.padGrid->padEditor->waveform->sampleMenuResult (KivWaveformComponent::saveSample); } },
    };

    // Pad 1 plays a WAV file, shown in the pad editor: its sample menu can save it.
    const auto sample = KivShellTestSupport::writeTone (folder, "hit.wav");
    rig.core->getParams().assignSampleToMapping (0, 0, sample.getFullPathName());
    auto& mapping = rig.core->getSampler().getMapping (0, 0);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return mapping.loadedSample.load() != nullptr && mapping.length.load() > 0; }));
    rig.core->setProperty (KivConstants::SettingsKey::currentSamplesPath, folder.getFullPathName());
    rig.content().padGrid->showPadEditor (0);

    auto& content = rig.content();
    auto& chromatic = content.padGrid->getMakeChromaticDialog();

    for (const auto& choice : choices)
    {
        SCOPED_TRACE (choice.what);

        // The right-click on the pad gave the keyboard to the editor's content (the pad takes
        // none); the click in the menu's window took the window's focus, and JUCE read that.
        content.grabKeyboardFocus();
        auto* peer = content.getPeer();
        ASSERT_NE (peer, nullptr);
        ASSERT_TRUE (content.hasKeyboardFocus (false));
        peer->handleFocusLoss();

        // The menu's window went, the choice runs, then JUCE reads that the window has the focus.
        choice.choose (content);
        ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return KivEditorTestRig::openFileDialog() != nullptr || chromatic.isShowing(); }))
            << "no box came up";
        juce::Component* box = chromatic.isShowing() ? static_cast<juce::Component*> (&chromatic) : KivEditorTestRig::openFileDialog();
        peer->handleFocusGain();

        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        EXPECT_TRUE (box->hasKeyboardFocus (true))
            << "the keyboard went to " << (focused == nullptr ? juce::String ("nothing") : juce::String (typeid (*focused).name()));

        // The keys the user types next: shift-Tab, which from the content opens PITCH beneath,
        // and digits. None reaches the pads.
        const auto kitBefore = MenuChosenBoxKeysTest::kitOf (*rig.core);
        rig.pressKey (juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0));
        EXPECT_TRUE (box->hasKeyboardFocus (true)) << "shift-Tab left the box";

        for (auto c : juce::String ("12"))
            rig.pressKey (juce::KeyPress ((int) c, {}, c));

        KivEditorTestRig::deliverPending();
        EXPECT_EQ (MenuChosenBoxKeysTest::kitOf (*rig.core), kitBefore) << "keys typed into the box changed the kit";

        if (chromatic.isShowing())
            chromatic.close();

        KivEditorTestRig::closeFileDialogs();
        KivEditorTestRig::deliverPending();
    }
}

INSTANTIATE_TEST_SUITE_P (Layouts, MenuChosenBoxKeys,
                          ::testing::Values (KivEditorTestRig::Layout::onDesktop, KivEditorTestRig::Layout::insideWrapper),
                          [] (const ::testing::TestParamInfo<KivEditorTestRig::Layout>& info)
                          {
                              return info.param == KivEditorTestRig::Layout::onDesktop ? "OnTheDesktop" : "InsideAWrapper";
                          });
