#pragma once

#include "editor/eqmod/KivKnobModRings.h"
#include "editor/shell/KivComboBoxComponent.h"
#include "editor/shell/KivIconButtonComponent.h"
#include "editor/shell/KivKnobComponent.h"
#include "editor/padeditor/KivWaveFileNameComponent.h"
#include "editor/shell/KivRoom.h"
#include "editor/shell/KivTextButton.h"

#include <juce_audio_processors/juce_audio_processors.h>

class IKivMappingSelectedCallback;
class IKivRepaintCallback;
class IKivSampler;
class IKivSelectFileOrPad;
class Params;

/** The strip across the top of the pad editor: the shown mapping's level, pan, tune, delay,
    velocity, amplitude envelope and filter controls, the sample's file name line with its
    browser, shuffle and OPEN buttons, and the eight page buttons. Its controls are bound again on
    every mapping switch; the strip itself only dims the filter knobs while the filter is off and
    asks the page to redraw after edits that change the drawn sample. Message thread only. */
class KivMappingDetailsComponent : public juce::Component,
                                   private juce::Button::Listener
{
public:
    KivMappingDetailsComponent (IKivSampler& sampler, Params& params, IKivSelectFileOrPad& fileSelector,
                                IKivMappingSelectedCallback& pageCallback, IKivRepaintCallback& repaintCallback);
    ~KivMappingDetailsComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Shows the (pad, mapping) pair: browser target, modulation rings, view state, bindings and
        file name, in that order. */
    void setPadAndMapping (int pad, int mapping);

    /** The file name line takes the shown mapping's sample path (kept while the sampler loads). */
    void updateFileName();

    /** Presses the page button of a page (restoring a saved view); false when no button shows it. */
    bool pressPageButton (int page);

    int getPad() const noexcept { return pad; }
    int getMapping() const noexcept { return mapping; }
    const juce::String& getShownPath() const noexcept { return shownPath; }

    /** The page each page button shows, in button order. */
    static constexpr int pageOfButton[8] = { 0, 8, 3, 4, 2, 5, 1, 7 };

    KivKnobComponent volume { "VOLUME" }, pan { "PAN" };
    KivTextButton channelSwap { "<=>", false }, phaseInvert { juce::String (juce::CharPointer_UTF8 ("\xc3\x98")), false };
    KivComboBoxComponent outputMode;
    KivKnobComponent stereo { "STEREO" }, delay { "DELAY" }, tune { "TUNE" }, fine { "FINE" }, velocity { "VELOCITY" };
    KivKnobComponent ampShape { "SHAPE" }, ampAttack { "ATTACK" }, ampHold { "HOLD" }, ampDecay { "DECAY" },
                     ampSustain { "SUSTAIN" }, ampRelease { "RELEASE" };
    KivComboBoxComponent filterType;
    KivKnobComponent cutoff { "CUTOFF" }, resonance { "RESO" }, drive { "DRIVE" }, highPass { "HP" };

    /** The sample's file name line with its stepping arrows. */
    std::unique_ptr<KivWaveFileNameComponent> fileNameLine;
    KivIconButtonComponent showInBrowser, shuffle;
    KivTextButton openButton { "OPEN", true };
    juce::OwnedArray<KivTextButton> pageButtons;

    /** The modulation rings over TUNE, VOLUME, DELAY, PAN, CUTOFF, RESO, ATTACK and DECAY. */
    std::unique_ptr<KivKnobModRings> modulationRings;

private:
    void buttonClicked (juce::Button*) override;
    void updateFilterDimming();
    void bindControls();

    IKivSampler& sampler;
    Params& params;
    IKivSelectFileOrPad& fileSelector;
    IKivMappingSelectedCallback& pageCallback;
    IKivRepaintCallback& repaintCallback;
    int pad = 0, mapping = 0;
    juce::String shownPath;

    std::vector<std::unique_ptr<juce::SliderParameterAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<juce::ButtonParameterAttachment>> buttonAttachments;
    std::vector<std::unique_ptr<juce::ComboBoxParameterAttachment>> comboAttachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivMappingDetailsComponent)
};
