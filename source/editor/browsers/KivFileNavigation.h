#pragma once

#include "editor/browsers/FavoriteDirectoryComponent.h"
#include "editor/browsers/IFavoriteDirectoryCallback.h"
#include "editor/browsers/IFileBrowserColourChangedCallback.h"
#include "editor/browsers/IKivLoadFile.h"
#include "editor/browsers/IKivSelectDirectoryCallback.h"
#include "editor/browsers/KivFileBrowserColourDialog.h"
#include "editor/browsers/KivFileBrowserComboBoxComponent.h"
#include "editor/browsers/KivFileBrowserTextEditorFocus.h"
#include "editor/browsers/KivFileListComponent.h"
#include "editor/shell/KivIconButtonComponent.h"
#include "editor/shell/KivViewport.h"
#include "interfaces/IKivSampleBrowser.h"
#include "model/KivThreadPool.h"

#include <atomic>

/** The browsing part of the sample browser: favourite-folder buttons, a combo of roots, up,
    refresh and search above the file list of one folder. Kits mode lists kits, SFZ and pad
    files, samples mode audio files. Folders are listed on a scan thread of its own; the rows
    are built on the message thread from the newest result. Everything else: message thread. */
class KivFileNavigation : public juce::Component,
                          public juce::ComboBox::Listener,
                          public IKivSelectDirectoryCallback,
                          public IFavoriteDirectoryCallback,
                          public IFileBrowserColourChangedCallback,
                          public juce::AsyncUpdater
{
public:
    KivFileNavigation (IKivSampleBrowser& sampleBrowser, IKivLoadFile& loadTarget);
    ~KivFileNavigation() override;

    // The file list's requests.
    void selectDirectory (juce::File folder) override;
    void goToParentDirectory() override;
    void addFavorite (juce::File folder) override;
    void loadFile (juce::File file) override;
    void fileSelected (juce::File file) override;
    void togglePreview() override;
    void restartPreview() override;

    // The favourite buttons' requests.
    void openFavorite (juce::File folder) override;
    void removeFavorite (juce::File folder) override;
    void editFavoriteColour (juce::File folder) override;

    void colourChanged (juce::uint32 argb) override;

    /** Opens an existing folder of the current mode as the user's choice: stores it, shows it,
        rescans it; the row of `fileToSelect` is selected once the scan is in. A folder whose name
        is not UTF-8 is refused with a message (refusesFolder); anything else is ignored. */
    void changeDirectory (const juce::File& folder, const juce::File& fileToSelect);
    /** True, after telling the user why, for a folder whose name is not UTF-8. */
    bool refusesFolder (const juce::File& folder);
    /** Rescans the current folder (refresh button, every search edit); stores nothing. */
    void refresh();

    /** Kits or samples mode, as the panel's tabs switch it: clears the search, loads the mode's
        favourites, opens its folder (without storing it: see showDirectory) and lays out again. */
    void setKitsMode (bool kits);
    bool isKitsMode() const noexcept { return kitsMode; }

    void loadFavorites();
    void addFavoriteComponent (const juce::String& folder, juce::uint32 colour);
    void saveFavorites();

    juce::String getCurrentFolder() const { return kitsMode ? kitsFolder : samplesFolder; }
    juce::OwnedArray<FavoriteDirectoryComponent>& getFavorites() { return kitsMode ? kitFavorites : sampleFavorites; }
    /** Number of scans queued and not yet shown (tests wait for 0). */
    int getPendingScans() const noexcept { return pendingScans.load(); }

    void comboBoxChanged (juce::ComboBox*) override;
    void handleAsyncUpdate() override;
    void resized() override;

    KivIconButtonComponent refreshButton, upButton;
    KivFileBrowserComboBoxComponent folderCombo;
    KivFileListComponent fileList { *this };
    KivFileBrowserTextEditorFocus searchBox;
    KivFileBrowserColourDialog colourDialog { *this, *this };
    KivViewport viewport;

    juce::Array<juce::File> rootPaths;

private:
    class ScanJob;
    /** changeDirectory, storing the folder as the mode's only when `chosen` by the user. */
    void showDirectory (const juce::File& folder, const juce::File& fileToSelect, bool chosen);
    juce::String wildcard() const;
    juce::StringArray& absentFavorites() { return kitsMode ? absentKitFavorites : absentSampleFavorites; }

    IKivSampleBrowser& sampleBrowser;
    IKivLoadFile& loadTarget;

    juce::OwnedArray<FavoriteDirectoryComponent> kitFavorites, sampleFavorites;
    // Lines of favourites whose folders are not there now (an unplugged drive): written back
    // unchanged with every save, so they come back when the folder does.
    juce::StringArray absentKitFavorites, absentSampleFavorites;

    juce::String kitsFolder, samplesFolder;
    bool kitsMode = false;

    // The newest scan's number: an older job still queued or running gives up, its result
    // would be replaced anyway.
    std::atomic<int> latestScan { 0 };
    std::atomic<int> pendingScans { 0 };
    KivThreadPool scanPool { 1 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivFileNavigation)
};
