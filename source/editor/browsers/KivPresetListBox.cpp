/*
 * Holds the preset table's data and drives it. loadList empties the table and starts a catalogue
 * walk. handleAsyncUpdate copies the finished result into entries (every preset) and rows (what is
 * shown). applyFilters and sortOrderChanged then rebuild or reorder rows from entries. Row numbers
 * index rows only; an entry's catalogue index links a row back to its entry, and toggleFavorite
 * and the sort's selection keeping rely on it. Favourites are saved from entries, so presets
 * hidden by a filter keep their stars in the file.
 */
#include "editor/browsers/KivPresetListBox.h"

#include "editor/browsers/KivPresetBrowserIcons.h"
#include "editor/browsers/KivPresetFavorites.h"
#include "editor/browsers/KivPresetFileActions.h"

namespace
{
    // Parses the star SVG and repaints its black parts in the given colour, giving one drawable
    // per star state.
    std::unique_ptr<juce::Drawable> makeStar (juce::Colour colour)
    {
        auto drawable = juce::Drawable::createFromSVG (*juce::parseXML (KivPresetBrowserIcons::star));
        drawable->replaceColour (juce::Colours::black, colour);
        return drawable;
    }
}

KivPresetListBox::KivPresetListBox (const juce::String& folder, bool keepFavorites)
    : presetsFolder (folder), keepsFavorites (keepFavorites)
{
    cellFont = juce::Font (14.0f);
    // The font height is taken from scale once, here; applyScale does not change it.
    cellFont.setHeight (19.0f * scale);
    favoriteIcon = makeStar (juce::Colour (0xff0ba9e3));
    noFavoriteIcon = makeStar (juce::Colour (0xff565656));

    table.setOutlineThickness (0);
    table.setMultipleSelectionEnabled (true);
    table.getViewport()->setScrollBarsShown (true, true);
    addAndMakeVisible (table);
    applyScale();
}

KivPresetListBox::~KivPresetListBox()
{
    // Drops an update still queued by the catalogue's callback, so it is not delivered to a list
    // being destroyed.
    cancelPendingUpdate();
}

//==============================================================================
void KivPresetListBox::loadList (const juce::String& extension)
{
    // Filters and selection are cleared along with the lists, and updateContent shows the empty
    // table at once while the walk runs.
    entries.clear();
    rows.clear();
    selectedSoundbanks.clear();
    selectedTags.clear();
    table.deselectAllRows();
    table.updateContent();
    repaint();

    loading = true;
    refreshPending = false;
    // A queued delivery from the previous walk is dropped. start then cancels that walk and takes
    // a new generation, so takeResult keeps only this one.
    cancelPendingUpdate();
    // Favourite keys are read here, on the message thread, and handed to the walk, which sets each
    // entry's mark.
    catalogue.start (juce::File (presetsFolder), extension, KivPresetFavorites::readKeys (favoritesFolder()));
}

juce::File KivPresetListBox::favoritesFolder() const
{
    // An empty File makes readKeys return no keys and writeKeys write nothing.
    return keepsFavorites ? juce::File (presetsFolder) : juce::File();
}

void KivPresetListBox::handleAsyncUpdate()
{
    KivPresetCatalogue::Result result;

    if (! catalogue.takeResult (result))
        return;   // a stale walk's result, or already taken

    entries = result.entries;
    // rows gets the unfiltered list and the table is not told of it here; refreshPending is set
    // below to mark that a new list arrived.
    rows = result.entries;
    loadProblems = result.problems;

    // The cut-short warning is inserted first, so it leads the problems.
    if (result.truncated)
        loadProblems.insert (0, "The presets folder holds more files or deeper folders than the browser lists; only part of it is shown.");

    loading = false;
    refreshPending = true;
}

juce::String KivPresetListBox::getRelativeFolder (const juce::String& path) const
{
    return KivPresetEntry::getRelativeFolder (path, juce::File (presetsFolder));
}

juce::Result KivPresetListBox::saveFavorites()
{
    juce::StringArray keys;

    // Walks entries, not rows, so favourites hidden by the current filter are still written.
    for (const auto& entry : entries)
        if (entry.isFavorite)
            keys.add (entry.getFavoriteKey());

    return KivPresetFavorites::writeKeys (favoritesFolder(), keys);
}

//==============================================================================
void KivPresetListBox::applyFilters (const juce::String& searchText)
{
    // Row numbers are about to change, so the selection is dropped first; clearQuick keeps the
    // array's storage.
    table.deselectAllRows();
    rows.clearQuick();

    for (const auto& entry : entries)
    {
        if (favoritesOnly && ! entry.isFavorite)
            continue;

        // An empty filter group passes everything. Within a group one match suffices, and across
        // groups all must pass. Sound banks compare in lower case, so a selected "Keys" matches
        // bank "keys".
        if (! selectedSoundbanks.isEmpty())
        {
            const auto bank = entry.soundbank.toLowerCase();
            bool found = false;

            for (const auto& s : selectedSoundbanks)
                found = found || s.toLowerCase() == bank;

            if (! found)
                continue;
        }

        if (! selectedTags.isEmpty())
        {
            bool found = false;

            // contains is told to ignore case, so lower-casing t changes nothing.
            for (const auto& t : selectedTags)
                found = found || entry.tags.contains (t.toLowerCase(), true);

            if (! found)
                continue;
        }

        // An empty search text is contained in every name, so it filters nothing.
        if (! entry.name.containsIgnoreCase (searchText))
            continue;

        rows.add (entry);
    }

    table.updateContent();
    repaint();
}

//==============================================================================
void KivPresetListBox::applyScale()
{
    // The row height never drops below one pixel, however small the scale.
    table.setRowHeight (juce::jmax (1, (int) (32.0f * scale)));

    auto& header = table.getHeader();
    // Columns are rebuilt from scratch on every call, with each width, minimum and maximum
    // multiplied by scale.
    header.removeAllColumns();

    struct Column { int id; const char* title; int width, minimum, maximum; };
    static constexpr Column columns[] = {
        { starColumn, " ", 40, 40, 70 },
        { nameColumn, "NAME", 400, 100, 1000 },
        { tagsColumn, "TAGS", 120, 120, 500 },
        { soundbankColumn, "SOUNDBANK", 200, 50, 800 } };

    for (const auto& c : columns)
        header.addColumn (c.title, c.id, (int) (c.width * scale), (int) (c.minimum * scale), (int) (c.maximum * scale));

    table.getViewport()->setScrollBarThickness ((int) (20.0f * scale));
    table.setHeaderHeight ((int) (50.0f * scale));
}

void KivPresetListBox::resized()
{
    table.setBounds (getLocalBounds());

    const int c1 = (int) (40.0f * scale);
    // Widths come from a total of at least 600 * scale: the star column is fixed, name gets half
    // minus the star column, tags a quarter and sound bank half. At scale 1 and 800 wide this
    // gives 40, 360, 200 and 400, 1000 in all, so the columns are wider than the table; each width
    // is kept within its column's minimum and maximum.
    const int total = (int) juce::jmax ((float) getWidth(), 600.0f * scale);
    auto& header = table.getHeader();
    header.setColumnWidth (starColumn, c1);
    header.setColumnWidth (nameColumn, total / 2 - c1);
    header.setColumnWidth (tagsColumn, total / 4);
    header.setColumnWidth (soundbankColumn, total / 2);
}

int KivPresetListBox::getNumRows()
{
    return rows.size();
}

void KivPresetListBox::paintRowBackground (juce::Graphics& g, int rowNumber, int, int, bool rowIsSelected)
{
    // Odd rows are a shade darker than even ones; a selected row overrides both.
    g.fillAll (rowIsSelected ? juce::Colour (0xff3b3f40) : juce::Colour ((rowNumber % 2) != 0 ? 0xff1a1a1a : 0xff1f1f1f));
}

void KivPresetListBox::paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool)
{
    // getRow copies the entry, and gives an empty one for a row outside rows.
    const auto entry = getRow (rowNumber);
    g.setColour (findColour (juce::Label::textColourId));
    g.setFont (cellFont);

    const juce::Rectangle<float> iconArea (5.0f, 0.0f, (float) (width - 4), (float) height);

    switch (columnId)
    {
        case starColumn:
            if (entry.isFavorite)
                favoriteIcon->drawWithin (g, iconArea, juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid, 1.0f);
            else
                noFavoriteIcon->drawWithin (g, iconArea, juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid, 0.8f);
            break;
        case nameColumn:
            g.drawText (entry.name, 20, 0, width - 4, height, juce::Justification::centredLeft, true);
            break;
        case tagsColumn:
            g.drawText (entry.getTagText(), 20, 0, width - 4, height, juce::Justification::centredLeft, true);
            break;
        case soundbankColumn:
            g.drawText (entry.soundbankLabel, 20, 0, width - 4, height, juce::Justification::centredLeft, true);
            break;
        default:
            break;
    }
}

void KivPresetListBox::cellClicked (int rowNumber, int columnId, const juce::MouseEvent&)
{
    // Only a click on the star column acts here.
    if (columnId == starColumn)
        toggleFavorite (rowNumber);
}

void KivPresetListBox::toggleFavorite (int rowNumber)
{
    if (! juce::isPositiveAndBelow (rowNumber, rows.size()))
        return;

    auto& row = rows.getReference (rowNumber);

    // A preset whose path is not UTF-8 is not starred, as it is not renamed or deleted: its key
    // would put those bytes into the favourites file, a UTF-8 text. Taking a star off stays
    // possible (a key an older version wrote then leaves the file).
    if (! row.isFavorite)
    {
        if (const auto refused = KivPresetFileActions::checkPath (juce::File (row.path)); refused.failed())
        {
            if (onStarRefused)
                onStarRefused (refused.getErrorMessage());

            return;
        }
    }

    row.isFavorite = ! row.isFavorite;

    // Rows are copies, so the matching entry is found by catalogue index and given the same mark,
    // because saveFavorites reads entries.
    for (auto& entry : entries)
    {
        if (entry.index == row.index)
        {
            entry.isFavorite = row.isFavorite;
            break;
        }
    }

    // A failed save is reported, but the star stays toggled in memory.
    if (const auto saved = saveFavorites(); saved.failed() && onProblem)
        onProblem (saved.getErrorMessage());

    repaint();
}

void KivPresetListBox::cellDoubleClicked (int, int, const juce::MouseEvent&)
{
    // Loads nothing itself: listeners of the change message see closeAfterLoad set.
    closeAfterLoad = true;
    sendChangeMessage();
}

void KivPresetListBox::sortOrderChanged (int columnId, bool isForwards)
{
    const int direction = isForwards ? 1 : -1;

    if (rows.size() <= 1)
        return;

    const auto firstTag = [] (const KivPresetEntry& e) { return e.tags.isEmpty() ? juce::String() : e.tags[0]; };

    // The selection names presets, not row numbers: the selected presets stay selected where the
    // sort puts them, with the same one last, so the info panel and the save action go on with
    // the preset they show. Catalogue indices are unique within one load.
    juce::SortedSet<int> selectedIndices;
    const auto selection = table.getSelectedRows();
    // Set to -1 when the last selected row has since been deselected, so no row is made last
    // below.
    const int lastIndex = table.isRowSelected (table.getLastRowSelected()) ? getRow (table.getLastRowSelected()).index : -1;

    for (int i = 0; i < selection.size(); ++i)
        if (juce::isPositiveAndBelow (selection[i], rows.size()))
            selectedIndices.add (rows.getReference (selection[i]).index);

    // std::sort is not stable, so rows that compare equal may change order. The star column
    // ignores direction: favourites always come first.
    std::sort (rows.begin(), rows.end(), [&] (const KivPresetEntry& a, const KivPresetEntry& b)
    {
        switch (columnId)
        {
            case starColumn:      return a.isFavorite && ! b.isFavorite;
            case nameColumn:      return a.name.compareNatural (b.name, false) * direction < 0;
            case tagsColumn:      return firstTag (a).compareNatural (firstTag (b), false) * direction < 0;
            case soundbankColumn: return a.soundbank.compareNatural (b.soundbank, false) * direction < 0;
            default:              return false;
        }
    });

    table.updateContent();

    if (! selectedIndices.isEmpty())
    {
        juce::SparseSet<int> kept;
        int lastRow = -1;

        for (int row = 0; row < rows.size(); ++row)
        {
            // kept collects every row whose preset was selected before the sort, and lastRow finds
            // where the last selected preset landed.
            if (selectedIndices.contains (rows.getReference (row).index))
                kept.addRange ({ row, row + 1 });

            if (rows.getReference (row).index == lastIndex)
                lastRow = row;
        }

        // Emptied quietly first, so that selecting the last one alone makes it the last selected
        // row; the rest joins it without a second notification.
        table.setSelectedRows ({}, juce::dontSendNotification);

        if (lastRow >= 0)
            table.selectRow (lastRow, true, true);

        // Without a last row, the whole selection is set in one step that notifies.
        table.setSelectedRows (kept, lastRow >= 0 ? juce::dontSendNotification : juce::sendNotification);
    }

    repaint();
}

void KivPresetListBox::selectedRowsChanged (int)
{
    // The callback runs synchronously, before the asynchronous change message.
    if (onSelectionChanged)
        onSelectionChanged();

    sendChangeMessage();
}

//==============================================================================
KivPresetEntry KivPresetListBox::getSelectedEntry() const
{
    const int row = table.getLastRowSelected();

    if (row >= 0 && table.isRowSelected (row))
        return getRow (row);

    return {};
}

bool KivPresetListBox::selectPath (const juce::String& path)
{
    for (int i = 0; i < rows.size(); ++i)
    {
        if (rows.getReference (i).path == path)
        {
            table.selectRow (i, false, true);
            table.scrollToEnsureRowIsOnscreen (i);
            return true;
        }
    }

    return false;
}
