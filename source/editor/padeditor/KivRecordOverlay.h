#pragma once

#include "editor/padeditor/IKivRepaintCallback.h"
#include "editor/padeditor/KivMeterComponent.h"
#include "editor/padeditor/KivRecordView.h"
#include "editor/padeditor/KivSamplerFake.h"
#include "editor/padeditor/KivStartEndMarkersOverlay.h"
#include "editor/padeditor/KivWaveformOverviewComponent.h"
#include "editor/shell/KivKnobComponent.h"
#include "editor/shell/KivProblemReport.h"
#include "editor/shell/KivShownTimer.h"
#include "editor/shell/KivTextButton.h"
#include "editor/shell/platform/KivFileChooser.h"
#include "model/KivSystemFolders.h"

class IKivProcessor;
class IKivSampler;
class KivInputRecorder;
class Params;

/** The pad editor's "REC" page: arms the processor's input recorder, shows the growing
    recording through a little kit of its own (so the ordinary waveform view, overview and start
    and end markers can draw and trim it without touching the user's kit), plays, normalises and
    saves the chosen part as a WAV file that becomes the edited mapping's sample.
    Message thread only; the audio thread records into the recorder, which this page arms, reads
    on its 100 ms timer and stops. The timer runs only while the page shows (KivShownTimer); a
    take that ended meanwhile shows at once when the page shows again. */
class KivRecordOverlay : public juce::Component,
                         public IKivRepaintCallback
{
public:
    KivRecordOverlay (IKivSampler& sampler, IKivProcessor& processor, Params& params);
    ~KivRecordOverlay() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void repaintViews() override {}

    /** One timer step: REC follows the recorder, the meter its levels (tests run it directly). */
    void step();
    /** Whether its timer runs (only while the page shows). */
    bool isTicking() const noexcept { return timer.isRunning(); }

    /** The page's mapping switch: a new pad drops the recording and monitors on that pad. */
    void setPadAndMapping (int pad, int mapping);

    /** Writes the part between the record markers to `file`; when assign, the edited mapping
        then uses it (one undo step). False, and the user told for a save, when nothing was written. */
    bool saveRecording (const juce::File& file, bool assign);

    /** "+0.00 dB" style text of a VOLUME position: the gain (2v)^2 in decibels. */
    static juce::String volumeText (double value);

    KivProblemReport report;
    static inline const juce::String failureTitle { "Recording not saved" };

private:
    void recSwitched (bool on);
    void play();
    void normalize();
    void save();
    void showTake();
    bool hasRecording();

public:
    IKivSampler& sampler;
    KivInputRecorder& recorder;
    IKivProcessor& processor;
    Params& params;
    int pad = -1, mapping = 0;

    KivTextButton recButton { "REC", false };
    KivTextButton playButton { "PLAY", true };
    KivTextButton normalizeButton { "NORMALIZE", true };
    KivTextButton saveButton { "SAVE", true };
    KivSamplerFake fakeSampler;
    KivWaveformOverviewComponent recordOverview { fakeSampler, *this };
    KivRecordView recordView;
    // On the record mapping, without parameters, labels or editors.
    KivStartEndMarkersOverlay markers;
    KivKnobComponent volume { "VOLUME" };
    KivMeterComponent meter;

private:
    std::unique_ptr<IKivFileChooser> saveChooser;
    // JUCE's own temporary folder may be one whose name is not UTF-8 (KivSystemFolders::temporary).
    juce::TemporaryFile previewFile { KivSystemFolders::temporary().getChildFile ("kivbeat-record-preview.wav") };
    KivShownTimer timer { *this, 100, [this] { step(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivRecordOverlay)
};
