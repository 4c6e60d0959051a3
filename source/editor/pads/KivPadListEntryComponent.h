#pragma once

#include "editor/pads/IKivSelectPadCallback.h"
#include "editor/shell/KivComboBoxComponent.h"
#include "editor/shell/KivIconButtonComponent.h"
#include "editor/shell/KivSliderComponent.h"
#include "editor/shell/SampleNoteOnNotifier.h"

#include <juce_audio_processors/juce_audio_processors.h>

class IKivSampler;
class KivPadMultiSelectionNotifier;
class Params;

/** One row of the pad list: the pad's colour and number, its name, volume and pan, mute and
    solo, its output bus and a marker while it is selected; it flashes when the pad plays and is
    drawn at half opacity while none of its used mappings has a sample. Its controls stay bound to
    its own pad. It listens to the multi-selection's "selection changed" and to the sampler's
    messages. Message thread only: the audio thread only raises the pad's list flag, which the
    list's timer turns into the flash (checkPlayed). */
class KivPadListEntryComponent : public juce::Component,
                                 private juce::ActionListener,
                                 public ISampleNoteOnNotifierCallback
{
public:
    KivPadListEntryComponent (IKivSampler& sampler, int pad, IKivSelectPadCallback& selectPad,
                              KivPadMultiSelectionNotifier& selection, Params& params);
    ~KivPadListEntryComponent() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** Clears the pad's played flag; starts the flash when it was set and the row shows. */
    void checkPlayed();

    /** Alpha 1 while a used mapping has a loaded sample, else 0.5. */
    void updateOpacity();

    int getPad() const noexcept { return pad; }
    SampleNoteOnNotifier& getFlash() noexcept { return *flash; }

    /** The row number's colour on the pad colour: dark on light colours, light on dark ones. */
    static juce::Colour numberColour (juce::Colour padColour);

    KivSliderComponent volume { false };
    KivSliderComponent pan { false };
    KivIconButtonComponent mute;
    KivIconButtonComponent solo;
    std::unique_ptr<KivComboBoxComponent> output;

    static const juce::String muteIcon, soloIcon;

private:
    void actionListenerCallback (const juce::String&) override;
    void noteOnFlashChanged() override { repaint(); }

    IKivSampler& sampler;
    const int pad;
    IKivSelectPadCallback& selectPadCallback;
    KivPadMultiSelectionNotifier& selection;
    Params& params;

    std::unique_ptr<juce::SliderParameterAttachment> volumeAttachment, panAttachment;
    std::unique_ptr<juce::ButtonParameterAttachment> muteAttachment, soloAttachment;
    std::unique_ptr<juce::ComboBoxParameterAttachment> outputAttachment;
    std::unique_ptr<SampleNoteOnNotifier> flash;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivPadListEntryComponent)
};
