#pragma once

#include "editor/browsers/KivBrowserLookAndFeel.h"
#include "editor/browsers/KivDialogComponent.h"
#include "editor/browsers/KivFileBrowserTextButtonComponent.h"
#include "editor/browsers/KivFilterView.h"
#include "editor/browsers/KivPresetListBox.h"
#include "editor/browsers/KivReadOnlyFieldKeys.h"
#include "editor/browsers/PresetInfoComponent.h"
#include "editor/shell/KivIconButtonComponent.h"
#include "editor/shell/KivShownTimer.h"
#include "interfaces/IKivLoadPresetBrowser.h"

#include <atomic>

class KivPropertiesBase;

/*  The preset browser: the preset table with its bottom row of buttons on the right; the current
    preset's name with save, duplicate and delete, the info panel, the search field with the
    favourites-only star and the sound-bank and tag filters on the left. Selecting a row loads
    that preset; a double click also closes the browser. The whole panel scales by one factor
    ("BrowserScale" in the settings).

    Built with the editor, shown by the toolbar as a child that fills it; "CLOSE" removes it from
    its parent, and it lives on hidden until the editor closes. Message thread only; the catalogue
    is walked on the table's worker and arrives through the 200 ms timer, which runs only while
    the panel shows (KivShownTimer): results that arrive while it is closed show when it opens. */
class KivPresetBrowserComponent : public juce::Component,
                                  public juce::Button::Listener,
                                  public juce::ChangeListener,
                                  public juce::TextEditor::Listener
{
public:
    KivPresetBrowserComponent (juce::Component& parent, IKivLoadPresetBrowser& presets, KivPropertiesBase& settings,
                               const juce::String& presetsFolder);
    ~KivPresetBrowserComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void textEditorTextChanged (juce::TextEditor&) override;
    /** One timer step: shows the catalogue's results once they have arrived. */
    void step();
    /** Whether its timer runs (only while the panel shows). */
    bool isTicking() const noexcept { return timer.isRunning(); }

    void setScale (float requested);
    float getScale() const noexcept { return scale; }
    void reloadPresets (bool keepFilters);
    void updateFilters();

    /** The delete dialog's answer: 1 moves the preset named when the dialog opened aside. */
    void onDeleteConfirmed (int result);

    /** Shows a message over the panel with one "OK" button. */
    void showMessage (const juce::String& text);

    /** Tells refused input in the editor's alert box, with its title, as the editor's other
        refusals are told: the box in front, which Return, Escape or Space close. */
    void tellRefused (const juce::String& title, const juce::String& text);

    /** The left column's width for the panel width w and scale s. */
    static int leftColumnWidth (int w, float s);

    bool isListLoading() const noexcept { return listLoading.load(); }
    KivDialogComponent* getDialog() const noexcept { return dialog.get(); }
    /** The text last told, in the panel's box or in the editor's alert. */
    juce::String getLastMessage() const { return lastMessage; }

private:
    KivBrowserLookAndFeel lookAndFeel;
    KivReadOnlyFieldKeys readOnlyKeys;   // before the fields it listens to: it outlives them
    int margin = 20;
    int soundbankListTop = 200, tagListTop = 440;

public:
    bool firstShow = false;
    IKivLoadPresetBrowser& presets;
    juce::Component& parent;
    KivPropertiesBase& settings;

    std::unique_ptr<KivPresetListBox> table;
    std::unique_ptr<juce::TextEditor> searchField;
    std::unique_ptr<KivIconButtonComponent> favoritesOnlyButton;
    KivFileBrowserTextButtonComponent closeButton, openFolderButton, reloadButton, plusButton, minusButton;
    const juce::String presetsFolder;
    const juce::String presetExtension;
    std::unique_ptr<KivFilterView> soundbankFilter, tagFilter;
    std::unique_ptr<PresetInfoComponent> info;
    std::unique_ptr<juce::Drawable> searchIcon;
    std::unique_ptr<KivIconButtonComponent> duplicateButton, deleteButton, saveButton;

private:
    std::unique_ptr<KivDialogComponent> dialog, retiredDialog;

public:
    juce::TextEditor nameField;

private:
    juce::Font font;
    float scale = 0.75f;
    bool favoritesOnly = false;
    int leftWidth = 0;
    bool keepFilters = false;
    std::atomic<bool> listLoading { false };
    bool nameEdited = false;   // the user changed the name field since the panel last set it

    juce::String pendingDeletePath;   // the preset the open delete dialog names
    juce::String lastMessage;
    juce::StringArray lastReportedProblems;

    /** The name and info fields take text, and the save icon clicks, only while the selected row
        is the preset they show. */
    void followSelection();
    void saveAction();
    void duplicateAction();
    void askToDelete();
    void showDialog (std::unique_ptr<KivDialogComponent>);
    /** Fills both filter lists from the catalogue, keeping the selection of entries that remain. */
    void rebuildFilterLists();
    /** After a metadata save: the lists follow the files; rows follow only a selection that vanished. */
    void followSavedMetadata();

    KivShownTimer timer { *this, 200, [this] { step(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivPresetBrowserComponent)
};
