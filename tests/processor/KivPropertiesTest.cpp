/*
 * Tests for the settings store: where its settings file lives, which stored values survive a
 * restart, how the presets folder is chosen, how favourites files are written and read, and how
 * damaged files, unwritable places and folder names that are not UTF-8 are handled. Every test
 * builds stores through makeStore, and each store reads the settings file when it is constructed.
 * A restart is therefore a second store made after the first has written, which is also how values
 * are shown to be saved at once. The presets folder is taken from beside the module first, then
 * from a writable special folder, and otherwise from a "presets" folder inside the settings
 * folder.
 */
#include "model/KivFileNameBytes.h"
#include "model/KivFileNameText.h"
#include "model/KivScrambleKey.h"
#include "processor/KivProperties.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

namespace
{
    // The exact text the store writes for specialPresetsDirectory when no usable value is stored.
    // The tests compare whole strings, so this must match the store's text character for
    // character.
    const juce::String placeholder = "enter presets directory path here (needs write permissions)!";

    // getPresetsDirectory returns the folder with a trailing '/', so expected values are built the
    // same way, e.g. home/mypresets becomes ".../mypresets/".
    juce::String withSeparator (const juce::File& folder)
    {
        return folder.getFullPathName() + "/";
    }

    // Reads the raw bytes with no text decoding, so line ends and the absence of a byte-order mark
    // are checked exactly.
    std::string fileBytes (const juce::File& file)
    {
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        return { static_cast<const char*> (data.getData()), data.getSize() };
    }

    /*  Each test starts with a fresh HOME and XDG_CONFIG_HOME (see the test main), so
        the settings file does not exist yet. The module folder is a folder of the test's
        own, so that the presets folder beside the module is under the test's control. */
    class KivPropertiesTest : public ::testing::Test
    {
    protected:
        juce::File home { juce::File::getSpecialLocation (juce::File::userHomeDirectory) };
        juce::File moduleFolder { home.getChildFile ("plugins") };
        // The expected places when XDG_CONFIG_HOME points at home/.config, as the test main sets
        // it up; SettingsFileLivesInTheConfigurationFolder compares getSettingsFile with
        // settingsFile.
        juce::File settingsFile { home.getChildFile (".config/KivoraSoundworks/KIV-Beat.xml") };
        juce::File settingsFolder { home.getChildFile (".config/KivoraSoundworks/KIV-Beat") };

        void SetUp() override
        {
            // Created so that a test can put a KIV-Beat/presets folder beside the module before
            // the store looks for one.
            ASSERT_TRUE (moduleFolder.createDirectory());
        }

        // Each call constructs a new store that reads the settings file afresh.
        std::unique_ptr<KivProperties> makeStore() const
        {
            return std::make_unique<KivProperties> (moduleFolder);
        }

        void writeSettingsFile (const juce::String& text) const
        {
            // The fresh HOME has no .config yet, so the parent folder is made first; the text is
            // written as given, so damaged XML can be planted before a store reads it.
            ASSERT_TRUE (settingsFile.getParentDirectory().createDirectory());
            ASSERT_TRUE (settingsFile.replaceWithText (text));
        }
    };

    // Sets a variable for one block, then writes back the value read at construction.
    // getSettingsFile sees the change on each call, so one case does not leak into the next.
    class ScopedEnvironmentVariable
    {
    public:
        ScopedEnvironmentVariable (const char* nameToUse, const juce::String& value)
            : name (nameToUse), oldValue (juce::SystemStats::getEnvironmentVariable (nameToUse, {}))
        {
            // The last argument 1 replaces any existing value; an empty juce::String sets the
            // variable to empty text rather than removing it.
            setenv (name, value.toRawUTF8(), 1);
        }

        ~ScopedEnvironmentVariable()
        {
            setenv (name, oldValue.toRawUTF8(), 1);
        }

    private:
        const char* name;
        juce::String oldValue;
    };
}

TEST_F (KivPropertiesTest, SettingsFileLivesInTheConfigurationFolder)
{
    // An empty or relative XDG_CONFIG_HOME is ignored and the file stays under home/.config; only
    // an absolute value moves it.
    EXPECT_EQ (KivPropertiesBase::getSettingsFile(), settingsFile);

    {
        ScopedEnvironmentVariable unset ("XDG_CONFIG_HOME", {});
        EXPECT_EQ (KivPropertiesBase::getSettingsFile(), settingsFile);
    }
    {
        ScopedEnvironmentVariable relative ("XDG_CONFIG_HOME", "relative/config");
        EXPECT_EQ (KivPropertiesBase::getSettingsFile(), settingsFile);
    }
    {
        ScopedEnvironmentVariable elsewhere ("XDG_CONFIG_HOME", home.getChildFile ("other").getFullPathName());
        EXPECT_EQ (KivPropertiesBase::getSettingsFile(), home.getChildFile ("other/KivoraSoundworks/KIV-Beat.xml"));
    }
}

TEST_F (KivPropertiesTest, FirstConstructionWritesThePresetsFolderPlaceholder)
{
    // The store is destroyed at once, so the file found below was written during construction.
    makeStore();

    ASSERT_TRUE (settingsFile.existsAsFile());
    const auto xml = juce::parseXML (settingsFile);
    ASSERT_NE (xml, nullptr);

    // The file is in the PropertiesFile XML form: VALUE elements with "name" and "val" attributes.
    auto* value = xml->getChildByAttribute ("name", "specialPresetsDirectory");
    ASSERT_NE (value, nullptr);
    EXPECT_EQ (value->getStringAttribute ("val"), placeholder);
}

struct PresetsDirectoryValueCase
{
    const char* stored;
    bool kept;
};

TEST_F (KivPropertiesTest, OnlyAnAbsolutePresetsFolderValueSurvivesARestart)
{
    // Absolute POSIX, "~", drive-letter and UNC forms are kept across a restart. Relative, empty
    // and near-placeholder text are replaced by the placeholder.
    const PresetsDirectoryValueCase cases[] {
        { "/srv/presets", true },
        { "~/presets", true },
        { "C:\\Presets", true },
        { "\\\\server\\presets", true },
        { "relative/presets", false },
        { "", false },
        { "enter presets directory path here!", false },
    };

    for (const auto& c : cases)
    {
        // The temporary store writes its value and goes; the next store shows what construction
        // does with that stored value.
        makeStore()->setValue ("specialPresetsDirectory", c.stored);

        const auto restarted = makeStore();
        EXPECT_EQ (restarted->getValue ("specialPresetsDirectory", "absent"),
                   c.kept ? juce::String (c.stored) : placeholder) << c.stored;
    }
}

TEST_F (KivPropertiesTest, PropertyDefaultsAreChosenByTheExactKey)
{
    const auto store = makeStore();

    // Defaults are found only by the exact key: "octave" gives "2" but "Octave" gives "". Once a
    // value is stored, any casing finds it. An explicit default is returned for an unknown key.
    EXPECT_EQ (store->getProperty ("octave"), "2");
    EXPECT_EQ (store->getProperty ("sampledirectory"), home.getFullPathName());
    EXPECT_EQ (store->getProperty ("showbrowser"), "");
    EXPECT_EQ (store->getProperty ("Octave"), "");
    EXPECT_EQ (store->getValue ("BrowserScale", "99"), "99");

    store->setValue ("octave", "3");
    EXPECT_EQ (store->getProperty ("Octave"), "3");
    EXPECT_EQ (store->getProperty ("OCTAVE"), "3");
}

TEST_F (KivPropertiesTest, KeysCompareWithoutCaseAndValuesAreSavedAtOnce)
{
    const auto first = makeStore();
    first->setValue ("currentKitsPath", "/kits");
    // A key that differs only in case overwrites the first value rather than adding an entry. The
    // restarted store therefore holds two properties: this key and the placeholder written at
    // construction.
    first->setValue ("CURRENTKITSPATH", "/kits2");

    const auto second = makeStore();
    EXPECT_EQ (second->getValue ("currentkitspath", {}), "/kits2");
    EXPECT_EQ (second->getUserSettings().getAllProperties().size(), 2); // the key and the presets folder
}

TEST_F (KivPropertiesTest, ScaleDefaultIsHeldByTheStore)
{
    auto store = makeStore();
    // With nothing stored, the default the store holds is 0.8.
    EXPECT_FLOAT_EQ ((float) store->getUserSettings().getDoubleValue (KivPropertiesBase::scaleKey,
                                                                      KivPropertiesBase::defaultScale), 0.8f);
}

TEST_F (KivPropertiesTest, PresetsFolderBesideTheModuleWinsOverEverything)
{
    // Its presence wins even though a special folder is set and exists.
    const auto besideModule = moduleFolder.getChildFile ("KIV-Beat/presets");
    const auto special = home.getChildFile ("mypresets");
    ASSERT_TRUE (besideModule.createDirectory());
    ASSERT_TRUE (special.createDirectory());

    const auto store = makeStore();
    store->setValue ("specialPresetsDirectory", special.getFullPathName());

    EXPECT_EQ (store->getPresetsDirectory(), withSeparator (besideModule));
}

TEST_F (KivPropertiesTest, WritableSpecialPresetsFolderComesNext)
{
    const auto special = home.getChildFile ("mypresets");
    ASSERT_TRUE (special.createDirectory());

    const auto store = makeStore();
    // The trailing slash is not doubled in the result. The writability probe must be removed
    // afterwards: the second count includes hidden files, so a hidden probe file left behind fails
    // it.
    store->setValue ("specialPresetsDirectory", special.getFullPathName() + "/");

    EXPECT_EQ (store->getPresetsDirectory(), withSeparator (special));
    EXPECT_EQ (special.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 0);
    EXPECT_EQ (special.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0) << "the write probe is left behind";
}

TEST_F (KivPropertiesTest, UnusableSpecialPresetsFolderFallsBackToTheSettingsFolder)
{
    const auto regularFile = home.getChildFile ("afile.txt");
    ASSERT_TRUE (regularFile.replaceWithText ("x"));

    // Unusable values: the placeholder, a missing folder, a regular file, a path under a file, a
    // drive-letter path on this platform, and /proc, which exists but cannot take a new file.
    const juce::String unusable[] {
        placeholder,
        home.getChildFile ("missing").getFullPathName(),
        regularFile.getFullPathName(),
        regularFile.getChildFile ("presets").getFullPathName(), // can never exist
        "C:\\Presets",
        "/proc", // exists, but nobody can create a file there, not even root
    };

    const auto fallback = settingsFolder.getChildFile ("presets");

    for (const auto& value : unusable)
    {
        const auto store = makeStore();
        // Written into this store's own user settings and read by getPresetsDirectory on the same
        // store, with no restart.
        store->getUserSettings().setValue ("specialPresetsDirectory", value);

        EXPECT_EQ (store->getPresetsDirectory(), withSeparator (fallback)) << value;
        // The fallback folder is created on demand.
        EXPECT_TRUE (fallback.isDirectory());
    }
}

TEST_F (KivPropertiesTest, DefaultPresetFileIsFoundInSubfolders)
{
    const auto store = makeStore();
    // With no default preset anywhere, the result is an empty string.
    EXPECT_EQ (store->getDefaultPresetFile(), "");

    const auto presets = juce::File (store->getPresetsDirectory());
    // The search descends into subfolders and picks default.kivbeat; other.kivbeat at the top does
    // not match.
    const auto nested = presets.getChildFile ("bank/default.kivbeat");
    ASSERT_TRUE (nested.create().wasOk());
    ASSERT_TRUE (presets.getChildFile ("other.kivbeat").create().wasOk());

    EXPECT_EQ (store->getDefaultPresetFile(), nested.getFullPathName());
}

TEST_F (KivPropertiesTest, ModuleFolderOfAVst3IsBesideItsBundle)
{
    // For a VST3 the module folder is the one holding the .vst3 bundle, above Contents/<arch>. For
    // a plain file it is the file's parent, and a file at the root gives "/".
    EXPECT_EQ (KivPropertiesBase::moduleFolderFor (juce::File ("/home/u/.vst3/KIV-Beat.vst3/Contents/x86_64-linux/KIV-Beat.so")),
               juce::File ("/home/u/.vst3"));
    EXPECT_EQ (KivPropertiesBase::moduleFolderFor (juce::File ("/home/u/.clap/KIV-Beat.clap")),
               juce::File ("/home/u/.clap"));
    EXPECT_EQ (KivPropertiesBase::moduleFolderFor (juce::File ("/KIV-Beat.so")), juce::File ("/"));

    // The store the processor makes looks beside the running program (here: the tests).
    EXPECT_EQ (KivPropertiesBase::findModuleFolder(),
               juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory());
    // The default constructor looks beside the test executable, where the test expects no presets
    // folder; with no special folder set, the presets go to the settings folder.
    KivProperties storeOfTheRunningModule;
    EXPECT_EQ (storeOfTheRunningModule.getPresetsDirectory(), withSeparator (settingsFolder.getChildFile ("presets")));
}

TEST_F (KivPropertiesTest, FavouritesAreWrittenWithCrLfBetweenEntries)
{
    const auto store = makeStore();
    const auto file = juce::File (store->getSettingsFolder()).getChildFile (KivProperties::kitsFavouritesFileName);

    // Entries are joined with CR LF and have no line end after the last one.
    store->saveFavourites ({ "A", "B" }, KivProperties::kitsFavouritesFileName);
    EXPECT_EQ (fileBytes (file), "A\r\nB");

    // An empty list truncates the file to zero bytes but keeps it.
    store->saveFavourites ({}, KivProperties::kitsFavouritesFileName);
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.getSize(), 0);
    EXPECT_TRUE (store->loadFavourites (KivProperties::kitsFavouritesFileName).isEmpty());
}

TEST_F (KivPropertiesTest, FavouritesRoundTripWithoutGrowing)
{
    const auto store = makeStore();
    // A non-ASCII UTF-8 entry and a backslash path must come back unchanged.
    const juce::StringArray entries { "/music/drums|ff112233", juce::String (juce::CharPointer_UTF8 ("/m\xc3\xbcsic/snares|ffaabbcc")), "C:\\kits" };

    const auto file = settingsFolder.getChildFile (KivProperties::samplesFavouritesFileName);
    const auto expectedBytes = entries.joinIntoString ("\r\n").toStdString(); // UTF-8, no byte-order mark

    store->saveFavourites (entries, KivProperties::samplesFavouritesFileName);

    // Three save-load rounds must leave identical bytes, so neither loading nor saving adds a
    // byte-order mark, blank entries or a final line end.
    for (int round = 0; round < 3; ++round)
    {
        const auto loaded = store->loadFavourites (KivProperties::samplesFavouritesFileName);
        EXPECT_EQ (loaded, entries) << "round " << round;

        store->saveFavourites (loaded, KivProperties::samplesFavouritesFileName);
        EXPECT_EQ (fileBytes (file), expectedBytes) << "round " << round;
    }
}

struct FavouritesTextCase
{
    const char* text;
    const char* expected; // entries joined with '|'
};

TEST_F (KivPropertiesTest, FavouritesFileLineEndsOfAnyKindGiveNoBlankEntries)
{
    // CR LF, LF and CR alone all split entries. Blank lines and a final line end add no entry, and
    // a file of line ends only gives an empty list.
    const FavouritesTextCase cases[] {
        { "A\r\nB", "A|B" },
        { "A\nB\n", "A|B" },
        { "A\rB\r", "A|B" },
        { "A\r\n\r\n\r\nB\r\n", "A|B" },
        { "\r\n", "" },
        { "", "" },
        { "single", "single" },
    };

    const auto store = makeStore();
    const auto file = juce::File (store->getSettingsFolder()).getChildFile (KivProperties::kitsFavouritesFileName);

    for (const auto& c : cases)
    {
        // No Unicode conversion or header bytes are written, and the nullptr line ending leaves
        // the text's own line ends as they are.
        ASSERT_TRUE (file.replaceWithText (c.text, false, false, nullptr));
        EXPECT_EQ (store->loadFavourites (KivProperties::kitsFavouritesFileName).joinIntoString ("|"), c.expected)
            << juce::String (c.text).replace ("\r", "\\r").replace ("\n", "\\n");
    }
}

TEST_F (KivPropertiesTest, MissingOrDamagedFavouritesFileIsReadAsFarAsItGoes)
{
    const auto store = makeStore();
    // A missing file, and a folder carrying the file's name, both read as an empty list.
    EXPECT_TRUE (store->loadFavourites ("none.txt").isEmpty());

    const auto folder = juce::File (store->getSettingsFolder());
    ASSERT_TRUE (folder.getChildFile ("dir.txt").createDirectory());
    EXPECT_TRUE (store->loadFavourites ("dir.txt").isEmpty());

    // Bytes that are not valid UTF-8, including a zero byte, placed between line ends; the test
    // checks only that the first entry is "ok" and that no entry is empty.
    const unsigned char damaged[] { 'o', 'k', '\r', '\n', 0xff, 0xfe, 0xc3, '\n', 0x80, 'x', 0x00, 'y', '\r', '\n', 't' };
    ASSERT_TRUE (folder.getChildFile ("damaged.txt").replaceWithData (damaged, sizeof (damaged)));

    const auto entries = store->loadFavourites ("damaged.txt");
    ASSERT_FALSE (entries.isEmpty());
    EXPECT_EQ (entries[0], "ok");
    EXPECT_FALSE (entries.contains (""));
}

TEST_F (KivPropertiesTest, TruncatedSettingsFileKeepsItsIntactValues)
{
    // The file is cut inside the third VALUE. The first two values are kept, and sampledirectory
    // falls back to its home default.
    writeSettingsFile ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<PROPERTIES>\n"
                       "  <VALUE name=\"octave\" val=\"4\"/>\n"
                       "  <VALUE name=\"specialPresetsDirectory\" val=\"/srv/p\"/>\n"
                       "  <VALUE name=\"sampledirectory\" val=\"/samp");

    const auto store = makeStore();
    EXPECT_EQ (store->getProperty ("octave"), "4");
    EXPECT_EQ (store->getValue ("specialPresetsDirectory", {}), "/srv/p");
    EXPECT_EQ (store->getProperty ("sampledirectory"), home.getFullPathName());

    // This write saves the whole store, so after a restart octave is still there beside the new
    // key.
    store->setValue ("showbrowser", "0");
    const auto restarted = makeStore();
    EXPECT_EQ (restarted->getProperty ("octave"), "4");
    EXPECT_EQ (restarted->getProperty ("showbrowser"), "0");
}

TEST_F (KivPropertiesTest, DamagedSettingsFileIsReadAsFarAsItGoes)
{
    const char* const damagedTexts[] {
        "\x01\x02garbage<<>>",
        "<PROPERTIES><VALUE name=\"octave\" val=\"5\"></PROPERTIES>",
        "<PROPERTIES><VALUE val=\"no name\"/><VALUE name=\"\" val=\"x\"/><VALUE name=\"octave\" val=\"6\"/>",
        "<OTHER><VALUE name=\"octave\" val=\"7\"/></OTHER>",
        "<VALUE name=\"octave\" val=\"<<",
    };
    // Garbage, or a VALUE left unclosed inside PROPERTIES, gives the default 2. Nameless or
    // empty-named entries are skipped, and an unclosed root is still read, giving 6. A root with
    // another name is read too, giving 7. A cut inside an attribute gives 2.
    const char* const expectedOctave[] { "2", "2", "6", "7", "2" };

    for (size_t i = 0; i < std::size (damagedTexts); ++i)
    {
        writeSettingsFile (damagedTexts[i]);
        EXPECT_EQ (makeStore()->getProperty ("octave"), expectedOctave[i]) << damagedTexts[i];
    }
}

// A module or settings folder whose name is not UTF-8 (made by its bytes) is done without and told
// once. The UTF-8 of its escaped text names another folder, made here with presets in it, which
// must stay untouched: neither used nor written.
TEST_F (KivPropertiesTest, AModuleOrSettingsFolderWhoseNameIsNotUtf8IsDoneWithoutAndTold)
{
    namespace fs = std::filesystem;
    // A path whose last part is made from bytes that are not UTF-8. escaped is the text
    // KivFileNameBytes gives for it, and otherSpelling is that text's own UTF-8 bytes, which name
    // a different folder on disk.
    const auto bytes = home.getFullPathName().toStdString() + "/pl\xfcgins";
    const auto escaped = juce::File (KivFileNameBytes::fromBytes (bytes.data(), bytes.size()));
    const auto otherSpelling = escaped.getFullPathName().toStdString();

    // Removed by their bytes, also when a case fails: the test's home is removed through JUCE,
    // which lists such names escaped and cannot remove them by that text.
    struct RemovedAtEnd
    {
        std::vector<std::string> paths;
        // remove_all with an error_code does not throw, so both paths are removed even when an
        // ASSERT ends the test early.
        ~RemovedAtEnd() { for (const auto& path : paths) { std::error_code ignored; fs::remove_all (path, ignored); } }
    } removed { { bytes, otherSpelling } };

    // Both folders get KIV-Beat/presets, so whichever is taken by mistake would be used as the
    // presets beside the module.
    ASSERT_TRUE (fs::create_directories (bytes + "/KIV-Beat/presets"));
    ASSERT_TRUE (fs::create_directories (otherSpelling + "/KIV-Beat/presets"));

    const auto entriesOfOtherSpelling = [&]
    {
        std::vector<std::string> entries;

        for (const auto& entry : fs::recursive_directory_iterator (otherSpelling))
            entries.push_back (entry.path().string());

        std::sort (entries.begin(), entries.end());
        return entries;
    };
    // A snapshot compared after each case, so that neither reading nor writing touched the other
    // spelling.
    const auto before = entriesOfOtherSpelling();

    struct Case { const char* what; std::function<std::unique_ptr<KivProperties>()> make; const char* told; juce::String presets; };
    // Module case: the store is made on the escaped folder, and the presets fall back to the
    // settings folder. Settings case: XDG_CONFIG_HOME is the byte path, there is no presets
    // folder, and values still read back in memory.
    const Case cases[] {
        { "module folder", [&] { return std::make_unique<KivProperties> (escaped); },
          "The presets beside the plug-in are not used.", withSeparator (settingsFolder.getChildFile ("presets")) },
        { "settings folder", [&] { setenv ("XDG_CONFIG_HOME", bytes.c_str(), 1); return makeStore(); },
          "Settings, favourites and user presets are not saved.", {} },
    };

    for (const auto& c : cases)
    {
        const auto store = c.make();
        store->setValue ("octave", "3");
        store->saveFavourites ({ "A" }, KivProperties::kitsFavouritesFileName);
        EXPECT_EQ (store->getProperty ("octave"), "3") << c.what;
        EXPECT_EQ (store->getPresetsDirectory(), c.presets) << c.what;

        // Each problem is a title and message pair, handed out once; the next call returns none.
        const auto problems = store->takeProblems();
        ASSERT_EQ (problems.size(), 1u) << c.what;
        EXPECT_EQ (problems[0].first, KivFileNameText::systemFolderRefusedTitle);
        EXPECT_TRUE (problems[0].second.contains (juce::String::fromUTF8 ("pl\xc3\xbcgins"))
                     && problems[0].second.contains ("must be renamed to UTF-8 text")
                     && problems[0].second.contains (c.told)) << problems[0].second;
        EXPECT_TRUE (store->takeProblems().empty()) << "told once";
        EXPECT_EQ (entriesOfOtherSpelling(), before) << c.what;
    }
}

TEST_F (KivPropertiesTest, UnwritableSettingsLocationIsSurvived)
{
    const auto regularFile = home.getChildFile ("afile");
    ASSERT_TRUE (regularFile.replaceWithText ("x"));
    // The configuration path lies under a regular file, so it cannot be created. Values are kept
    // in memory, favourites are not saved, and the usual presets path under that location is still
    // reported.
    ScopedEnvironmentVariable underAFile ("XDG_CONFIG_HOME", regularFile.getChildFile ("config").getFullPathName());

    const auto store = makeStore();
    store->setValue ("octave", "3");
    EXPECT_EQ (store->getProperty ("octave"), "3");

    store->saveFavourites ({ "A" }, KivProperties::kitsFavouritesFileName);
    EXPECT_TRUE (store->loadFavourites (KivProperties::kitsFavouritesFileName).isEmpty());
    EXPECT_TRUE (store->getPresetsDirectory().endsWith ("KivoraSoundworks/KIV-Beat/presets/"));
}

TEST_F (KivPropertiesTest, SettingsFileThatIsAFolderIsSurvived)
{
    // The settings file path is a folder. The store keeps values in memory and leaves the folder
    // in place.
    ASSERT_TRUE (settingsFile.createDirectory());

    const auto store = makeStore();
    store->setValue ("octave", "3");
    EXPECT_EQ (store->getProperty ("octave"), "3");
    EXPECT_TRUE (settingsFile.isDirectory());
}

struct ScrambledKeyCase
{
    const char* hex;
    const char* expectedHex; // empty: no key
};

TEST_F (KivPropertiesTest, ScrambledSampleKeyIsReadFromHexText)
{
    // 144 hex digits, which is 72 bytes, the longest key accepted: one more "a5" makes 73 bytes
    // and gives no key.
    const juce::String longest = juce::String::repeatedString ("a5", 72);

    // Upper or lower case is read and whitespace is ignored; toHexString prints lower case. An odd
    // digit count, a non-hex character or a "0x" prefix gives no key.
    const ScrambledKeyCase cases[] {
        { "", "" },
        { "00ff10", "00ff10" },
        { "00 FF\n10", "00ff10" },
        { "abc", "" },
        { "zz", "" },
        { "0x10", "" },
    };

    const auto store = makeStore();
    // With no setting, the key is parsed from defaultHex and is numBytes long.
    EXPECT_EQ (store->getScrambledSampleKey(), KivScrambleKey::parseHex (KivScrambleKey::defaultHex))
        << "absent: the product's key";
    EXPECT_EQ (store->getScrambledSampleKey().getSize(), (size_t) KivScrambleKey::numBytes);

    for (const auto& c : cases)
    {
        store->setValue (KivPropertiesBase::scrambledSampleKeySetting, c.hex);
        const auto key = store->getScrambledSampleKey();
        EXPECT_EQ (juce::String::toHexString (key.getData(), (int) key.getSize(), 0), c.expectedHex) << c.hex;
    }

    store->setValue (KivPropertiesBase::scrambledSampleKeySetting, longest);
    EXPECT_EQ (store->getScrambledSampleKey().getSize(), 72u);

    store->setValue (KivPropertiesBase::scrambledSampleKeySetting, longest + "a5");
    EXPECT_EQ (store->getScrambledSampleKey().getSize(), 0u);
}
