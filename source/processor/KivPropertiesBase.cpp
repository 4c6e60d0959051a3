#include "processor/KivPropertiesBase.h"

#include "model/KivFileNameBytes.h"
#include "model/KivFileNameText.h"
#include "model/KivScrambleKey.h"
#include "model/KivSystemFolders.h"
#include "model/KivUtf8.h"
#include "processor/samples/KivFolderAccess.h"
#include "processor/KivOutsideFile.h"
#include "processor/KivOutsideXml.h"

#include <string>
#include <string_view>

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
        still the user's setting and is kept rather than silently reset. Each VALUE element
        is looked for only up to the next one's start, so the work stays linear in the
        file however the damage looks. Returns the number of settings kept. */
    int readIntactValues (const juce::String& text, juce::PropertySet& settings)
    {
        const auto utf8 = text.toStdString();
        const std::string_view all (utf8);
        const std::string openTag = "<" + valueTag.toStdString();
        int kept = 0;

        for (auto start = all.find (openTag); start != std::string_view::npos;)
        {
            const auto next = all.find (openTag, start + 1);
            const auto piece = all.substr (start, (next == std::string_view::npos ? all.size() : next) - start);
            start = next;

            std::unique_ptr<juce::XmlElement> element;

            for (const std::string_view closing : { "/>", "</VALUE>" })
            {
                const auto end = piece.find (closing);

                if (end != std::string_view::npos)
                    element = KivOutsideXml::parse (piece.data(), end + closing.size()).root;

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
            ++kept;
        }

        return kept;
    }
}

KivPropertiesBase::KivPropertiesBase (const juce::File& moduleFolderToUse)
    : moduleFolder (KivSystemFolders::usable (moduleFolderToUse))
{
    // The file is named here rather than by the options, whose Linux default is not
    // the configuration folder. Several instances share it without an inter-process
    // lock: each saves its whole copy, and the last one wins.
    juce::PropertiesFile::Options options;
    options.applicationName = productName;
    options.ignoreCaseOfKeyNames = true;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;

    // A settings folder whose name is not UTF-8 is done without: JUCE's file calls would read and
    // write the folder of the escapes' own spelling. The settings then live in memory only.
    const auto settingsFile = getSettingsFile();
    juce::StringArray unusableFolders;

    if (KivSystemFolders::usable (settingsFile) == juce::File())
    {
        auto unsaved = options;
        unsaved.doNotSave = true;
        userSettings = std::make_unique<juce::PropertiesFile> (juce::File(), unsaved);
        unusableFolders.add (KivSystemFolders::refusal (settingsFile.getParentDirectory(),
                                                        "Settings, favourites and user presets are not saved."));
    }
    else
    {
        openSettingsFile (settingsFile, options);
    }

    if (moduleFolder == juce::File() && moduleFolderToUse != juce::File())
        unusableFolders.add (KivSystemFolders::refusal (moduleFolderToUse, "The presets beside the plug-in are not used."));

    unusableFolders.addArray (KivSystemFolders::refusals());

    if (! unusableFolders.isEmpty())
        problems.emplace_back (KivFileNameText::systemFolderRefusedTitle, unusableFolders.joinIntoString ("\n\n"));

    replacePresetsDirectoryUnlessAbsolute();
}

/*  JUCE's settings file reads its file itself, from the file object: a FIFO there would block,
    a device never end, a DTD open other files, deep nesting overflow the stack. So the file is
    read and checked here first. One that cannot be read safely is moved aside (kept for the user
    under a new name, never deleted) before JUCE sees the place; what can be salvaged from its
    text is kept. A folder in its place is left alone: JUCE reads nothing from it. */
void KivPropertiesBase::openSettingsFile (const juce::File& file, const juce::PropertiesFile::Options& options)
{
    juce::String problem, salvageText;
    bool moveAside = false;

    if (file.exists() && ! file.isDirectory())
    {
        juce::MemoryBlock bytes;
        const auto readResult = KivOutsideFile::read (file, bytes, maxSettingsFileBytes);
        const auto* data = static_cast<const char*> (bytes.getData());

        if (readResult.failed())
        {
            problem = readResult.getErrorMessage();
            moveAside = true;
        }
        else if (! KivUtf8::isValid (data, bytes.getSize()))
        {
            problem = "it is not valid UTF-8 text";
            moveAside = true;
            salvageText = KivUtf8::toStringReplacingInvalid (data, bytes.getSize());
        }
        else if (const auto structure = KivOutsideXml::checkStructure (data, bytes.getSize()); structure.isNotEmpty())
        {
            problem = structure;
            moveAside = true;
            salvageText = KivUtf8::toString (data, bytes.getSize()).value_or (juce::String());
        }
        else
        {
            salvageText = KivUtf8::toString (data, bytes.getSize()).value_or (juce::String());
        }
    }

    juce::File keptAs;

    if (moveAside)
    {
        keptAs = file.getSiblingFile (file.getFileName() + ".damaged").getNonexistentSibling (false);

        if (! file.moveFileTo (keptAs))
        {
            // Neither readable nor movable: the store works on an empty list and writes nothing.
            auto unsaved = options;
            unsaved.doNotSave = true;
            userSettings = std::make_unique<juce::PropertiesFile> (juce::File(), unsaved);
            problems.emplace_back (settingsDamagedTitle, "The settings file \"" + file.getFullPathName() + "\" cannot be read ("
                                                            + problem + ") nor moved aside. Settings will not be saved this time.");
            return;
        }
    }

    userSettings = std::make_unique<juce::PropertiesFile> (file, options);

    if (! moveAside && (userSettings->isValidFile() || ! file.existsAsFile()))
        return;

    const auto kept = readIntactValues (salvageText, *userSettings);

    if (moveAside)
    {
        userSettings->setNeedsToBeSaved (true);
        problems.emplace_back (settingsDamagedTitle, "The settings file \"" + file.getFullPathName() + "\" cannot be read ("
                                                        + problem + "). It was kept as \"" + keptAs.getFileName() + "\"; "
                                                        + juce::String (kept) + " settings were recovered from it.");
    }
    else
    {
        problems.emplace_back (settingsDamagedTitle, "The settings file \"" + file.getFullPathName() + "\" is damaged; "
                                                        + juce::String (kept) + " settings were recovered from it.");
    }
}

std::vector<std::pair<juce::String, juce::String>> KivPropertiesBase::takeProblems()
{
    return std::exchange (problems, {});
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
        return getValue (key, KivSystemFolders::special (juce::File::userHomeDirectory).getFullPathName());

    return getValue (key, {});
}

juce::String KivPropertiesBase::getPresetsDirectory()
{
    const auto besideModule = moduleFolder.getChildFile (productName).getChildFile (presetsFolderName);

    if (moduleFolder != juce::File() && besideModule.isDirectory())
        return withTrailingSeparator (besideModule);

    const auto special = getValue (specialPresetsDirectoryKey, {});

    // Only this platform's absolute form can name a folder here; juce::File must not be
    // built from anything else.
    if (juce::File::isAbsolutePath (special) && canCreateFilesIn (juce::File (special)))
        return withTrailingSeparator (juce::File (special));

    const auto settingsFolder = getSettingsFolderFile();

    if (settingsFolder == juce::File())
        return {};

    const auto fallback = settingsFolder.getChildFile (presetsFolderName);
    fallback.createDirectory();
    return withTrailingSeparator (fallback);
}

juce::String KivPropertiesBase::getDefaultPresetFile()
{
    const auto presetsPath = getPresetsDirectory();

    if (! juce::File::isAbsolutePath (presetsPath))
        return {};

    const juce::File presetsFolder (presetsPath);
    const auto found = presetsFolder.findChildFiles (juce::File::findFiles, true, "default." + presetExtension);

    return found.isEmpty() ? juce::String() : found.getFirst().getFullPathName();
}

juce::File KivPropertiesBase::getSettingsFolderFile() const
{
    // A store without a file (its folder cannot be used, or its file could neither be read nor
    // moved aside) has no settings folder either: the child of an empty File is a root folder.
    const auto file = userSettings->getFile();
    return file == juce::File() ? juce::File() : file.getParentDirectory().getChildFile (productName);
}

juce::String KivPropertiesBase::getSettingsFolder()
{
    const auto folder = getSettingsFolderFile();

    if (folder == juce::File())
        return {};

    folder.createDirectory();
    return folder.getFullPathName();
}

juce::StringArray KivPropertiesBase::loadFavourites (const juce::String& fileName)
{
    const auto folder = getSettingsFolder();

    if (folder.isEmpty())
        return {};

    const auto file = juce::File (folder).getChildFile (fileName);

    if (! file.existsAsFile())
        return {};

    juce::MemoryBlock bytes;

    if (const auto readResult = KivOutsideFile::read (file, bytes, maxFavouritesFileBytes); readResult.failed())
    {
        problems.emplace_back (favouritesDamagedTitle, readResult.getErrorMessage() + ".");
        return {};
    }

    // Damaged bytes are replaced rather than the whole list refused: every entry before and
    // after them is still the user's.
    const auto* data = static_cast<const char*> (bytes.getData());

    if (! KivUtf8::isValid (data, bytes.getSize()))
        problems.emplace_back (favouritesDamagedTitle, "The favourites file \"" + file.getFullPathName()
                                                          + "\" holds bytes that are not valid UTF-8 text; they were replaced.");

    // Every CR and every LF ends an entry; the empty pieces between a CR LF pair and
    // after a final line end are no entries and would otherwise multiply on each save.
    auto entries = juce::StringArray::fromTokens (KivUtf8::toStringReplacingInvalid (data, bytes.getSize()), "\r\n", {});
    entries.removeEmptyStrings (false);
    return entries;
}

void KivPropertiesBase::saveFavourites (const juce::StringArray& entries, const juce::String& fileName)
{
    const auto folder = getSettingsFolder();

    if (folder.isEmpty())
        return;

    const auto file = juce::File (folder).getChildFile (fileName);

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
