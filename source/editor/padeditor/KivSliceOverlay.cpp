/*
 * Builds the slice page: it wires the panel's buttons, start-pad box and knobs to the slice view
 * and the onset detection scheduler, and lays them out below the overview strip. Each THRESH or
 * SIZE change goes to the scheduler, whose job calls runOnsetDetection with the pad and mapping
 * read from the atomics when the job runs. The held curve comes back through deliverDetection,
 * which turns it into markers for the view, and SLICE copies markers built from that curve into
 * the slice list. Switching pads must go through setPadAndMapping, so the view, the MIDI button
 * and the detection all follow the same pair.
 */
#include "editor/padeditor/KivSliceOverlay.h"

#include "editor/eqmod/IKivWaveformWindow.h"
#include "editor/eqmod/KivVerticalTitle.h"
#include "editor/padeditor/KivSamplePosition.h"
#include "engine/dsp/KivOnsetAnalysis.h"
#include "interfaces/IKivSampler.h"
#include "model/KivKitShape.h"
#include "model/KivMapping.h"
#include "model/params/Params.h"

#include <new>

KivSliceOverlay::KivSliceOverlay (IKivSampler& s, IKivProcessor& processor, Params& p, IKivWaveformWindow& w)
    : view (s, p, w), midiButton (s, processor), sampler (s), params (p), window (w),
      detection ([&s, this] (float threshold, float size, const std::function<bool()>& cancelled)
                 {
                     // The pair is read when the job runs, not when it is scheduled, so a job that
                     // starts after a switch analyses the new mapping.
                     return runOnsetDetection (s, pad.load(), mapping.load(), threshold, size, cancelled);
                 },
                 [this] (std::vector<float> held) { deliverDetection (std::move (held)); })
{
    // Whenever the scheduler calls onPosted, the markers and curve shown so far are dropped from
    // the view.
    detection.onPosted = [this] { view.clearDetection(); };

    applyButton.offColour = juce::Colour (0xff852c02);
    autoApplyButton.offColour = juce::Colour (0xff9b3302);

    for (auto* child : std::initializer_list<juce::Component*> { &view, &addSliceButton, &quarterButton, &eighthButton,
                                                                 &sixteenthButton, &clearButton, &applyButton, &autoApplyButton,
                                                                 &startPadBox, &thresholdKnob, &sizeKnob, &sliceButton, &midiButton })
        addAndMakeVisible (child);

    addSliceButton.onClick = [this]
    {
        view.addMode = addSliceButton.getToggleState();
        repaint();
    };

    // Momentary buttons call back at press and release: they act at the press only.
    const std::pair<KivTextButton*, int> grids[] = { { &quarterButton, 4 }, { &eighthButton, 8 }, { &sixteenthButton, 16 } };
    // The pair is copied into init-captures because C++17 lambdas cannot capture structured
    // bindings directly.
    for (auto [button, division] : grids)
        button->onClick = [this, button = button, division = division]
        {
            if (! button->getToggleState())
                return;
            params.undoManager.beginNewTransaction();
            // The grid replaces the points rather than adding to them: the list is emptied first,
            // so sliceGrid's sorted inserts start from nothing.
            view.slicer.clear();
            view.repaint();
            view.sliceGrid (division);
        };

    clearButton.onClick = [this]
    {
        if (! clearButton.getToggleState())
            return;
        // A detection still waiting to run is dropped, so its markers cannot come back over the
        // cleared list.
        detection.cancelPending();
        params.undoManager.beginNewTransaction();
        view.slicer.clear();
        view.repaint();
    };

    applyButton.onClick = [this]
    {
        if (! applyButton.getToggleState())
            return;
        detection.cancelPending();
        // Applies every slice from view.startPad on; the slicer opens its own undo transaction for
        // this.
        view.applyAllSlicesToPads();
    };

    autoApplyButton.onClick = [this]
    {
        // While the toggle is on, the view applies again after each grid and each mouse-up;
        // turning it on applies the current slices at once.
        view.autoApply = autoApplyButton.getToggleState();
        if (view.autoApply)
        {
            detection.cancelPending();
            view.applyAllSlicesToPads();
        }
    };

    // The items read "Start-Pad 1" .. "Start-Pad 64"; the index of the chosen one is the pad.
    for (int i = 1; i <= KivKitShape::numPads; ++i)
        startPadBox.addItem ("Start-Pad " + juce::String (i), i);
    // getSelectedItemIndex gives -1 with nothing selected; jmax turns that into pad 0. Item
    // "Start-Pad 1" has index 0, which is pad 0.
    startPadBox.onChange = [this] { view.startPad = juce::jmax (0, startPadBox.getSelectedItemIndex()); };
    // The asynchronous notification runs onChange later, so view.startPad follows the box even
    // though it is set here in the constructor.
    startPadBox.setSelectedItemIndex (0, juce::sendNotificationAsync);

    thresholdKnob.setRange (0.0, 1.0, 0.01);
    // THRESH starts at 0, which runOnsetDetection treats as no detection.
    thresholdKnob.setValue (0.0, juce::dontSendNotification);
    thresholdKnob.onValueChange = [this] { knobChanged(); };

    sizeKnob.setRange (0.0, 1.0, 0.001);
    sizeKnob.textFromValueFunction = [] (double v) { return sizeText (v); };
    sizeKnob.valueFromTextFunction = [] (const juce::String& t) { return sizeValue (t); };
    sizeKnob.onValueChange = [this] { knobChanged(); };
    // The asynchronous change calls knobChanged once after construction; with THRESH still 0, that
    // first run gives nothing.
    sizeKnob.setValue (0.5, juce::sendNotificationAsync);

    sliceButton.onClick = [this]
    {
        if (sliceButton.getToggleState())
            sliceFromDetection();
    };
}

KivSliceOverlay::~KivSliceOverlay() = default;

juce::String KivSliceOverlay::sizeText (double value)
{
    return juce::String (KivOnsetAnalysis::frameSizeFor ((float) value));
}

double KivSliceOverlay::sizeValue (const juce::String& text)
{
    // Linear map from a typed frame size to a knob value: "2500" gives (2500 - 1500) / 2000 = 0.5,
    // "1500" gives 0 and "3500" gives 1.
    return (text.getDoubleValue() - 1500.0) / 2000.0;
}

//==============================================================================
void KivSliceOverlay::setPadAndMapping (int newPad, int newMapping)
{
    // The atomics are written first, so any detection job that starts from here on reads the new
    // pair.
    pad = newPad;
    mapping = newMapping;

    addSliceButton.setToggleState (false, juce::dontSendNotification);
    view.addMode = false;
    // The view is cleared before the jobs are stopped and again after, so nothing from the old
    // pair stays on screen.
    view.clearDetection();
    view.setPadAndMapping (newPad, newMapping);
    midiButton.setPadAndMapping (newPad, newMapping);
    detection.cancelAll();
    view.clearDetection();
    // Sent asynchronously, so knobChanged reports THRESH 0 and the next detection for the new
    // mapping shows nothing until the knob is raised.
    thresholdKnob.setValue (0.0, juce::sendNotificationAsync);
}

void KivSliceOverlay::knobChanged()
{
    // Forwards both knob values; when the detection actually runs is up to the scheduler.
    detection.knobsChanged ((float) thresholdKnob.getValue(), (float) sizeKnob.getValue());
}

// SLICE turns the detected markers into the slice list: the truncate start, every onset, the
// truncate end. THRESH goes back to 0, so the next detection empties the view.
void KivSliceOverlay::sliceFromDetection()
{
    params.undoManager.beginNewTransaction();
    view.slicer.clear();
    view.repaint();

    // The positions are rebuilt from the held curve against the current truncate range, not taken
    // from view.detectionMarkers.
    view.slicer.setPoints (view.slicer.buildSlicePositions (view.detectionCurve));
    view.repaint();

    thresholdKnob.setValue (0.0, juce::sendNotificationAsync);
}

void KivSliceOverlay::deliverDetection (std::vector<float> held)
{
    // Runs on the message thread; buildSlicePositions takes the sampler lock and gives an empty
    // list while the mapping is loading or empty.
    auto markers = view.slicer.buildSlicePositions (held);
    view.setDetectionResult (std::move (held), std::move (markers));
}

std::optional<std::vector<float>> KivSliceOverlay::runOnsetDetection (IKivSampler& sampler, int padIndex, int mappingIndex,
                                                                      float threshold, float size,
                                                                      const std::function<bool()>& cancelled)
{
    // THRESH at 0 means no detection: the view stays empty.
    if (! (threshold > 0.0f))
        return std::nullopt;

    KivOnsetAnalysis::Source source;
    {
        // The lock is held only to read the range start and rate; the analysis itself runs without
        // it.
        const juce::ScopedLock lock (sampler.getLock());
        const auto& m = sampler.getMapping (padIndex, mappingIndex);
        if (sampler.isLoading() || m.length.load() <= 0)
            return std::nullopt;

        source.rangeStart = KivSamplePosition::truncateStartOf (m);
        source.sampleRate = m.sampleRate.load();
    }

    // Every hop reads its samples under the lock and checks that they are still there: a load
    // may replace or drop the sample between two hops.
    source.readMono = [&sampler, padIndex, mappingIndex] (int position, int count, float* mono)
    {
        const juce::ScopedLock lock (sampler.getLock());
        const auto& m = sampler.getMapping (padIndex, mappingIndex);
        const auto* sample = m.loadedSample.load();
        if (sampler.isLoading() || m.length.load() <= 0 || sample == nullptr || position < 0
            || position + count > sample->getLength())
            return false;

        const auto* left = sample->left.begin();
        // A right channel shorter than the sample counts as absent: left is read twice, so the
        // average equals the left channel.
        const auto* right = sample->right.size() >= sample->getLength() ? sample->right.begin() : left;
        for (int j = 0; j < count; ++j)
            mono[j] = (left[position + j] + right[position + j]) * 0.5f;
        return true;
    };

    // Read through a function rather than stored, so the analysis sees a truncate end that moves
    // while it runs.
    source.rangeEnd = [&sampler, padIndex, mappingIndex]
    {
        const juce::ScopedLock lock (sampler.getLock());
        return KivSamplePosition::truncateEndOf (sampler.getMapping (padIndex, mappingIndex));
    };

    source.cancelled = cancelled;

    // The curve holds one value per analysed sample; a sample too long for the memory left gives
    // no result rather than taking the host down.
    try
    {
        auto held = KivOnsetAnalysis::computeHeldCurve (source, size);
        // markOnsets writes the onset entries into the held curve in place, using the hop of the
        // frame size chosen by SIZE.
        if (held)
            KivOnsetAnalysis::markOnsets (*held, threshold, KivOnsetAnalysis::hopFor (KivOnsetAnalysis::frameSizeFor (size)));
        return held;
    }
    catch (const std::bad_alloc&)
    {
        return std::nullopt;
    }
}

//==============================================================================
void KivSliceOverlay::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The lock stays held through the zoom, so the length passed on matches the mapping while
    // zooming.
    const juce::ScopedLock lock (sampler.getLock());
    const auto& m = sampler.getMapping (pad.load(), mapping.load());
    const int length = m.length.load();
    if (sampler.isLoading() || length <= 0 || window.getVisibleEnd() <= window.getVisibleStart() || wheel.deltaY == 0.0f)
        return;

    // A tenth per step: the slice page zooms faster than the waveform view.
    window.zoomAround ((int) e.position.x, wheel.deltaY > 0.0f ? 0.9 : 1.1, length);
}

bool KivSliceOverlay::hitTest (int x, int y)
{
    // The overview strip is tested first, so it keeps its mouse events even in add mode.
    const int waveformHeight = (int) window.getWaveformHeight();
    const int stripBottom = waveformHeight + window.getOverviewHeight();

    if (y > waveformHeight && y < stripBottom)
        return false;

    if (addSliceButton.getToggleState())
        return true;

    // The left 62 % of the panel below the strip belongs to the page, the same width that paint
    // fills.
    if (x >= 0 && x < (int) ((float) getWidth() * 0.62f) && y >= stripBottom && y < getHeight())
        return true;

    for (auto* c : std::initializer_list<juce::Component*> { &quarterButton, &eighthButton, &sixteenthButton, &clearButton,
                                                             &addSliceButton, &applyButton, &startPadBox })
        if (c->getBounds().contains (x, y))
            return true;

    // Anywhere else, the page takes the mouse only over the waveform.
    return y < waveformHeight;
}

void KivSliceOverlay::paint (juce::Graphics& g)
{
    const int top = window.controlsTop();
    const int h = getHeight();

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff292929), 0.0f, (float) top,
                                             juce::Colour (0xff212121), 0.0f, (float) h, false));
    // Fills only the panel part from controlsTop down; the waveform area above is left for the
    // view to draw over.
    g.fillRect (0, top, (int) ((float) getWidth() * 0.62f), h - top);

    drawVerticalTitle (g, "SLICE", juce::Rectangle<int> (0, top, getWidth(), h - top).toFloat());
}

void KivSliceOverlay::resized()
{
    // Panel controls sit at fixed pixel offsets from controlsTop + 8; the view covers the waveform
    // height only.
    const int waveformHeight = (int) window.getWaveformHeight();
    const int y0 = window.controlsTop() + 8;

    view.setBounds (0, 0, getWidth(), waveformHeight);
    addSliceButton.setBounds (78, y0, 120, 26);
    quarterButton.setBounds (200, y0, 40, 26);
    eighthButton.setBounds (242, y0, 40, 26);
    sixteenthButton.setBounds (284, y0, 40, 26);
    clearButton.setBounds (326, y0, 60, 26);
    applyButton.setBounds (426, y0, 160, 26);
    autoApplyButton.setBounds (426, y0 + 28, 160, 26);
    startPadBox.setBounds (426, y0 + 56, 160, 26);
    midiButton.setBounds (426, y0 + 84, 160, 26);
    thresholdKnob.setBounds (78, y0 + 46, 76, 94);
    sizeKnob.setBounds (154, y0 + 46, 76, 94);
    sliceButton.setBounds (232, y0 + 66, 120, 52);
}
