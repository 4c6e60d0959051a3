/*
 * Builds the preview strip and wires each control. The volume slider and the audition toggle are
 * restored from the browser's settings at construction and write back to them on every change.
 * Play/stop and the load-on-select toggle call the playback callback. The remembered sample stays
 * until disablePreview clears it.
 */
#include "editor/browsers/KivSamplePreviewComponent.h"

#include "editor/browsers/KivBrowserIcons.h"
#include "model/KivConstants.h"

KivSamplePreviewComponent::KivSamplePreviewComponent (IPlaySampleCallback& c, IKivSampleBrowser& b)
    : auditionToggle (KivBrowserIcons::loudspeaker, juce::Colour (0xff005f73), juce::Colour (0xffbbbbbb), false),
      callback (c), sampleBrowser (b)
{
    setAlpha (0.8f);

    // Alt-double-click puts the slider back at its unity value.
    volumeSlider.setDoubleClickReturnValue (true, KivFileBrowserSliderComponent::unityValue, juce::ModifierKeys::altModifier);
    volumeSlider.onValueChange = [this]
    {
        sampleBrowser.setProperty (KivConstants::SettingsKey::previewVolume, juce::String (volumeSlider.getValue()));
    };
    // A missing or unreadable setting reads as 0.0 here, and so does a non-positive one, which
    // falls back to unity; for example, an empty setting starts the slider at unity.
    const auto stored = (float) sampleBrowser.getProperty (KivConstants::SettingsKey::previewVolume).getDoubleValue();
    // sendNotification runs the handler set above, so the value chosen here, fallback included, is
    // written back to the settings at once; this is why the handler is set first.
    volumeSlider.setValue (stored > 0.0f ? stored : KivFileBrowserSliderComponent::unityValue, juce::sendNotification);
    addAndMakeVisible (volumeSlider);

    auditionToggle.setHoverColour (juce::Colour (0xffdddddd));
    // Audition is stored as "1" or as empty text, so any non-empty value reads as on.
    auditionToggle.setToggleState (sampleBrowser.getProperty (KivConstants::SettingsKey::auditionEnabled).isNotEmpty(),
                                   juce::dontSendNotification);
    auditionToggle.onClick = [this]
    {
        sampleBrowser.setProperty (KivConstants::SettingsKey::auditionEnabled,
                                   auditionToggle.getToggleState() ? "1" : "");
    };
    addAndMakeVisible (auditionToggle);

    playButton.toggledColour = juce::Colour (0xff488c9b);
    playButton.onClick = [this]
    {
        // The toggle state left by the click picks the action: play at the slider's current
        // volume, or stop.
        if (playButton.getToggleState())
            callback.playSample ((float) volumeSlider.getValue());
        else
            callback.stopSample();
    };
    addAndMakeVisible (playButton);

    previewToggle.onColour = juce::Colour (0xff005f73);
    previewToggle.onClick = [this] { callback.setLoadOnSelect (previewToggle.getToggleState()); };
    addAndMakeVisible (previewToggle);
}

KivSamplePreviewComponent::~KivSamplePreviewComponent() = default;

void KivSamplePreviewComponent::disablePreview()
{
    callback.stopSample();
    // Clearing it lets the next rememberTargetSample keep a new path.
    rememberedSample.clear();

    if (previewToggle.getToggleState())
        previewToggle.setToggleState (false, juce::dontSendNotification);
}

void KivSamplePreviewComponent::rememberTargetSample (const juce::String& path)
{
    // Only the first path after a clear is kept, and only then is the callback told; later calls
    // change nothing until disablePreview runs.
    if (rememberedSample.isNotEmpty())
        return;

    rememberedSample = path;
    callback.targetSampleRemembered();
}

void KivSamplePreviewComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff212121));
}

void KivSamplePreviewComponent::resized()
{
    // The controls sit in one row, each 6 px right of the previous: slider 6–106, audition
    // 112–152, play 158–184, preview 190–294.
    volumeSlider.setBounds (6, 6, 100, 26);
    auditionToggle.setBounds (volumeSlider.getRight() + 6, 6, 40, 26);
    playButton.setBounds (auditionToggle.getRight() + 6, 6, 26, 26);
    previewToggle.setBounds (playButton.getRight() + 6, 6, 104, 26);
}
