#pragma once

#include "editor/eqmod/KivAdsrOverlay.h"
#include "editor/eqmod/KivEnvOverlay.h"
#include "editor/eqmod/KivEqOverlay.h"
#include "editor/eqmod/KivLfoOverlay.h"
#include "editor/eqmod/KivMatrixOverlay.h"
#include "editor/eqmod/KivModEnvOverlay.h"
#include "editor/padeditor/IKivMappingSelectedCallback.h"
#include "editor/padeditor/IKivRepaintCallback.h"
#include "editor/padeditor/KivMappingDetailsComponent.h"
#include "editor/padeditor/KivMappingEditorComponent.h"
#include "editor/padeditor/KivFadeInOutOverlay.h"
#include "editor/padeditor/KivRecordOverlay.h"
#include "editor/padeditor/KivSampleSettings.h"
#include "editor/padeditor/KivSliceOverlay.h"
#include "editor/padeditor/KivStartEndMarkersOverlay.h"
#include "editor/padeditor/KivWaveformComponent.h"
#include "editor/padeditor/KivWaveformOverviewComponent.h"
#include "editor/shell/KivTextVerticalButton.h"

class IKivProcessor;
class IKivSampler;
class IKivSelectFileOrPad;
class KivPadMultiSelectionNotifier;
class Params;

/** The editor page of one pad, opened over the pad grid: the details strip, the waveform with
    its overview, the mapping tabs with the sample settings beside them, and one overlay page at a
    time over the waveform area. The page composes, places and re-points its children; the
    children do the work. Views that are still being built stand as named rooms here.

    Message thread only: construction, the children's timers, the sampler's action messages
    (delivered asynchronously on the message thread) and mouse events. */
class KivPadEditorComponent : public juce::Component,
                              public IKivMappingSelectedCallback,
                              public IKivRepaintCallback,
                              public juce::ActionListener
{
public:
    enum Page { samplePage = 0, slicePage = 1, modEnvPage = 2, lfoPage = 3, envelopePage = 4,
                matrixPage = 5, emptyPage = 6, recordPage = 7, eqPage = 8 };

    KivPadEditorComponent (IKivSampler& sampler, Params& params, IKivProcessor& processor, juce::Component& parent,
                           IKivSelectFileOrPad& fileSelector, KivPadMultiSelectionNotifier& padSelection);
    ~KivPadEditorComponent() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    void mappingSelected (int mapping) override;
    void showPage (int page) override;
    void repaintViews() override;
    void actionListenerCallback (const juce::String& message) override;

    /** Presses CLOSE as a click would (on, then off, each with notification). */
    void pressClose();

    int getCurrentPage() const noexcept { return currentPage; }
    int getShownMapping() const noexcept { return shownMapping; }

    /** The overlay children of a page, in the order they are stacked. */
    juce::Array<juce::Component*> getOverlaysOfPage (int page) const;

    /** Written by the pad grid before it switches the mapping editor to a pad. */
    int currentPad = 0;

private:
    IKivSampler& sampler;

public:
    std::unique_ptr<KivTextVerticalButton> closeButton;
    std::unique_ptr<KivMappingEditorComponent> mappingEditor;
    std::unique_ptr<KivWaveformComponent> waveform;
    std::unique_ptr<KivWaveformOverviewComponent> overview;
    std::unique_ptr<KivMappingDetailsComponent> mappingDetails;
    std::unique_ptr<KivSampleSettings> sampleSettings;
    std::unique_ptr<KivSliceOverlay> sliceOverlay;
    std::unique_ptr<KivModEnvOverlay> modEnvOverlay;
    std::unique_ptr<KivEnvOverlay> envOverlay;
    std::unique_ptr<KivLfoOverlay> lfoOverlay;
    std::unique_ptr<KivAdsrOverlay> adsrOverlay;
    std::unique_ptr<KivFadeInOutOverlay> fadeOverlay;
    std::unique_ptr<KivMatrixOverlay> matrixOverlay;
    std::unique_ptr<KivRecordOverlay> recordOverlay;
    std::unique_ptr<KivStartEndMarkersOverlay> markersOverlay;
    std::unique_ptr<KivEqOverlay> eqOverlay;

private:
    // The steps of a mapping switch, in the order they run (see mappingSelected).
    void pointWaveform (int pad, int mapping);
    void pointMappingDetails (int pad, int mapping);
    void pointSampleSettings (int pad, int mapping);
    void pointSlicePage (int pad, int mapping);
    void pointModEnvPage (int pad, int mapping);
    void pointLfoPage (int pad, int mapping);
    void pointEnvelopePage (int pad, int mapping);
    void pointAmpEnvelopeOverlay (int pad, int mapping);
    void pointFadeOverlay (int pad, int mapping);
    void pointMatrixPage (int pad, int mapping);
    void pointEqPage (int pad, int mapping);
    void pointRecordPage (int pad, int mapping);
    void pointMarkers (int pad, int mapping);
    void pointPadSelection (int pad, int mapping);

    void refreshSampleSettings();
    void closePage();
    juce::Array<juce::Component*> allOverlays() const;

    KivPadMultiSelectionNotifier& padSelection;
    juce::Component& parent;
    int currentPage = 0;
    int shownMapping = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivPadEditorComponent)
};
