/*
 * Builds the preset browser panel: info fields, search and the sound bank and tag filter lists on
 * the left, the preset table on the right and a row of text buttons below. reloadPresets starts a
 * table load and sets listLoading; step, once the table flags refreshPending, rebuilds or
 * reapplies the filters and clears the flag, and button clicks are ignored in between. Selecting a
 * row loads its preset and fills the fields, and saveAction writes renames and marked metadata
 * back. Dialogs replace one another through showDialog, and the scale is stored in the settings on
 * every change.
 */
#include "editor/browsers/KivPresetBrowserComponent.h"

#include "editor/browsers/KivPresetBrowserIcons.h"
#include "editor/browsers/KivPresetFileActions.h"
#include "editor/browsers/KivPresetMetadataWriter.h"
#include "editor/shell/KivIcons.h"
#include "editor/shell/KivUserMessageAlert.h"
#include "editor/shell/platform/KivDesktopOpener.h"
#include "model/KivConstants.h"
#include "processor/KivPropertiesBase.h"

namespace
{
    // Settings key of the panel scale; setScale writes it on every change.
    const juce::String browserScaleKey { "BrowserScale" };

    // Guards every load, delete, rename and write against stale rows: the path must be non-empty
    // and absolute before a juce::File is built from it, and must name an existing file.
    bool isPresetFile (const juce::String& path)
    {
        return path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
    }
}

KivPresetBrowserComponent::KivPresetBrowserComponent (juce::Component& parentComponent, IKivLoadPresetBrowser& presetInterface,
                                                      KivPropertiesBase& settingsStore, const juce::String& folder)
    : presets (presetInterface), parent (parentComponent), settings (settingsStore),
      presetsFolder (folder), presetExtension (KivConstants::FilePattern::presetExtension)
{
    // Provisional height; setScale at the end of the constructor resets it to 19*scale.
    font = juce::Font (14.0f);
    font.setHeight (12.75f);

    setLookAndFeel (&lookAndFeel);
    setOpaque (true);

    const std::pair<KivFileBrowserTextButtonComponent*, const char*> textButtons[] = {
        { &plusButton, "+" }, { &minusButton, "-" }, { &closeButton, "CLOSE" },
        { &openFolderButton, "OPEN FOLDER..." }, { &reloadButton, "RELOAD" } };

    for (auto [button, text] : textButtons)
    {
        button->text = text;
        button->flash = true;
        button->scale = 0.75f;
        // The plus and minus handlers and buttonClicked act only when a click leaves the button
        // toggled on.
        button->setClickingTogglesState (true);
        button->setWantsKeyboardFocus (false);
        button->setToggleState (false, juce::dontSendNotification);

        // Plus and minus use onClick only, so buttonClicked never sees them.
        if (button != &plusButton && button != &minusButton)
            button->addListener (this);

        addAndMakeVisible (button);
    }

    // Steps of 5%, clamped by setScale: 0.75 becomes 0.7875 with plus and 0.7125 with minus.
    plusButton.onClick = [this] { if (plusButton.getToggleState()) setScale (scale * 1.05f); };
    minusButton.onClick = [this] { if (minusButton.getToggleState()) setScale (scale * 0.95f); };

    searchField = std::make_unique<juce::TextEditor> ("search");
    searchField->addListener (this);
    searchField->setTextToShowWhenEmpty ("Search...", juce::Colour (0x80aaaaaa));
    searchField->setFont (font);
    searchField->setJustification (juce::Justification::centredLeft);
    searchField->setBorder ({});
    addAndMakeVisible (*searchField);

    favoritesOnlyButton = std::make_unique<KivIconButtonComponent> (KivPresetBrowserIcons::star, juce::Colour (0xff0ba9e3), juce::Colour (0xff3d3d3d), false);
    favoritesOnlyButton->addListener (this);
    addAndMakeVisible (*favoritesOnlyButton);

    // Without a settings folder the user was told that favourites are not saved: none are read
    // or written, not even beside the presets.
    table = std::make_unique<KivPresetListBox> (presetsFolder, settings.hasSettingsFolder());
    table->onProblem = [this] (const juce::String& text) { showMessage (text); };
    // Load problems get a dialog of this panel; a refused star gets a user alert under the table's
    // title.
    table->onStarRefused = [this] (const juce::String& text) { tellRefused (KivPresetListBox::starRefusedTitle, text); };
    addAndMakeVisible (*table);
    table->addChangeListener (this);
    firstShow = true;

    searchIcon = juce::Drawable::createFromSVG (*juce::parseXML (KivIcons::magnifier));
    // The icon's black is recoloured to the label text colour so it matches the text around it.
    searchIcon->replaceColour (juce::Colours::black, lookAndFeel.findColour (juce::Label::textColourId));
    addAndMakeVisible (*searchIcon);

    // Both filter views report selection changes to this panel; changeListenerCallback sends every
    // source other than the table to updateFilters.
    soundbankFilter = std::make_unique<KivFilterView> (*this, scale);
    tagFilter = std::make_unique<KivFilterView> (*this, scale);
    addAndMakeVisible (*soundbankFilter);
    addAndMakeVisible (*tagFilter);

    nameField.setFont (font.withHeight (0.6f * (float) table->getTable().getHeaderHeight()));
    nameField.setJustification (juce::Justification::centred);
    // Both colours have zero alpha, so the name field has neither visible background nor outline.
    nameField.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00121212));
    nameField.setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00121212));
    nameField.setBorder ({});
    nameField.addListener (this);
    addAndMakeVisible (nameField);

    const juce::Colour iconOn (0xffaaaaaa), iconOff (0xff888888);
    duplicateButton = std::make_unique<KivIconButtonComponent> (KivPresetBrowserIcons::duplicate, iconOn, iconOff, true);
    deleteButton = std::make_unique<KivIconButtonComponent> (KivPresetBrowserIcons::bin, iconOn, iconOff, true);
    saveButton = std::make_unique<KivIconButtonComponent> (KivPresetBrowserIcons::floppy, iconOn, iconOff, true);

    // Added hidden: changeListenerCallback shows them once a preset row is chosen.
    for (auto* icon : { duplicateButton.get(), deleteButton.get(), saveButton.get() })
    {
        icon->addListener (this);
        addChildComponent (*icon);
    }

    // Half transparent until the name is edited (textEditorTextChanged).
    saveButton->setAlpha (0.5f);

    info = std::make_unique<PresetInfoComponent> (*table, font, scale, *saveButton);
    addAndMakeVisible (*info);

    for (int f = 0; f < PresetInfoComponent::numFields; ++f)
        info->getField ((PresetInfoComponent::Field) f).addKeyListener (&readOnlyKeys);

    nameField.addKeyListener (&readOnlyKeys);

    // At once, not with the change message: a search deselects within the keystroke that typed
    // it, and the next key may already be meant for a field.
    table->onSelectionChanged = [this] { followSelection(); };
    // Sets the editable state once before any selection exists.
    followSelection();

    // The default "99" is out of range on purpose: a missing key gives 0.75, while a stored value
    // below 10, such as 1.2, is used and then clamped by setScale, which also writes it back.
    const float stored = settings.getValue (browserScaleKey, "99").getFloatValue();
    setScale (stored < 10.0f ? stored : 0.75f);

    // A closed panel blocks nothing: its buttons cannot be pressed, and results that arrive while
    // it is closed are shown by the first tick when it opens.
    timer.onStop = [this] { listLoading.store (false); };
}

KivPresetBrowserComponent::~KivPresetBrowserComponent()
{
    // The table's callbacks into this panel are cut first, so nothing calls back while the members
    // below are reset one by one.
    table->onSelectionChanged = nullptr;
    table->removeChangeListener (this);
    retiredDialog.reset();
    dialog.reset();
    info.reset();

    for (auto* icon : { saveButton.get(), deleteButton.get(), duplicateButton.get() })
        icon->removeListener (this);

    saveButton.reset();
    deleteButton.reset();
    duplicateButton.reset();
    searchIcon.reset();
    tagFilter.reset();
    soundbankFilter.reset();
    table.reset();
    favoritesOnlyButton.reset();
    searchField.reset();
    // The look-and-feel is detached last, after the children that drew with it are gone.
    setLookAndFeel (nullptr);
}

//==============================================================================
int KivPresetBrowserComponent::leftColumnWidth (int w, float s)
{
    // The left column is 10*s + 5/11 of the width + the 20*s margin, never less than 360*s: at s 1
    // a width of 1200 gives 575, a width of 600 gives 360.
    const int m = (int) (20.0f * s);
    return (int) juce::jmax (360.0f * s, 10.0f * s + 0.45454544f * (float) w + (float) m);
}

void KivPresetBrowserComponent::setScale (float requested)
{
    // Every scale, typed, stored or stepped, is kept between 0.41 and 1.5.
    scale = juce::jlimit (0.41f, 1.5f, requested);
    font.setHeight (19.0f * scale);
    searchField->setFont (font);

    for (auto* button : { &closeButton, &openFolderButton, &reloadButton, &plusButton, &minusButton })
    {
        button->scale = scale;
        button->repaint();
    }

    table->scale = scale;
    table->cellFont.setHeight (19.0f * scale);
    table->applyScale();
    table->resized();

    info->setScale (scale);
    soundbankFilter->setScale (scale);
    tagFilter->setScale (scale);

    // Stored on every call, the constructor's included, so a first run writes 0.75.
    settings.setValue (browserScaleKey, juce::String ((double) scale));

    resized();
    repaint();
}

void KivPresetBrowserComponent::resized()
{
    const float s = scale;
    margin = (int) (20.0f * s);
    const int m = margin;
    const int e = (int) (40.0f * s);

    // The panel fills its parent; W and H are read only afterwards, so the layout uses the
    // parent's size.
    if (auto* p = getParentComponent())
        setBounds (p->getLocalBounds());

    const int W = getWidth(), H = getHeight();
    leftWidth = leftColumnWidth (W, s);
    const int L = leftWidth;
    const int headerHeight = table->getTable().getHeaderHeight();

    // The first call gives the info panel its width so that getContentBottom can be read for it;
    // the second sets the height to that bottom plus 20*s.
    info->setBounds (m, headerHeight + m / 2, L - 2 * m, 10);
    info->setBounds (m, headerHeight + m / 2, L - 2 * m, (int) (20.0f * s + (float) info->getContentBottom()));

    const int searchX = (int) (64.0f * s);
    // The search field runs from 64*s to 74*s short of the column edge: with s 1 and L 575 it is
    // 437 wide.
    searchField->setBounds (searchX, info->getBottom() + m / 2, (int) ((float) L - 74.0f * s - (float) searchX), (int) (36.0f * s));

    soundbankListTop = (int) (40.0f * s + (float) m + (float) searchField->getBottom());
    // The two filter lists share the height below the search field equally: with H 800 and a top
    // of 300 the tag list starts at 550 and the sound bank list is 250 - 40 = 210 tall at s 1.
    tagListTop = soundbankListTop + (H - soundbankListTop) / 2;
    soundbankFilter->setBounds (m, soundbankListTop, L - m, (H - soundbankListTop) / 2 - 2 * m);
    tagFilter->setBounds (m, tagListTop, L - m, (int) ((float) H - (float) tagListTop - 8.0f * s));

    // The table spans the right part above the button row, which is e = 40*s tall.
    table->setBounds (L, 0, W - L, H - e);

    const int y = H - e - 1;
    // After two square e-wide buttons and the gaps, three wide buttons share the rest: with W
    // 1200, L 575 and s 1 each is (1200 - 80 - 575 - 2) / 3 = 181.
    const int wide = (W - 2 * e - L - 2) / 3;
    minusButton.setBounds (L, y, e, e);
    plusButton.setBounds (minusButton.getRight() + 1, y, e, e);
    reloadButton.setBounds (plusButton.getRight() + 1, y, wide, e);
    openFolderButton.setBounds (reloadButton.getRight() + 1, y, wide, e);
    closeButton.setBounds (openFolderButton.getRight() + 1, y, wide, e);

    const int star = (int) (34.0f * s);
    favoritesOnlyButton->setBounds (searchField->getRight() + m, searchField->getY(), star, star);

    searchIcon->setTransformToFit (juce::Rectangle<float> (12.0f, (float) searchField->getY(), 38.0f * s, 38.0f * s),
                                   juce::RectanglePlacement::centred);

    const int saveSize = juce::roundToInt (30.0f * s);
    saveButton->setBounds (juce::roundToInt ((float) L - 96.0f * s), juce::roundToInt (10.0f * s), saveSize, saveSize);
    // Duplicate is 4 pixels smaller than save and kept non-negative at small scales: at s 0.41,
    // 12.3 - 4 rounds to 8; delete is then 4 pixels larger than duplicate.
    const int dupSize = juce::roundToInt (juce::jmax (0.0f, 30.0f * s - 4.0f));
    duplicateButton->setBounds (juce::roundToInt ((float) L - 96.0f * s + 2.0f + (float) saveSize + 6.0f * s),
                                juce::roundToInt (10.0f * s + 2.0f), dupSize, dupSize);
    deleteButton->setBounds (duplicateButton->getX() + (int) ((float) duplicateButton->getWidth() + 6.0f * s) - 2,
                             duplicateButton->getY() - 2, dupSize + 4, dupSize + 4);

    nameField.applyFontToAllText (font.withHeight (0.6f * (float) headerHeight));
    nameField.setJustification (juce::Justification::centredLeft);
    nameField.setBounds ((int) (18.0f * s), 0, L, (int) ((float) headerHeight - 2.0f * s));

    juce::StringArray unused;
    // Called for the relayout at the filter views' new wrap width; the selections returned are
    // discarded.
    soundbankFilter->getList().getSelectedItems (unused);
    tagFilter->getList().getSelectedItems (unused);

    // An open dialog keeps covering the whole panel.
    if (dialog != nullptr)
        dialog->setBounds (getLocalBounds());
}

void KivPresetBrowserComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff181818));
    g.setColour (juce::Colour (0xff202020));
    const int headerHeight = table->getTable().getHeaderHeight();
    // Lighter strips behind the info fields and the search field, using the margin stored by
    // resized.
    g.fillRect (0, headerHeight, leftWidth, info->getHeight());
    g.fillRect (0, searchField->getY() - margin / 2, leftWidth, searchField->getHeight() + margin);

    g.setColour (lookAndFeel.findColour (juce::Label::textColourId));
    g.setFont (font.withHeight (0.6f * (float) headerHeight));
    const int textHeight = (int) (30.0f * scale);
    // Each heading sits 32*scale above the top of its list.
    g.drawText ("SOUNDBANKS:", margin, (int) ((float) soundbankListTop - 32.0f * scale), getWidth(), textHeight, juce::Justification::centredLeft, true);
    g.drawText ("TAGS:", margin, (int) ((float) tagListTop - 32.0f * scale), getWidth(), textHeight, juce::Justification::centredLeft, true);
}

//==============================================================================
void KivPresetBrowserComponent::textEditorTextChanged (juce::TextEditor& editor)
{
    if (&editor == searchField.get())
        table->applyFilters (searchField->getText());
    else if (&editor == &nameField)
    {
        // Marks a typed name that a later reselect of the same preset must keep unsaved rather
        // than overwrite.
        nameEdited = true;

        if (saveButton->getAlpha() != 1.0f)
            saveButton->setAlpha (1.0f);
    }
}

void KivPresetBrowserComponent::followSelection()
{
    // Fields, name and save are editable only while the info panel shows the selected preset.
    const bool editable = info->showsSelectedPreset();
    info->setEditable (editable);
    nameField.setReadOnly (! editable);
    nameField.setAlpha (editable ? 1.0f : PresetInfoComponent::readOnlyAlpha);
    saveButton->setEnabled (editable);
}

void KivPresetBrowserComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Changes reported while the table is hidden are ignored.
    if (! table->isVisible())
        return;

    if (source != table.get())
    {
        updateFilters();
        return;
    }

    const auto entry = table->getSelectedEntry();

    // An empty path means no row of a file: only the editable state and the close request below
    // are handled.
    if (entry.path.isNotEmpty())
    {
        if (! isPresetFile (entry.path))
        {
            table->closeAfterLoad = false;   // nothing was loaded: keep the browser open
            return;
        }

        // Selecting the preset that is already loaded does not load it again.
        if (entry.path != presets.getPresetPath())
            presets.loadPreset (entry.path);

        // The preset the fields already show, chosen again after a search or a filter had
        // deselected its row: what the user typed for it and has not saved yet stays, to be saved.
        if (entry.path != info->getSelectedPath() || ! (info->hasMarks() || nameEdited))
        {
            info->showSelection();
            nameField.setText (presets.getPresetName(), false);
            nameEdited = false;
        }

        // The icons stay shown from the first chosen preset on; nothing here hides them again.
        for (auto* icon : { saveButton.get(), deleteButton.get(), duplicateButton.get() })
            icon->setVisible (true);
    }

    followSelection();

    if (table->closeAfterLoad)
    {
        table->closeAfterLoad = false;

        // The panel is detached from its parent, not deleted.
        if (auto* p = getParentComponent())
            p->removeChildComponent (this);
    }
}

void KivPresetBrowserComponent::buttonClicked (juce::Button* b)
{
    // Every button, the favourites toggle included, is ignored from reloadPresets until step or
    // the timer's stop clears listLoading.
    if (listLoading.load())
        return;

    if (b == favoritesOnlyButton.get())
    {
        // The favourites toggle acts on both of its states, unlike the text and icon buttons
        // below.
        favoritesOnly = favoritesOnlyButton->getToggleState();
        updateFilters();
        return;
    }

    if (! b->getToggleState())
        return;

    if (b == &closeButton)
    {
        if (auto* p = getParentComponent())
            p->removeChildComponent (this);
    }
    else if (b == &reloadButton)
    {
        reloadPresets (false);
    }
    else if (b == saveButton.get())
    {
        saveAction();
    }
    else if (b == deleteButton.get())
    {
        askToDelete();
    }
    else if (b == duplicateButton.get())
    {
        duplicateAction();
    }
    else if (b == &openFolderButton)
    {
        // Only an absolute path to an existing folder is opened.
        if (const juce::File folder (presetsFolder); juce::File::isAbsolutePath (presetsFolder) && folder.isDirectory())
            KivDesktopOpener::openFolder (folder);
    }
}

//==============================================================================
void KivPresetBrowserComponent::reloadPresets (bool keep)
{
    listLoading.store (true);
    // step reads this to choose between reapplying the current filters and rebuilding the lists.
    keepFilters = keep;
    // The fields are emptied and locked until a preset is selected again.
    info->clearFields();
    followSelection();

    if (! keep)
    {
        // A full reload resets favourites-only and empties both filter lists; step rebuilds them
        // from the new catalogue.
        favoritesOnly = false;
        table->favoritesOnly = false;
        favoritesOnlyButton->setToggleState (false, juce::dontSendNotification);
        soundbankFilter->getList().setItems ({}, {});
        tagFilter->getList().setItems ({}, {});
    }

    table->loadList (presetExtension);
}

void KivPresetBrowserComponent::updateFilters()
{
    table->favoritesOnly = favoritesOnly;
    // The table's filter sets are rebuilt from scratch, so a deselected bank or tag no longer
    // narrows the rows.
    table->selectedSoundbanks.clear();
    table->selectedTags.clear();
    soundbankFilter->getList().getSelectedItems (table->selectedSoundbanks);
    tagFilter->getList().getSelectedItems (table->selectedTags);
    table->applyFilters (searchField->getText());

    // The loaded preset's row is selected again in the newly filtered table.
    if (const auto current = presets.getPresetPath(); current.isNotEmpty())
        table->selectPath (current);
}

void KivPresetBrowserComponent::rebuildFilterLists()
{
    juce::Array<std::pair<juce::String, juce::String>> banks;
    juce::StringArray lowerBanks;

    for (const auto& entry : table->entries)
    {
        // Bank names shorter than two characters are skipped, and duplicates are found ignoring
        // case, keeping the first spelling met and its label: "Drums", "drums" and "X" give one
        // entry, "Drums".
        if (entry.soundbank.length() < 2 || lowerBanks.contains (entry.soundbank.toLowerCase()))
            continue;

        lowerBanks.add (entry.soundbank.toLowerCase());
        banks.add ({ entry.soundbank, entry.soundbankLabel });
    }

    // Sorted by the shown label, not the value, ignoring case.
    std::sort (banks.begin(), banks.end(), [] (const auto& a, const auto& b) { return a.second.compareIgnoreCase (b.second) < 0; });

    juce::StringArray values, labels;
    for (const auto& [value, label] : banks)
    {
        values.add (value);
        labels.add (label);
    }

    soundbankFilter->getList().setItems (values, labels);

    juce::StringArray tags;

    // Tags follow the same rules: at least two characters, one entry per spelling ignoring case,
    // sorted ignoring case, each tag its own label.
    for (const auto& entry : table->entries)
        for (const auto& tag : entry.tags)
            if (tag.length() >= 2 && ! tags.contains (tag, true))
                tags.add (tag);

    tags.sort (true);
    tagFilter->getList().setItems (tags, tags);
}

void KivPresetBrowserComponent::step()
{
    // Acts once per finished table load, when the table has set refreshPending.
    if (! table->refreshPending)
        return;

    table->refreshPending = false;

    if (keepFilters)
    {
        updateFilters();
        table->getTable().updateContent();
        table->repaint();
    }
    else
    {
        // A full reload builds the lists from the new catalogue before the rows are refreshed and
        // the loaded preset is selected again.
        rebuildFilterLists();

        table->getTable().updateContent();
        table->repaint();

        if (const auto current = presets.getPresetPath(); current.isNotEmpty())
            table->selectPath (current);
    }

    listLoading.store (false);

    // Damaged files are listed by their folder; say so once per set of problems.
    if (const auto& problems = table->getLoadProblems(); ! problems.isEmpty() && problems != lastReportedProblems)
    {
        lastReportedProblems = problems;
        juce::StringArray shown;
        // At most three names are listed, with "..." beyond: five problems read "5 preset files
        // could not be read and are listed by folder only:", three names and "...".
        for (int i = 0; i < juce::jmin (3, problems.size()); ++i)
            shown.add (problems[i]);

        showMessage (juce::String (problems.size()) + (problems.size() == 1 ? " preset file" : " preset files")
                     + " could not be read and " + (problems.size() == 1 ? "is" : "are") + " listed by folder only:\n"
                     + shown.joinIntoString ("\n") + (problems.size() > 3 ? "\n..." : ""));
    }
}

//==============================================================================
void KivPresetBrowserComponent::showDialog (std::unique_ptr<KivDialogComponent> newDialog)
{
    // The dialog being replaced may be the one whose button is calling us: keep it one turn longer.
    retiredDialog = std::move (dialog);
    dialog = std::move (newDialog);
    dialog->setBounds (getLocalBounds());
    addAndMakeVisible (*dialog);
}

void KivPresetBrowserComponent::showMessage (const juce::String& text)
{
    lastMessage = text;
    // A plain notice sized 600 by 300 at scale 1, with one OK button whose answer is ignored.
    showDialog (std::make_unique<KivDialogComponent> (*this, text, (int) (600.0f * scale), (int) (300.0f * scale),
                                                      juce::StringArray { "OK" }, font.getHeight(), [] (int) {}));
}

void KivPresetBrowserComponent::tellRefused (const juce::String& title, const juce::String& text)
{
    lastMessage = text;
    showUserMessageAlertIn (*this, title, text);
}

void KivPresetBrowserComponent::askToDelete()
{
    const auto entry = table->getSelectedEntry();
    // The path is remembered now because the rows may be rebuilt before the answer comes.
    pendingDeletePath = entry.path;

    // A SafePointer, so an answer arriving after the panel is gone does nothing.
    juce::Component::SafePointer<KivPresetBrowserComponent> self (this);
    showDialog (std::make_unique<KivDialogComponent> (*this, "Delete the Preset \"" + entry.name + "\" ?",
                                                      (int) (600.0f * scale), (int) (300.0f * scale),
                                                      juce::StringArray { "CANCEL", "YES" }, font.getHeight(),
                                                      [self] (int result) { if (self != nullptr) self->onDeleteConfirmed (result); }));
}

void KivPresetBrowserComponent::onDeleteConfirmed (int result)
{
    // Results below 1 leave everything as it is.
    if (result < 1)
        return;

    // Taking the path clears it, so a second confirmation finds an empty path and returns at the
    // isPresetFile check.
    const auto targetPath = std::exchange (pendingDeletePath, {});

    // The row of the preset the dialog named (rows may have been rebuilt meanwhile).
    int targetRow = -1;
    // The last row with the path wins; an empty path never matches.
    for (int i = 0; i < table->rows.size(); ++i)
        if (table->rows.getReference (i).path == targetPath && targetPath.isNotEmpty())
            targetRow = i;

    // Move the preset aside first: when there is none (the dialog named no file) or the move
    // fails (every ".deleted" name taken, a read-only folder), nothing else happens, the
    // selection and the loaded kit included.
    if (! isPresetFile (targetPath))
        return;

    juce::File deleted;

    if (const auto moved = KivPresetFileActions::moveToDeleted (juce::File (targetPath), deleted); moved.failed())
    {
        showMessage (moved.getErrorMessage());
        return;
    }

    auto& list = table->getTable();

    if (table->rows.size() > 1)
    {
        // The neighbour is the row above the deleted one, or row 1 when row 0 was deleted, or row
        // 0 when the row was not found: deleting row 4 selects row 3.
        const int neighbour = targetRow < 0 ? 0 : (targetRow == 0 ? 1 : targetRow - 1);
        list.selectRow (neighbour, false, true);
        list.scrollToEnsureRowIsOnscreen (neighbour);
    }

    // The neighbour is loaded only when it is another existing file; with a single row the
    // selection stays on the moved file and nothing is loaded.
    if (const auto next = table->getSelectedEntry(); next.path != targetPath && isPresetFile (next.path))
        presets.loadPreset (next.path);

    reloadPresets (true);
}

void KivPresetBrowserComponent::duplicateAction()
{
    const auto entry = table->getSelectedEntry();
    juce::File copy;
    // Only an existing file is copied; otherwise the failure carries an empty message, so no
    // dialog appears.
    const auto copied = isPresetFile (entry.path) ? KivPresetFileActions::duplicate (juce::File (entry.path), copy)
                                                  : juce::Result::fail ({});

    // The list reloads with the filters kept, and the copy is loaded at once rather than waiting
    // for the new rows.
    reloadPresets (true);

    if (copied.wasOk() && copy.existsAsFile())
        presets.loadPreset (copy.getFullPathName());
    else if (copied.getErrorMessage().isNotEmpty())
        showMessage (copied.getErrorMessage());
}

void KivPresetBrowserComponent::saveAction()
{
    // The fields hold what was typed for the preset they show, and the save writes into the
    // selected rows: only while that preset is the selected one. Otherwise the text stays in the
    // fields until its row is chosen again.
    if (! info->showsSelectedPreset())
        return;

    juce::StringArray problems;
    const auto selected = table->getSelectedEntry();

    // Rename, only for an existing selected preset file: without one there is nothing to move,
    // and the processor must not be told of a current preset that does not exist.
    const auto newName = nameField.getText().trim();

    // Compared trimmed on both sides, so changing only surrounding blanks renames nothing.
    if (isPresetFile (selected.path) && newName != selected.name.trim())
    {
        juce::File renamed;

        if (const auto result = KivPresetFileActions::rename (juce::File (selected.path), newName, renamed); result.failed())
        {
            problems.add (result.getErrorMessage());
            // A failed rename puts the old name back into the field.
            nameField.setText (selected.name, false);
        }
        else
        {
            const auto oldPath = selected.path;
            const auto newPath = renamed.getFullPathName();

            // The catalogue and the shown rows are both patched, first match each, so the new name
            // shows without a reload.
            for (auto* list : { &table->entries, &table->rows })
            {
                for (auto& entry : *list)
                {
                    if (entry.path == oldPath)
                    {
                        entry.path = newPath;
                        entry.folder = table->getRelativeFolder (newPath);
                        entry.name = renamed.getFileNameWithoutExtension();
                        break;
                    }
                }
            }

            table->repaint();

            if (const auto saved = table->saveFavorites(); saved.failed())
                problems.add (saved.getErrorMessage());

            // The processor follows the rename when the renamed file was the loaded preset or none
            // is loaded.
            if (oldPath == presets.getPresetPath() || presets.getPresetPath().isEmpty())
            {
                presets.setPresetPath (newPath);
                presets.setPresetName (renamed.getFileNameWithoutExtension());
            }
        }
    }

    // Metadata: the marked fields go into every selected preset file.
    KivPresetMetadataWriter::Changes changes;
    // Only the marked fields are written; tags are normalised and the description is kept
    // untrimmed.
    if (info->isMarked (PresetInfoComponent::author))      changes.author = info->getField (PresetInfoComponent::author).getText().trim();
    if (info->isMarked (PresetInfoComponent::soundbank))   changes.soundbank = info->getField (PresetInfoComponent::soundbank).getText().trim();
    if (info->isMarked (PresetInfoComponent::tags))        changes.tags = KivPresetMetadataWriter::normaliseTags (info->getField (PresetInfoComponent::tags).getText());
    if (info->isMarked (PresetInfoComponent::description)) changes.description = info->getField (PresetInfoComponent::description).getText();

    const auto selectedRows = table->getTable().getSelectedRows();

    // The loop stops at once when nothing is marked; rows out of range are skipped and vanished
    // files are reported by name.
    for (int i = 0; i < selectedRows.size() && changes.any(); ++i)
    {
        const int row = selectedRows[i];

        if (! juce::isPositiveAndBelow (row, table->rows.size()))
            continue;

        auto& entry = table->rows.getReference (row);

        if (! isPresetFile (entry.path))
        {
            problems.add ((entry.name.isNotEmpty() ? entry.name : juce::String ("A selected row")) + ": the file no longer exists");
            continue;
        }

        if (const auto written = KivPresetMetadataWriter::applyToFile (juce::File (entry.path), changes); written.failed())
            problems.add (entry.name + ": " + written.getErrorMessage());

        // The row and its catalogue entry are read back even after a failed write, so both show
        // what the file really holds and the filter lists rebuilt from the catalogue see it.
        entry.readMetadata();

        for (auto& catalogued : table->entries)
        {
            if (catalogued.path == entry.path)
            {
                catalogued.readMetadata();
                break;
            }
        }
    }

    if (changes.any())
        if (const auto saved = table->saveFavorites(); saved.failed())
            problems.add (saved.getErrorMessage());

    // The marks are cleared and the fields refilled from the selection, so the saved values show.
    info->clearMarks();
    info->showSelection();
    nameEdited = false;
    table->repaint();

    // The selected preset is loaded again so the processor gets what was just written.
    if (const auto reloadEntry = table->getSelectedEntry(); isPresetFile (reloadEntry.path))
        presets.loadPreset (reloadEntry.path);

    if (changes.any())
        followSavedMetadata();

    if (! problems.isEmpty())
        showMessage ("Not everything could be saved:\n" + problems.joinIntoString ("\n"));
}

void KivPresetBrowserComponent::followSavedMetadata()
{
    // The filter lists offer what the files now say, so a tag just typed can be filtered by at
    // once. A selected entry stays selected while its tag or sound bank is still in the
    // catalogue. One that vanished (its last preset was retagged) leaves the selection: the rows
    // then follow the lists, since a filter the lists no longer show must not keep narrowing the
    // table. Otherwise the rows stay as they are, with the user's selection of several rows.
    juce::StringArray banksBefore, tagsBefore, banksAfter, tagsAfter;
    soundbankFilter->getList().getSelectedItems (banksBefore);
    tagFilter->getList().getSelectedItems (tagsBefore);

    rebuildFilterLists();

    soundbankFilter->getList().getSelectedItems (banksAfter);
    tagFilter->getList().getSelectedItems (tagsAfter);

    // setItems keeps a selected value while its spelling survives ignoring case, so a smaller
    // count means a selected bank or tag vanished: with "kick" and "snare" selected and the last
    // "snare" retagged, one tag remains and the table is filtered again.
    if (banksAfter.size() != banksBefore.size() || tagsAfter.size() != tagsBefore.size())
        updateFilters();
}
