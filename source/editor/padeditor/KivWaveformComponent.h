#pragma once

#include "editor/padeditor/PlayCursorComponent.h"
#include "editor/padeditor/SaveSampleTruncated.h"
#include "editor/pads/KivDropFiles.h"
#include "editor/shell/SampleNoteOnNotifier.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>

class IKivSampler;
class KivMapping;
class KivWaveformOverviewComponent;
struct LoadedSample;
class Params;

/** The pad editor's large sample view: the shown mapping over the overview's window in the pad's
    colour (peak shapes zoomed out, curves zoomed in), the loop region, a beat grid and the play
    cursor. A click plays the pad (velocity by height), dragging and the wheel move and zoom the
    window, a right click opens the sample menu, and samples, files and region lists dropped on it
    load into the mapping. Message thread, except parameterChanged (any thread: sets a flag). */
class KivWaveformComponent : public juce::Component,
                             public juce::ActionListener,
                             public juce::DragAndDropTarget,
                             public juce::AudioProcessorValueTreeState::Listener,
                             public ISampleNoteOnNotifierCallback,
                             public juce::FileDragAndDropTarget,
                             public juce::TextDragAndDropTarget
{
public:
    KivWaveformComponent (IKivSampler& sampler, Params& params, KivWaveformOverviewComponent& overview);
    ~KivWaveformComponent() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    virtual KivMapping& getMapping();

    /** Judges a file dropped on the view before it becomes the mapping's sample, and tells the
        user why when it cannot (the pad editor page gives the processor's judge). Without one, a
        file that cannot be a sample is refused without a word. */
    KivDropFiles::Judge acceptSample;

    void actionListenerCallback (const juce::String& message) override;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void noteOnFlashChanged() override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray&, int, int) override;
    void fileDragExit (const juce::StringArray&) override;
    void filesDropped (const juce::StringArray& files, int, int) override;

    bool isInterestedInTextDrag (const juce::String&) override { return true; }
    void textDragEnter (const juce::String&, int, int) override;
    void textDragExit (const juce::String&) override;
    void textDropped (const juce::String& text, int, int) override;

    //==============================================================================
    /** The mapping switch of the page: listeners moved, the overview pointed at the pair. */
    void showMapping (int pad, int mapping);
    void addMarkerListeners();
    void removeMarkerListeners();
    int getPad() const noexcept { return pad; }
    int getMappingIndex() const noexcept { return mapping; }

    /** The page's 40 ms tick: redraws after marker or sample changes and moves the cursor. */
    void updatePlayCursor();
    /** The next paint rebuilds the waveform paths (the page's repaint fan-out sets it). */
    void rebuildPathOnNextPaint();
    /** Page switch: the slice page draws the waveform faint and without the loop region. */
    void setDisplayFlags (bool markerDisplay, bool sliceDisplay);
    bool isSliceDisplay() const noexcept { return sliceDisplay; }

    /** The right-click menu for the shown mapping, and its one result handler. */
    juce::PopupMenu createSampleMenu();
    void sampleMenuResult (int result);
    /** Runs the truncation and saving items (1, 2, 5); its report is how failures reach the user. */
    SaveSampleTruncated saver;

    static bool loadRegionListText (const juce::String& text, Params& params, int pad, int mapping);

    /** False only for a view of a recording: drops are not applied, no marker listeners. */
    bool kitView = true;

    enum MenuItem { truncate = 1, undoTruncate = 2, normalize = 3, reverse = 4, saveSample = 5, info = 600 };
    static constexpr float peakModeSamplesPerPixel = 5.0f;

    PlayCursorComponent& getPlayCursor() noexcept { return playCursor; }
    bool isPeakMode() const noexcept { return peakMode; }
    bool isDragHovering() const noexcept { return dragHover; }
    SampleNoteOnNotifier& getFlash() noexcept { return flash; }

private:
    struct PathKeys
    {
        float zoom = -1.0f;
        double startX = -1.0;
        int outputMode = -1, length = -1;
        juce::String path;
        // The window, size and the other marker columns are keys too: the paths are in pixels.
        int visibleStart = -1, visibleEnd = -1, width = -1, height = -1, endX = -1, loopStartX = -1, loopEndX = -1;
        bool normalized = false;

        bool operator== (const PathKeys& o) const
        {
            return zoom == o.zoom && startX == o.startX && outputMode == o.outputMode && length == o.length
                   && path == o.path && visibleStart == o.visibleStart && visibleEnd == o.visibleEnd
                   && width == o.width && height == o.height && endX == o.endX && loopStartX == o.loopStartX
                   && loopEndX == o.loopEndX && normalized == o.normalized;
        }
    };

    void dropSamplePath (const juce::String& path);
    void setDragHover (bool hover);
    void drawPadDisplayName (juce::Graphics&, const LoadedSample*, bool missing);
    void drawWaveform (juce::Graphics&, KivMapping&);
    void drawBeatGrid (juce::Graphics&, KivMapping&, int xs, int xe);
    void rebuildPaths (KivMapping&, int xs, int xe, int xls, int xle);
    void drawPaths (juce::Graphics&, KivMapping&);
    void setMappingParameter (const juce::String& stem, float value);

    IKivSampler& sampler;
    Params& params;
    KivWaveformOverviewComponent& overview;
    int pad = 0, mapping = 0;
    bool dragHover = false;
    bool cursorShown = true;
    std::atomic<bool> dirty { false };
    int cursorPosition = 0;
    PathKeys keys;
    juce::Path wholeLeft, wholeRight, playedLeft, playedRight, loopLeft, loopRight;
    bool peakMode = true;
    bool markerDisplay = true, sliceDisplay = false;
    float spinnerAngle = 0.0f;
    SampleNoteOnNotifier flash { 200, 40, *this };
    PlayCursorComponent playCursor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivWaveformComponent)
};
