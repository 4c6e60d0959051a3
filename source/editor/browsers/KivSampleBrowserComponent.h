#pragma once

#include "editor/browsers/IKivLoadFile.h"
#include "editor/browsers/IKivSelectFileOrPad.h"
#include "editor/browsers/IPlaySampleCallback.h"
#include "editor/browsers/IStopPreviewCallback.h"
#include "editor/browsers/KivFileBrowserTextButton.h"
#include "editor/browsers/KivFileNavigation.h"
#include "editor/browsers/KivSamplePreviewComponent.h"
#include "editor/shell/KivShownTimer.h"
#include "interfaces/IKivSampleBrowser.h"

/** The left column: tabs "KITS" (or "PRESETS" without extra pages), "SAMPLES" and one per extra
    page (the pad list "MIX", the automation "CTRL"), the folder navigation and the preview
    strip. It keeps a target (pad, mapping) that opened files load into; with "PREVIEW" on,
    selected files load at once and the target's sample before them comes back when it goes off.
    Message thread only; the extra pages are not owned. The 200 ms timer that lets the play toggle
    fall back when a preview ends runs only while the column shows (KivShownTimer); when the
    column shows again, its first tick sets the toggle right at once. */
class KivSampleBrowserComponent : public juce::Component,
                                  public IKivSelectFileOrPad,
                                  public IKivLoadFile,
                                  public IPlaySampleCallback,
                                  public IStopPreviewCallback,
                                  public juce::ActionListener
{
public:
    KivSampleBrowserComponent (IKivSampleBrowser& sampleBrowser, juce::ActionBroadcaster& broadcaster,
                               juce::Array<juce::Component*> extraComponents);
    ~KivSampleBrowserComponent() override;

    void selectFile (const juce::File& file) override;
    void selectPad (int pad, int mapping) override;

    void loadFile (juce::File file) override;
    void fileSelected (juce::File file) override;
    void togglePreview() override;
    void restartPreview() override;

    void playSample (float volume) override;
    void stopSample() override;
    void setLoadOnSelect (bool loadOnSelect) override;
    void targetSampleRemembered() override;
    void targetSampleRestored() override;

    void stopPreview() override;

    void actionListenerCallback (const juce::String& message) override;
    void resized() override;

    /** The tab that is on: 0 first tab, 1 samples, 2 + i extra page i. */
    int getTab() const;
    /** Turns a tab on with notification; any value outside the tabs selects the samples tab. */
    void setTab (int tab);

    int getTargetPad() const noexcept { return targetPad; }
    int getTargetMapping() const noexcept { return targetMapping; }

    KivFileNavigation navigation;
    KivSamplePreviewComponent preview;
    KivFileBrowserTextButton firstTab;
    KivFileBrowserTextButton samplesTab { "SAMPLES", false };
    juce::OwnedArray<KivFileBrowserTextButton> extraTabs;

    /** One timer step: the play toggle falls back once the preview has stopped. */
    void step();
    /** Whether its timer runs (only while the column shows). */
    bool isTicking() const noexcept { return timer.isRunning(); }

private:
    void loadIntoTarget (const juce::String& path, bool readMetaData);
    bool acceptsAsSample (const juce::File& file);
    bool previewAccepts (const juce::String& path);

    IKivSampleBrowser& sampleBrowser;
    juce::ActionBroadcaster& broadcaster;
    juce::Array<juce::Component*> extraComponents;
    juce::String shownFile;
    juce::StringArray refusedInPreview;   // the files "PREVIEW" refused since it went on, each told once
    int targetPad = 0;
    int targetMapping = 0;
    KivShownTimer timer { *this, 200, [this] { step(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivSampleBrowserComponent)
};
