#include "editor/browsers/KivFileNavigation.h"

#include "editor/browsers/KivBrowserIcons.h"
#include "editor/browsers/KivFavoriteLine.h"
#include "editor/browsers/KivFolderListing.h"
#include "editor/pads/KivPadMessages.h"
#include "editor/shell/KivEditorKeyboard.h"
#include "editor/shell/KivFileUtilities.h"
#include "editor/shell/platform/KivBoundedRandom.h"
#include "model/KivConstants.h"
#include "model/KivFileNameText.h"
#include "model/KivSystemFolders.h"
#include "model/KivWorkerHold.h"

namespace
{
    constexpr juce::uint32 buttonOn = 0xff858585, buttonOff = 0xffbbbbbb, buttonBackground = 0xff363636, scrollColour = 0xff353535;

    const juce::String& settingsKey (bool kits)
    {
        return kits ? KivConstants::SettingsKey::currentKitsPath : KivConstants::SettingsKey::currentSamplesPath;
    }
}

//==============================================================================
// Runs on the scan thread: lists the folder, then hands the result over under the list's lock.
class KivFileNavigation::ScanJob : public juce::ThreadPoolJob
{
public:
    ScanJob (KivFileNavigation& n, juce::File f, juce::File select, juce::String w, int number)
        : juce::ThreadPoolJob ("folder scan"), navigation (n), folder (std::move (f)),
          fileToSelect (std::move (select)), wildcard (std::move (w)), scanNumber (number)
    {
    }

    JobStatus runJob() override
    {
        const auto stale = [this] { return shouldExit() || scanNumber != navigation.latestScan.load(); };
        KivWorkerHold<KivFileNavigation>::at ([this] { return shouldExit(); });

        if (! stale())
        {
            auto result = KivFolderListing::scan (folder, wildcard, stale);

            if (! stale())
            {
                {
                    const juce::ScopedLock sl (navigation.fileList.lock);
                    navigation.fileList.pendingResult = std::move (result);
                    navigation.fileList.pendingSelection = fileToSelect;
                }

                navigation.triggerAsyncUpdate();
            }
        }

        --navigation.pendingScans;
        return jobHasFinished;
    }

private:
    KivFileNavigation& navigation;
    const juce::File folder, fileToSelect;
    const juce::String wildcard;
    const int scanNumber;
};

//==============================================================================
KivFileNavigation::KivFileNavigation (IKivSampleBrowser& b, IKivLoadFile& t)
    : refreshButton (KivBrowserIcons::refresh, juce::Colour (buttonOn), juce::Colour (buttonOff), true),
      upButton (KivBrowserIcons::up, juce::Colour (buttonOn), juce::Colour (buttonOff), true),
      sampleBrowser (b), loadTarget (t)
{
    for (auto* button : { &upButton, &refreshButton })
    {
        button->setBackgroundColour (juce::Colour (buttonBackground));
        addAndMakeVisible (*button);
    }

    upButton.onClick = [this] { if (upButton.getToggleState()) goToParentDirectory(); };
    refreshButton.onClick = [this] { if (refreshButton.getToggleState()) refresh(); };

    searchBox.setTextToShowWhenEmpty ("Search...", juce::Colour (0x80bbbbbb));
    searchBox.setColour (juce::TextEditor::textColourId, juce::Colour (0xffbbbbbb));
    searchBox.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff363636));
    searchBox.setFont (juce::Font (14.0f).withPointHeight (15.0f));
    searchBox.onTextChange = [this] { refresh(); };
    addAndMakeVisible (searchBox);

    // The roots of this platform: "/", the home folder, the desktop, and the music folder when
    // there is one.
    const auto addRoot = [this] (const juce::String& name, const juce::File& folder)
    {
        rootPaths.add (folder);
        folderCombo.addItem (name, rootPaths.size());
    };
    addRoot ("/", juce::File ("/"));
    // A system folder whose name is not UTF-8 is no root: the browser does not go into such a
    // folder, and the editor said once that it cannot be used.
    if (const auto home = KivSystemFolders::special (juce::File::userHomeDirectory); home != juce::File())
        addRoot ("Home folder", home);

    if (const auto desktop = KivSystemFolders::special (juce::File::userDesktopDirectory); desktop != juce::File())
        addRoot ("Desktop", desktop);

    const auto music = KivSystemFolders::special (juce::File::userMusicDirectory);

    if (music.isDirectory())
        addRoot ("Music", music);

    folderCombo.addListener (this);
    addAndMakeVisible (folderCombo);

    fileList.viewport = &viewport;
    viewport.setViewedComponent (&fileList, false);
    viewport.setScrollBarsShown (true, false);
    viewport.setScrollBarThickness (16);

    for (auto id : { juce::ScrollBar::backgroundColourId, juce::ScrollBar::trackColourId, juce::ScrollBar::thumbColourId })
        viewport.getVerticalScrollBar().setColour (id, juce::Colour (scrollColour));

    addAndMakeVisible (viewport);

    kitsFolder = getDefaultFolder (sampleBrowser.getProperty (settingsKey (true))).getFullPathName();
    samplesFolder = getDefaultFolder (sampleBrowser.getProperty (settingsKey (false))).getFullPathName();

    setWantsKeyboardFocus (false);
}

KivFileNavigation::~KivFileNavigation()
{
    // The scan thread must be done with the list before anything goes.
    latestScan = -1;
    scanPool.stop();
    cancelPendingUpdate();
    folderCombo.removeListener (this);
    viewport.setViewedComponent (nullptr, false);
}

juce::String KivFileNavigation::wildcard() const
{
    return kitsMode ? KivConstants::FilePattern::kits : KivConstants::FilePattern::samples;
}

//==============================================================================
// A folder whose name is not UTF-8 is listed, but the browser does not go into it: the browser's
// folder is kept in the settings, a UTF-8 document that cannot hold the name, and nothing listed
// inside could be used either. The user is told why, with the name to change.
bool KivFileNavigation::refusesFolder (const juce::File& folder)
{
    if (! KivFileNameText::isRefused (folder.getFullPathName()))
        return false;

    KivPadMessages::show (*this, KivFileNameText::folderRefusedTitle, KivFileNameText::folderRefused (folder.getFullPathName()));
    return true;
}

void KivFileNavigation::changeDirectory (const juce::File& folder, const juce::File& fileToSelect)
{
    showDirectory (folder, fileToSelect, true);
}

// Only a folder the user went to is stored as the mode's folder. The one a mode opens with (the
// stored one, or the music, home or root folder when none is stored or it is gone) and a rescan
// of the folder shown store nothing: a fallback stored would pass for the user's choice, and
// replace a stored folder that is only away for now (an unplugged drive).
void KivFileNavigation::showDirectory (const juce::File& folder, const juce::File& fileToSelect, bool chosen)
{
    if (folder.getFullPathName().isEmpty() || refusesFolder (folder) || ! folder.isDirectory())
        return;

    const auto path = folder.getFullPathName();

    if (chosen)
        sampleBrowser.setProperty (settingsKey (kitsMode), path);

    (kitsMode ? kitsFolder : samplesFolder) = path;

    folderCombo.setText (path, juce::dontSendNotification);
    fileList.clearRows();
    fileList.currentIndex = -1;

    ++pendingScans;
    scanPool.addJob (new ScanJob (*this, folder, fileToSelect, wildcard(), ++latestScan), true);
}

void KivFileNavigation::refresh()
{
    const juce::File folder (getCurrentFolder());

    if (getCurrentFolder().isNotEmpty() && folder.exists())
        showDirectory (folder, {}, false);
}

// The newest scan result becomes the rows, filtered by the search text as it is now.
void KivFileNavigation::handleAsyncUpdate()
{
    const auto searchText = searchBox.getText();
    const auto tokens = KivFolderListing::searchTokens (searchText);
    const juce::ScopedLock sl (fileList.lock);

    fileList.clearRows();
    int y = 0;

    for (int j = 0; j < fileList.pendingResult.size(); ++j)
    {
        const auto& entry = fileList.pendingResult.getReference (j);

        if (! KivFolderListing::isListed (entry, searchText, tokens))
            continue;

        auto* row = fileList.rows.add (new KivFileListEntryComponent (entry, fileList, j));
        row->setBounds (0, y, fileList.getWidth(), KivFileListEntryComponent::rowHeight);
        fileList.addAndMakeVisible (row);
        y += KivFileListEntryComponent::rowHeight;
    }

    fileList.setSize (fileList.getWidth(), y);
    fileList.currentIndex = fileList.rows.isEmpty() ? -1 : 0;

    if (fileList.pendingSelection != juce::File())
    {
        for (int i = 0; i < fileList.rows.size(); ++i)
        {
            if (fileList.rows[i]->file == fileList.pendingSelection)
            {
                fileList.selectRow (i);
                break;
            }
        }
    }
}

//==============================================================================
void KivFileNavigation::selectDirectory (juce::File folder)
{
    changeDirectory (folder, {});
}

void KivFileNavigation::goToParentDirectory()
{
    const auto parent = juce::File (getCurrentFolder()).getParentDirectory();

    if (parent.getFullPathName().isNotEmpty() && parent.exists())
        changeDirectory (parent, {});
}

void KivFileNavigation::addFavorite (juce::File folder)
{
    if (refusesFolder (folder))
        return;

    // A random light colour; the bounded helper keeps the C library's range out of it.
    const auto random = juce::Colour ((juce::uint32) KivBoundedRandom::next15Bit() | 0xff999999u);
    addFavoriteComponent (folder.getFullPathName(), random.withSaturation (0.4f).withBrightness (0.7f).getARGB());
    resized();
}

void KivFileNavigation::loadFile (juce::File file)       { loadTarget.loadFile (file); }
void KivFileNavigation::fileSelected (juce::File file)   { loadTarget.fileSelected (file); }
void KivFileNavigation::togglePreview()                  { loadTarget.togglePreview(); }
void KivFileNavigation::restartPreview()                 { loadTarget.restartPreview(); }

void KivFileNavigation::openFavorite (juce::File folder)
{
    changeDirectory (folder, {});
}

void KivFileNavigation::removeFavorite (juce::File folder)
{
    auto& favorites = getFavorites();

    for (auto* button : favorites)
    {
        if (juce::File (button->path) == folder)
        {
            removeChildComponent (button);
            favorites.removeObject (button);
            break;
        }
    }

    saveFavorites();
    resized();
}

void KivFileNavigation::editFavoriteColour (juce::File folder)
{
    changeDirectory (folder, {});
    colourDialog.setBounds (0, searchBox.getBottom(), getWidth(), getWidth());
    addAndMakeVisible (colourDialog);

    // Chosen in the favourite's menu, it comes up while the menu's window holds the window
    // system's focus or has just gone with it: the dialog takes the keyboard back from there.
    KivEditorKeyboard::takeFor (colourDialog);
}

void KivFileNavigation::colourChanged (juce::uint32 argb)
{
    for (auto* button : getFavorites())
    {
        if (juce::File (button->path) == juce::File (getCurrentFolder()))
        {
            button->colour = argb;
            button->repaint();
            saveFavorites();
        }
    }

    repaint();
}

//==============================================================================
void KivFileNavigation::setKitsMode (bool kits)
{
    kitsMode = kits;
    searchBox.setText ({}, false);
    loadFavorites();
    showDirectory (juce::File (getCurrentFolder()), {}, false);
    resized();
}

void KivFileNavigation::loadFavorites()
{
    auto& favorites = getFavorites();

    for (auto* button : favorites)
        removeChildComponent (button);

    favorites.clear();
    absentFavorites().clear();

    const auto lines = kitsMode ? sampleBrowser.loadKitFavourites() : sampleBrowser.loadSampleFavourites();

    for (const auto& line : lines)
    {
        const auto entry = KivFavoriteLine::parse (line);

        if (entry.path.isEmpty())
            continue;

        if (! juce::File::isAbsolutePath (entry.path) || ! juce::File (entry.path).exists())
        {
            absentFavorites().addIfNotAlreadyThere (line);
            continue;
        }

        addFavoriteComponent (entry.path, entry.colour);
    }

    resized();
}

void KivFileNavigation::addFavoriteComponent (const juce::String& folder, juce::uint32 colour)
{
    auto& favorites = getFavorites();

    for (auto* button : favorites)
    {
        if (button->path == folder)
        {
            saveFavorites();
            return;
        }
    }

    auto* button = favorites.add (new FavoriteDirectoryComponent (folder, *this));

    if (colour != 0)
        button->colour = colour;

    saveFavorites();
}

void KivFileNavigation::saveFavorites()
{
    juce::StringArray lines;

    for (auto* button : getFavorites())
        lines.add (KivFavoriteLine::format (button->colour, button->path));

    lines.addArray (absentFavorites());

    if (kitsMode)
        sampleBrowser.saveKitFavourites (lines);
    else
        sampleBrowser.saveSampleFavourites (lines);
}

//==============================================================================
void KivFileNavigation::comboBoxChanged (juce::ComboBox*)
{
    const auto index = folderCombo.getSelectedId() - 1;

    if (juce::isPositiveAndBelow (index, rootPaths.size()))
        changeDirectory (rootPaths[index], {});
}

void KivFileNavigation::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    for (auto* favorites : { &kitFavorites, &sampleFavorites })
        for (auto* button : *favorites)
            removeChildComponent (button);

    int x = 1, y = 1;

    for (auto* button : getFavorites())
    {
        const auto bw = button->getWidth();

        if (x + bw - 1 > w)
        {
            x = 1;
            y += 21;
        }

        button->setBounds (x, y, bw, 20);
        addAndMakeVisible (button);
        x += bw + 1;
    }

    const auto t = getFavorites().isEmpty() ? 27 : y + 26;

    folderCombo.setBounds (2, t, w - 4, 26);
    upButton.setBounds (2, t + 30, 26, 26);
    refreshButton.setBounds (30, t + 30, 26, 26);
    searchBox.setBounds (58, t + 30, w - 60, 26);
    fileList.setBounds (2, t + 64, w - 2, fileList.getHeight());
    viewport.setBounds (2, t + 64, w - 2, h - t - 72 - (kitsMode ? 0 : 40));
}
