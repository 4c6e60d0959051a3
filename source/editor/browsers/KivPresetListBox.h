#pragma once

#include "editor/browsers/KivPresetCatalogue.h"
#include "editor/browsers/KivPresetEntry.h"

#include <juce_gui_basics/juce_gui_basics.h>

/*  The preset table: a TableListBox of the visible rows (star, NAME, TAGS, SOUNDBANK) and its
    model, and the keeper of the catalogue (`entries`, every preset of the last finished load) and
    of the filter state that turns it into `rows`.

    Message thread only, except the catalogue's walk, which runs on the catalogue's worker and
    reaches the message thread through handleAsyncUpdate. Selection changes and double clicks
    are announced with change messages (asynchronous). */
class KivPresetListBox : public juce::Component,
                         public juce::TableListBoxModel,
                         public juce::ChangeBroadcaster,
                         public juce::AsyncUpdater
{
public:
    enum ColumnIds { starColumn = 1, nameColumn, tagsColumn, soundbankColumn };

    /** keepsFavorites: whether the favourites file of the presets folder is read and written;
        without it (the settings are not saved: KivPropertiesBase::hasSettingsFolder) stars are
        kept in `entries` only. */
    explicit KivPresetListBox (const juce::String& presetsFolder, bool keepsFavorites = true);
    ~KivPresetListBox() override;

    // Catalogue
    /** Empties the catalogue and starts a walk of the presets folder on the worker. */
    void loadList (const juce::String& extension);
    void handleAsyncUpdate() override;
    juce::String getRelativeFolder (const juce::String& path) const;
    /** Rewrites "favorite.txt" from the favourites of `entries`; nothing when favourites are not
        kept. */
    juce::Result saveFavorites();
    /** Problems met by the last finished walk (unreadable files, a cut-short walk). */
    const juce::StringArray& getLoadProblems() const noexcept { return loadProblems; }
    bool isLoading() const noexcept { return loading; }

    // Filters
    void applyFilters (const juce::String& searchText);

    // Table
    void applyScale();
    void resized() override;
    int getNumRows() override;
    void paintRowBackground (juce::Graphics&, int rowNumber, int width, int height, bool rowIsSelected) override;
    void paintCell (juce::Graphics&, int rowNumber, int columnId, int width, int height, bool rowIsSelected) override;
    void cellClicked (int rowNumber, int columnId, const juce::MouseEvent&) override;
    void cellDoubleClicked (int rowNumber, int columnId, const juce::MouseEvent&) override;
    void sortOrderChanged (int newSortColumnId, bool isForwards) override;
    void selectedRowsChanged (int lastRowSelected) override;

    /** The entry of the last selected row when it is still selected and within `rows`, else an
        empty entry. */
    KivPresetEntry getSelectedEntry() const;
    KivPresetEntry getRow (int row) const { return juce::isPositiveAndBelow (row, rows.size()) ? rows.getReference (row) : KivPresetEntry(); }
    /** Selects alone and scrolls to the first row with exactly this path; false when none. */
    bool selectPath (const juce::String& path);
    void toggleFavorite (int row);

    juce::TableListBox& getTable() noexcept { return table; }

    juce::Array<KivPresetEntry> entries, rows;
    juce::StringArray selectedSoundbanks, selectedTags;
    juce::Font cellFont;
    bool closeAfterLoad = false;
    float scale = 1.0f;
    std::unique_ptr<juce::Drawable> favoriteIcon, noFavoriteIcon;
    const juce::String presetsFolder;
    bool refreshPending = false;
    bool favoritesOnly = false;

    /** Told at once, before the change message, whenever the selection changed: whoever lets
        the user edit the selected preset follows it before the next key arrives. */
    std::function<void()> onSelectionChanged;

    /** Told, in words for the user, when the favourites could not be saved. */
    std::function<void (const juce::String&)> onProblem;

    /** Told, in words for the user, when a star is refused (a preset whose name is not UTF-8);
        the alert that tells it takes this title. */
    std::function<void (const juce::String&)> onStarRefused;
    static inline const juce::String starRefusedTitle { "KIV-Beat: Preset not starred" };

private:
    /** The folder whose favourites file is read and written, or none. */
    juce::File favoritesFolder() const;

    const bool keepsFavorites;
    juce::TableListBox table { "presets", this };
    juce::StringArray loadProblems;
    bool loading = false;
    KivPresetCatalogue catalogue { [this] { triggerAsyncUpdate(); } };   // last: its worker stops first

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivPresetListBox)
};
