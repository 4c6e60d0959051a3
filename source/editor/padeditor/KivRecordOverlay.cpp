#include "editor/padeditor/KivRecordOverlay.h"

#include "editor/padeditor/KivSamplePosition.h"
#include "editor/padeditor/SaveSampleTruncated.h"
#include "editor/shell/KivFileUtilities.h"
#include "editor/shell/KivUserMessageAlert.h"
#include "interfaces/IKivProcessor.h"
#include "interfaces/IKivSampler.h"
#include "model/KivConstants.h"
#include "model/KivShownPath.h"
#include "model/params/Params.h"
#include "processor/samples/KivInputRecorder.h"

namespace
{
    constexpr float buttonAlpha = 0.8f;
    // The size of the pad editor's other knobs.
    constexpr int volumeWidth = 76, volumeHeight = 94;
}

KivRecordOverlay::KivRecordOverlay (IKivSampler& s, IKivProcessor& p, Params& pr)
    : report ([this] (const juce::String& title, const juce::String& text) { showUserMessageAlertIn (*this, title, text); }),
      sampler (s),
      recorder (s.getInputRecorder()),
      processor (p),
      params (pr),
      recordView (fakeSampler, pr, recordOverview),
      markers (fakeSampler, pr, recordOverview)
{
    recordOverview.setMapping (0, 0);
    recordView.kitView = false;
    recordView.showMapping (0, 0);
    addAndMakeVisible (recordView);

    markers.noParameterMode = true;
    for (int i = 0; i < KivStartEndMarkersOverlay::numMarkers; ++i)
    {
        markers.removeChildComponent (&markers.getLabel ((KivStartEndMarkersOverlay::Marker) i));
        markers.removeChildComponent (&markers.getEditor ((KivStartEndMarkersOverlay::Marker) i));
    }
    markers.wheelTarget = &recordView;
    markers.showMapping (0, 0);
    addAndMakeVisible (markers);

    for (auto* button : { &recButton, &playButton, &normalizeButton, &saveButton })
    {
        button->setAlpha (buttonAlpha);
        addAndMakeVisible (*button);
    }

    // A toggle: the handler runs with the new state. The momentary buttons act when pressed.
    recButton.onClick = [this] { recSwitched (recButton.getToggleState()); };
    playButton.onClick = [this] { if (playButton.getToggleState()) play(); };
    normalizeButton.onClick = [this] { if (normalizeButton.getToggleState()) normalize(); };
    saveButton.onClick = [this] { if (saveButton.getToggleState()) save(); };

    // The knob sets the gain of the input; its value is also the gain of PLAY.
    volume.setRange (0.0, 1.0, 0.01);
    volume.setValue (0.5, juce::dontSendNotification);
    volume.setDoubleClickReturnValue (true, 0.5, juce::ModifierKeys::altModifier);
    volume.textFromValueFunction = [] (double v) { return volumeText (v); };
    volume.updateText();
    volume.setAlpha (buttonAlpha);
    volume.onValueChange = [this] { recorder.setGain (KivInputRecorder::gainForKnob ((float) volume.getValue())); };
    addAndMakeVisible (volume);

    meter.setAlpha (0.4f);
    addAndMakeVisible (meter);
}

KivRecordOverlay::~KivRecordOverlay()
{
    saveChooser.reset();
}

juce::String KivRecordOverlay::volumeText (double value)
{
    const auto gain = KivInputRecorder::gainForKnob ((float) value);
    return juce::Decibels::toString (juce::Decibels::gainToDecibels (gain, -100.0f), 2, -100.0f);
}

void KivRecordOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff212121));
}

void KivRecordOverlay::resized()
{
    const auto w = getWidth(), h = getHeight();
    recordView.setBounds (0, 0, w, h);
    recordOverview.setBounds (recordView.getBounds());
    markers.setBounds (recordView.getBounds());

    int x = 14;
    for (auto* button : { &recButton, &playButton, &normalizeButton, &saveButton })
    {
        button->setBounds (x, 14, 100, 26);
        x += 114;
    }

    // The input gain sits at the end of the row, next to the meter it moves; the meter gives up
    // the knob's width and one gap for it.
    volume.setBounds (w - 14 - volumeWidth, 14, volumeWidth, volumeHeight);
    meter.setBounds (x, 14, juce::jmax (0, volume.getX() - 14 - x), 46);
}

//==============================================================================
void KivRecordOverlay::setPadAndMapping (int newPad, int newMapping)
{
    mapping = newMapping;

    if (newPad == pad)
        return;

    pad = newPad;
    auto& kitPad = sampler.getPad (pad);
    // Another pad: the take is dropped and the recording is heard on that pad's bus.
    recorder.setMonitorPad (&kitPad);

    auto& m = fakeSampler.recordMapping;
    m.reset();
    m.setLoadedSample (&recorder.getTakeSample());
    fakeSampler.recordPad.colour = juce::Colour (kitPad.colour).withSaturation (0.8f).withBrightness (0.6f).getARGB();
    showTake();
}

bool KivRecordOverlay::hasRecording()
{
    return fakeSampler.recordMapping.length.load() > 0;
}

void KivRecordOverlay::showTake()
{
    auto& m = fakeSampler.recordMapping;
    m.setLoadedSample (&recorder.getTakeSample());
    recordOverview.setVisibleRange (KivSamplePosition::truncateStartOf (m), KivSamplePosition::truncateEndOf (m));
    recordView.rebuildPathOnNextPaint();
    recordView.repaint();
    recordOverview.repaint();
    markers.repaint();
}

void KivRecordOverlay::recSwitched (bool on)
{
    if (on)
    {
        // REC while a preview plays only stops the preview; the next tick turns REC off again.
        if (processor.isSamplePreviewPlaying())
        {
            processor.stopSamplePreview();
            return;
        }

        auto& m = fakeSampler.recordMapping;
        m.reset();
        // No beat lines over a recording.
        m.bpm = 1.0e-6f;
        // Half height: the take's level is not known yet, and a full-scale input then still
        // stays clear of the buttons along the top.
        recordOverview.setAmplitudeZoom (0.5f);
        recorder.startTake (meter.threshold);
        return;
    }

    recorder.stopTake();
    showTake();

    if (! hasRecording())
        report ("Nothing recorded", "No input reached the trigger level. Check that the host sends audio to the plug-in's input.");
}

void KivRecordOverlay::step()
{
    if (recButton.getToggleState())
    {
        // The recorder ends a full take by itself: REC follows it without running its handler.
        recButton.setToggleState (recorder.isRecording(), juce::dontSendNotification);
        showTake();
    }

    // The meter draws only its levels and the threshold line (which its own mouse moves).
    const auto upper = juce::jmin (1.0f, recorder.getMeterRight());
    const auto lower = juce::jmin (1.0f, recorder.getMeterLeft());

    if (upper != meter.upperLevel || lower != meter.lowerLevel)
    {
        meter.upperLevel = upper;
        meter.lowerLevel = lower;
        meter.repaint();
    }

    // The line dragged while a take waits for its trigger moves the level it waits for.
    recorder.setThreshold (meter.threshold);
}

void KivRecordOverlay::play()
{
    if (! hasRecording())
        return;

    if (processor.isSamplePreviewPlaying())
    {
        processor.stopSamplePreview();
        return;
    }

    previewFile.getFile().deleteFile();

    if (saveRecording (previewFile.getFile(), false))
        processor.playSamplePreview (previewFile.getFile(), pad, (float) volume.getValue(), 0, 0);
}

void KivRecordOverlay::normalize()
{
    if (! hasRecording())
        return;

    recorder.normaliseTake();
    showTake();
    recordView.updatePlayCursor();
    recordView.repaint();
}

void KivRecordOverlay::save()
{
    if (! hasRecording())
        return;

    KivFileChooserRequest request;
    request.title = "Save File";
    request.startFolder = getDefaultFolder (processor.getProperty (KivConstants::SettingsKey::currentSamplesPath));
    request.patterns = "*.wav";
    request.flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                    | juce::FileBrowserComponent::warnAboutOverwriting;
    request.requiredExtension = ".wav";
    request.parent = KivFileChoosers::dialogParentFor (*this);

    saveChooser = KivFileChoosers::create();
    saveChooser->launch (request, [this] (const juce::Array<juce::File>& files)
    {
        if (files.isEmpty() || files.getFirst().getFullPathName().isEmpty())
            return;

        saveRecording (KivFileChoosers::withExtension (files.getFirst(), ".wav"), true);
    });
}

bool KivRecordOverlay::saveRecording (const juce::File& file, bool assign)
{
    if (! hasRecording())
        return false;

    auto& take = recorder.getTakeSample();
    auto& m = fakeSampler.recordMapping;
    const auto length = take.getLength();
    const auto written = SaveSampleTruncated::writeFrames (file, take, KivSamplePosition::of (m.start.load(), length),
                                                           KivSamplePosition::of (m.end.load(), length),
                                                           recorder.getTakeSampleRate());

    if (written.failed())
    {
        if (assign)
            report (failureTitle, "The recording could not be written to " + KivShownPath::of (file) + ": "
                                      + written.getErrorMessage() + ".");
        return false;
    }

    if (assign && pad >= 0)
    {
        // One undo step: emptied, then loaded again, so a file of the same name is read anew.
        params.undoManager.beginNewTransaction();
        params.setSamplePath (pad, mapping, {}, false, true, false, true);
        params.setSamplePath (pad, mapping, file.getFullPathName(), false, true, false, true);
    }

    return true;
}
