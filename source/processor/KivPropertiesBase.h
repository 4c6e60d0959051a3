#pragma once

#include "model/KivConstants.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <utility>
#include <vector>

/*  The user settings that outlive a project, shared through one file by every
    instance of the plug-in and by all of its modules:
        $XDG_CONFIG_HOME (else ~/.config) / KivoraSoundworks / KIV-Beat.xml
    Beside it, the settings folder KIV-Beat/ holds the favourites files and the
    default user presets folder.

    A settings folder or module folder whose name is not UTF-8 is done without (KivSystemFolders):
    the settings then live in memory only, with no settings folder, favourites or user presets
    folder, and takeProblems tells once which folders cannot be used.

    Each instance keeps its own copy of the file in memory; setValue writes the whole
    file at once, so the last instance to save wins. Changes made on getUserSettings()
    without a save are written 3 s later or when the store is destroyed.

    Message thread only. The properties file's own lock guards its saves; the store
    adds no lock of its own. */
class KivPropertiesBase
{
public:
    /** moduleFolder: the folder that holds the installed plug-in module (for the VST3,
        the folder of its bundle). A KIV-Beat/presets folder there wins over every other
        presets folder. */
    explicit KivPropertiesBase (const juce::File& moduleFolder = findModuleFolder());
    virtual ~KivPropertiesBase();

    /** The presets folder with a trailing separator, first match wins:
        KIV-Beat/presets beside the module when it exists; the "specialPresetsDirectory"
        setting when it names an existing folder that can be written to; else
        KIV-Beat/presets in the settings folder, created when missing; empty when there is
        no settings folder. */
    virtual juce::String getPresetsDirectory();

    /** Stores the value and saves the settings file at once. */
    virtual void setValue (const juce::String& key, const juce::String& value);

    /** The stored value (keys compared without case), else defaultValue. */
    virtual juce::String getValue (const juce::String& key, const juce::String& defaultValue) const;

    /** getValue with a default chosen by the exact key: "octave" gives "2",
        "sampledirectory" the user's home folder, every other key the empty text. */
    juce::String getProperty (const juce::String& key) const;

    /** The first file named "default.kivbeat" under the presets folder, searched
        recursively; empty when there is none. */
    juce::String getDefaultPresetFile();

    /** The KIV-Beat folder beside the settings file (no trailing separator), created
        when missing; empty when the settings have no file. */
    juce::String getSettingsFolder();

    /** Whether the settings have a file, and with it a settings folder (nothing is created). */
    bool hasSettingsFolder() const { return getSettingsFolderFile() != juce::File(); }

    /** The entries of a favourites file of the settings folder, one per line. Lines may
        end in CR, LF or CR LF; empty lines are dropped. A missing file gives none. */
    juce::StringArray loadFavourites (const juce::String& fileName);

    /** Replaces a favourites file of the settings folder with the entries joined by
        CR LF (UTF-8, no byte-order mark, no line end after the last entry). */
    void saveFavourites (const juce::StringArray& entries, const juce::String& fileName);

    /** Problems met while reading the settings file (at construction: the folders that cannot
        be used for their names among them) and favourites files,
        each a title and a text for the user; the list is then empty. */
    std::vector<std::pair<juce::String, juce::String>> takeProblems();

    /** Largest settings file read; a larger one is moved aside like a damaged one. */
    static constexpr juce::int64 maxSettingsFileBytes = (juce::int64) 16 * 1024 * 1024;

    /** Largest favourites file read. */
    static constexpr juce::int64 maxFavouritesFileBytes = (juce::int64) 16 * 1024 * 1024;

    static inline const juce::String settingsDamagedTitle { "KIV-Beat: Settings file damaged" };
    static inline const juce::String favouritesDamagedTitle { "KIV-Beat: Favourites file damaged" };

    /** The key of scrambled sample files, from the hex text of its setting. Empty when
        the setting is absent or is not 1 to 72 bytes of hex digits (white space is
        ignored). */
    juce::MemoryBlock getScrambledSampleKey() const;

    /** The settings file itself, for callers that set a value and then save under its
        lock themselves (the editor's scale). */
    juce::PropertiesFile& getUserSettings() noexcept { return *userSettings; }

    static juce::File getSettingsFile();

    /** The folder of the module that holds this code; for a module inside a VST3
        bundle, the folder of the bundle. */
    static juce::File findModuleFolder();
    static juce::File moduleFolderFor (const juce::File& moduleFile);

    static inline const juce::String scaleKey { "scale" };
    /** The editor window's width over its logical width, kept beside "scale" only when a host set
        a width that "scale" does not give back (older versions ignore it). */
    static inline const juce::String widthScaleKey { "widthscale" };
    static inline const juce::String specialPresetsDirectoryKey { "specialPresetsDirectory" };
    static inline const juce::String scrambledSampleKeySetting { "scrambledsamplekey" };
    static inline const juce::String productName { "KIV-Beat" };
    static inline const juce::String companyFolderName { "KivoraSoundworks" };
    static inline const juce::String& presetExtension = KivConstants::FilePattern::presetExtension;
    static constexpr float defaultScale = 0.8f;

    /** What "specialPresetsDirectory" holds until the user enters an absolute path. */
    static inline const juce::String presetsDirectoryPlaceholder {
        "enter presets directory path here (needs write permissions)!" };

private:
    juce::File getSettingsFolderFile() const;
    void replacePresetsDirectoryUnlessAbsolute();
    void openSettingsFile (const juce::File& file, const juce::PropertiesFile::Options& options);

    std::vector<std::pair<juce::String, juce::String>> problems;

    const juce::File moduleFolder;
    std::unique_ptr<juce::PropertiesFile> userSettings;

    JUCE_DECLARE_NON_COPYABLE (KivPropertiesBase)
};
