#pragma once

#include "editor/browsers/IPlaySampleCallback.h"
#include "editor/browsers/KivFileBrowserArrowButton.h"
#include "editor/browsers/KivFileBrowserSliderComponent.h"
#include "editor/browsers/KivFileBrowserTextButton.h"
#include "editor/shell/KivIconButtonComponent.h"
#include "interfaces/IKivSampleBrowser.h"

/** The preview strip of the samples tab: volume, audition on select, play, and "PREVIEW" (load
    on select). It keeps the sample the target held before load on select began. Volume and
    audition persist in the user settings. Message thread. */
class KivSamplePreviewComponent : public juce::Component
{
public:
    KivSamplePreviewComponent (IPlaySampleCallback& callback, IKivSampleBrowser& sampleBrowser);
    ~KivSamplePreviewComponent() override;

    /** Stops the preview, forgets the remembered sample, and switches "PREVIEW" off without
        running its handler. */
    void disablePreview();
    /** Keeps `path` as the remembered sample when none is remembered yet. */
    void rememberTargetSample (const juce::String& path);

    const juce::String& getRememberedSample() const noexcept { return rememberedSample; }

    void paint (juce::Graphics&) override;
    void resized() override;

    KivFileBrowserSliderComponent volumeSlider;
    KivIconButtonComponent auditionToggle;
    KivFileBrowserArrowButton playButton;
    KivFileBrowserTextButton previewToggle { "PREVIEW", false };

private:
    IPlaySampleCallback& callback;
    IKivSampleBrowser& sampleBrowser;
    juce::String rememberedSample;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivSamplePreviewComponent)
};
