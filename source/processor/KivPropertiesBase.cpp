#include "processor/KivPropertiesBase.h"

#include "model/KivScrambleKey.h"
#include "processor/samples/KivFolderAccess.h"

namespace
{
    const juce::String presetsFolderName { "presets" };
    const juce::String presetsDirectoryFirstRunDefault { "enter presets directory path here!" };
    const juce::String favouritesLineEnd { "\r\n" };
    const juce::String valueTag { "VALUE" };

    /*  A stored folder counts as absolute in this platform's form and in the Windows
        forms (a leading backslash, or a drive letter and a colon): such a value is the
        user's own entry and is kept, even when it cannot be used here. */
    bool isStoredPathAbsolute (const juce::String& path)
    {
        return juce::File::isAbsolutePath (path)
            || path.startsWithChar ('\\')
            || (path.length() >= 2 && path[1] == ':');
    }

    /*  juce::File::hasWriteAccess answers yes for root whatever the folder, and a
        read-only mount or a virtual file system refuses writes anyway: only creating a
        file tells whether presets can be saved there. */
    juce::String withTrailingSeparator (const juce::File& folder)
    {
        return folder.getFullPathName() + juce::File::getSeparatorString();
    }

    /*  A settings file cut short (a crash or a full disk while another instance wrote
        it) fails the parse as a whole; every complete VALUE element before the damage is
        still the user's setting and is kept rather than silently reset. */
    void readIntactValues (const juce::File& file, juce::PropertySet& settings)
    {
        const auto text = file.loadFileAsString();
        const auto openTag = "<" + valueTag;

        for (int start = text.indexOf (openTag); start >= 0; start = text.indexOf (start + 1, openTag))
        {
            std::unique_ptr<juce::XmlElement> element;

            for (const auto* closing : { "/>", "</VALUE>" })
            {
                const int end = text.indexOf (start, closing);

                if (end >= 0)
                    element = juce::parseXML (text.substring (start, end + (int) strlen (closing)));

                if (element != nullptr)
                    break;
            }

            if (element == nullptr || ! element->hasTagName (valueTag))
                continue;

            const auto name = element->getStringAttribute ("name");

            if (name.isEmpty())
                continue;

            const auto* child = element->getFirstChildElement();
            settings.getAllProperties().set (name, child != nullptr
                                                       ? child->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                                       : element->getStringAttribute ("val"));
        }
    }
}

KivPropertiesBase::KivPropertiesBase (const juce::File& moduleFolderToUse)
    : moduleFolder (moduleFolderToUse)
{
    // The file is named here rather than by the options, whose Linux default is not
    // the configuration folder. Several instances share it without an inter-process
    // lock: each saves its whole copy, and the last one wins.
    juce::PropertiesFile::Options options;
    options.applicationName = productName;
    options.ignoreCaseOfKeyNames = true;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;

    const auto file = getSettingsFile();
    userSettings = std::make_unique<juce::PropertiesFile> (file, options);

    if (! userSettings->isValidFile() && file.existsAsFile())
        readIntactValues (file, *userSettings);

    replacePresetsDirectoryUnlessAbsolute();
}

KivPropertiesBase::~KivPropertiesBase() = default;

void KivPropertiesBase::replacePresetsDirectoryUnlessAbsolute()
{
    if (! isStoredPathAbsolute (getValue (specialPresetsDirectoryKey, presetsDirectoryFirstRunDefault)))
        setValue (specialPresetsDirectoryKey, presetsDirectoryPlaceholder);
}

juce::File KivPropertiesBase::getSettingsFile()
{
    // Relative values are invalid by the XDG rules and are ignored like an unset one.
    const auto configHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    const auto base = configHome.startsWithChar ('/') ? juce::File (configHome)
                                                      : juce::File ("~/.config");

    return base.getChildFile (companyFolderName).getChildFile (productName + ".xml");
}

juce::File KivPropertiesBase::findModuleFolder()
{
    return moduleFolderFor (juce::File::getSpecialLocation (juce::File::currentExecutableFile));
}

juce::File KivPropertiesBase::moduleFolderFor (const juce::File& moduleFile)
{
    for (auto folder = moduleFile.getParentDirectory();
         folder != folder.getParentDirectory();
         folder = folder.getParentDirectory())
    {
        if (folder.hasFileExtension (".vst3"))
            return folder.getParentDirectory();
    }

    return moduleFile.getParentDirectory();
}

void KivPropertiesBase::setValue (const juce::String& key, const juce::String& value)
{
    userSettings->setValue (key, value);

    const juce::ScopedLock lock (userSettings->getLock());
    userSettings->saveIfNeeded();
}

juce::String KivPropertiesBase::getValue (const juce::String& key, const juce::String& defaultValue) const
{
    return userSettings->getValue (key, defaultValue);
}

juce::String KivPropertiesBase::getProperty (const juce::String& key) const
{
    if (key == KivConstants::SettingsKey::octave)
        return getValue (key, "2");

    if (key == KivConstants::SettingsKey::sampleDirectory)
        return getValue (key, juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName());

    return getValue (key, {});
}

juce::String KivPropertiesBase::getPresetsDirectory()
{
    const auto besideModule = moduleFolder.getChildFile (productName).getChildFile (presetsFolderName);

    if (besideModule.isDirectory())
        return withTrailingSeparator (besideModule);

    const auto special = getValue (specialPresetsDirectoryKey, {});

    // Only this platform's absolute form can name a folder here; juce::File must not be
    // built from anything else.
    if (juce::File::isAbsolutePath (special) && canCreateFilesIn (juce::File (special)))
        return withTrailingSeparator (juce::File (special));

    const auto fallback = getSettingsFolderFile().getChildFile (presetsFolderName);
    fallback.createDirectory();
    return withTrailingSeparator (fallback);
}

juce::String KivPropertiesBase::getDefaultPresetFile()
{
    const juce::File presetsFolder (getPresetsDirectory());
    const auto found = presetsFolder.findChildFiles (juce::File::findFiles, true, "default." + presetExtension);

    return found.isEmpty() ? juce::String() : found.getFirst().getFullPathName();
}

juce::File KivPropertiesBase::getSettingsFolderFile() const
{
    return userSettings->getFile().getParentDirectory().getChildFile (productName);
}

juce::String KivPropertiesBase::getSettingsFolder()
{
    const auto folder = getSettingsFolderFile();
    folder.createDirectory();
    return folder.getFullPathName();
}

juce::StringArray KivPropertiesBase::loadFavourites (const juce::String& fileName)
{
    const auto file = juce::File (getSettingsFolder()).getChildFile (fileName);

    if (! file.existsAsFile())
        return {};

    // Every CR and every LF ends an entry; the empty pieces between a CR LF pair and
    // after a final line end are no entries and would otherwise multiply on each save.
    auto entries = juce::StringArray::fromTokens (file.loadFileAsString(), "\r\n", {});
    entries.removeEmptyStrings (false);
    return entries;
}

void KivPropertiesBase::saveFavourites (const juce::StringArray& entries, const juce::String& fileName)
{
    const auto file = juce::File (getSettingsFolder()).getChildFile (fileName);

    // Written beside the old file first, so a failed write never leaves half a list.
    // No line-end conversion: the text already holds the CR LF separators it must.
    const juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);
    bool written = false;

    {
        juce::FileOutputStream out (temporary.getFile());
        written = out.openedOk()
               && out.writeText (entries.joinIntoString (favouritesLineEnd), false, false, nullptr);
        out.flush();
        written = written && out.getStatus().wasOk();
    }

    if (written)
        temporary.overwriteTargetFileWithTemporary();
}

juce::MemoryBlock KivPropertiesBase::getScrambledSampleKey() const
{
    return KivScrambleKey::parseHex (getValue (scrambledSampleKeySetting, KivScrambleKey::defaultHex));
}
