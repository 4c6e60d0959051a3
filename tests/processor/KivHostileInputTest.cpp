// Hostile and damaged input, each attack as a small fixture made here: overlong UTF-8, deep
// nesting, document type declarations, FIFOs, devices, WAV files whose chunks lie about their
// sizes, non-finite and huge sample values, and counts far beyond real use. Each must end in a
// clear message (or a harmless reading), within a deadline, with bounded memory and finite
// output, and the kit the user had kept where the input was refused.

#include "model/KivMapping.h"
#include "model/KivNumberText.h"
#include "model/samples/KivSampleContainer.h"
#include "model/samples/KivSampleFileCheck.h"
#include "model/samples/KivSampleLoader.h"
#include "model/samples/KivSampleReader.h"
#include "model/KivScrambleKey.h"
#include "model/KivUtf8.h"
#include "processor/document/KivKitDocumentFormat.h"
#include "processor/document/KivKitDocumentReader.h"
#include "processor/KivOutsideFile.h"
#include "processor/KivOutsideXml.h"
#include "processor/KivProperties.h"
#include "processor/document/KivStateBlock.h"
#include "processor/sfz/SfzParser.h"
#include "support/AllocationProbe.h"
#include "support/KivCoreRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace juce
{
    // JUCE's own step of its message loop, which delivers the SFZ importer's posted steps here.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    juce::File home() { return juce::File::getSpecialLocation (juce::File::userHomeDirectory); }

    // The overlong three-byte form of U+0691 that JUCE's own check lets through.
    const std::string overlong = "\xe0\x9a\x91";

    std::string kitText (const std::string& padName, const std::string& samplePath = "/nowhere/kick.wav")
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<kivbeat version=\"13\" name=\"k\"><pads><pad version=\"13\" name=\""
               + padName + "\"><mappings><mapping path=\"" + samplePath + "\"/></mappings></pad></pads></kivbeat>";
    }

    std::string padText (const std::string& name)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<pad version=\"13\" name=\"" + name + "\"/>";
    }

    std::string deeplyNested (int levels)
    {
        std::string text = "<kivbeat version=\"13\">";
        text.reserve ((size_t) levels * 7 + 64);

        for (int i = 0; i < levels; ++i)
            text += "<a>";

        for (int i = 0; i < levels; ++i)
            text += "</a>";

        return text + "</kivbeat>";
    }

    juce::MemoryBlock frame (const std::string& text, bool closingZero = true)
    {
        juce::MemoryOutputStream out;
        out.write ("VC2!", 4);
        out.writeInt ((int) text.size());
        out.write (text.data(), text.size());

        if (closingZero)
            out.writeByte (0);

        return out.getMemoryBlock();
    }

    juce::File writeFile (const juce::String& name, const std::string& bytes)
    {
        const auto file = home().getChildFile (name);
        file.replaceWithData (bytes.data(), bytes.size());
        return file;
    }

    juce::File makeFifo (const juce::String& name)
    {
        const auto file = home().getChildFile (name);
        file.deleteFile();
        EXPECT_EQ (mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);
        return file;
    }

    juce::File makeLink (const juce::String& name, const char* target)
    {
        const auto file = home().getChildFile (name);
        file.deleteFile();
        EXPECT_EQ (symlink (target, file.getFullPathName().toRawUTF8()), 0);
        return file;
    }

    // Runs the step on this (the message) thread and tells whether it hung. A FIFO in the step's
    // way would block it for good; a watchdog opens every FIFO for writing once its deadline has
    // passed, which lets a blocked reader go on, so a regression fails here instead of hanging
    // the run. The deadline is far beyond any honest step, even under a sanitizer on a busy
    // machine: only a step that blocks or reads without end reaches it.
    template <typename Step>
    bool hangs (Step&& step, const std::vector<juce::File>& fifos = {})
    {
        std::atomic<bool> finished { false };
        std::atomic<bool> deadlinePassed { false };
        std::thread watchdog ([&]
        {
            const auto end = juce::Time::getMillisecondCounter() + 120000;

            while (! finished && juce::Time::getMillisecondCounter() < end)
                juce::Thread::sleep (10);

            if (! finished)
            {
                deadlinePassed = true;

                for (const auto& fifo : fifos)
                    if (const auto fd = ::open (fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK); fd >= 0)
                        ::close (fd);
            }
        });

        step();
        finished = true;
        watchdog.join();
        return deadlinePassed;
    }

    class HostileInput : public ::testing::Test
    {
    protected:
        KivCoreRig rig;
        KivCore& core() { return *rig.core; }

        // A kit the user made: what a refused input must leave as it is.
        void makeUsersKit()
        {
            core().getSampler().getPad (5).name = "user's pad";
            core().setPresetPath (home().getChildFile ("mine.kivbeat").getFullPathName());
            core().takeUserMessages();
        }

        bool usersKitKept() { return core().getSampler().getPad (5).name == "user's pad"; }

        juce::String onlyMessageTitle()
        {
            const auto messages = core().takeUserMessages();
            return messages.size() == 1 ? messages[0].title : juce::String ("(" + juce::String ((int) messages.size()) + " messages)");
        }
    };

    //==============================================================================
    TEST (KivUtf8, AcceptsOnlyTheShortestFormOfEachCharacter)
    {
        struct Case { std::string bytes; bool valid; };
        const Case cases[] {
            { "plain ascii", true }, { "\xc3\xa9t\xc3\xa9", true }, { "\xe2\x82\xac", true }, { "\xf0\x9f\x8e\xb5", true },
            { overlong, false },                 // U+0691 in three bytes
            { "\xc0\xaf", false },               // '/' in two bytes
            { "\xe0\x80\xaf", false },           // '/' in three bytes
            { "\xf0\x80\x80\xaf", false },       // '/' in four bytes
            { "\xed\xa0\x80", false },           // a UTF-16 surrogate
            { "\xf4\x90\x80\x80", false },       // above U+10FFFF
            { "\xc3", false }, { "\xe2\x82", false }, { "\x80", false }, { "\xff", false },
        };

        for (const auto& c : cases)
            EXPECT_EQ (KivUtf8::isValid (c.bytes.data(), c.bytes.size()), c.valid) << juce::String::toHexString (c.bytes.data(), (int) c.bytes.size());

        EXPECT_FALSE (KivUtf8::toString (overlong.data(), overlong.size()).has_value());
        EXPECT_EQ (KivUtf8::toStringReplacingInvalid (("a" + overlong + "b").data(), 5), juce::String::fromUTF8 ("a\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd" "b"));
    }

    TEST (KivNumberText, ReadsNumbersWithExponentsOfAnyLength)
    {
        // JUCE's own reader overflowed an int on exponents of ten digits or more.
        struct Case { const char* text; double value; };
        const Case cases[] {
            { "3.5", 3.5 }, { "-12", -12.0 }, { "1e5", 1.0e5 }, { "2.5E-3 dB", 2.5e-3 }, { "1e+0000000000000002", 100.0 },
            { "1E55555555555555555", HUGE_VAL }, { "-308555E5555555555555", -HUGE_VAL }, { "2e-99999999999", 0.0 },
            { "7e123456", HUGE_VAL }, { "abc", 0.0 },
        };

        for (const auto& c : cases)
            EXPECT_DOUBLE_EQ (KivNumberText::toDouble (c.text), c.value) << c.text;
    }

    TEST (KivOutsideXml, RefusesDeepNestingAndDocumentTypesBeforeParsing)
    {
        const auto deep = deeplyNested (26000);
        const auto parsed = KivOutsideXml::parse (deep.data(), deep.size());
        EXPECT_EQ (parsed.root, nullptr);
        EXPECT_TRUE (parsed.result.getErrorMessage().contains ("nested"));

        const auto fine = deeplyNested (KivOutsideXml::maxDepth - 1);
        EXPECT_NE (KivOutsideXml::parse (fine.data(), fine.size()).root, nullptr);

        // Quoted '>' and comments, CDATA and processing instructions do not confuse the count.
        const std::string tricky = "<?xml version=\"1.0\"?><!-- <a><a> --><r x=\"a>b\"><![CDATA[<a><a>]]><e/><e y='>'/></r>";
        EXPECT_NE (KivOutsideXml::parse (tricky.data(), tricky.size()).root, nullptr);

        // A zero byte inside the text once sent JUCE's parser past the end of its text for good.
        const std::string zero ("<kivbeat><a b=\"1\"/><c d=\"x\0\0y\"/></kivbeat>", 42);
        EXPECT_TRUE (KivOutsideXml::parse (zero.data(), zero.size()).result.getErrorMessage().contains ("zero byte"));

        // Text after a comment or processing instruction inside an element once made JUCE's parser
        // read the same nothing for good.
        for (const std::string looping : { "<a><?x?>text</a>", "<a><!-- c --> text</a>" })
            EXPECT_TRUE (KivOutsideXml::parse (looping.data(), looping.size()).result.getErrorMessage().contains ("comment")) << looping;

        const std::string fineComments = "<?xml version=\"1.0\"?><!-- top --><a><!-- c --><b/><?pi?>\n  <c/></a>";
        EXPECT_NE (KivOutsideXml::parse (fineComments.data(), fineComments.size()).root, nullptr);

        const std::string dtd = "<?xml version=\"1.0\"?><!DOCTYPE kivbeat SYSTEM \"/dev/zero\"><kivbeat name=\"&x;\"/>";
        EXPECT_TRUE (KivOutsideXml::parse (dtd.data(), dtd.size()).result.getErrorMessage().contains ("document type"));
    }

    //==============================================================================
    TEST_F (HostileInput, DamagedStatesAreRefusedWithAMessageAndTheKitKept)
    {
        struct Case { const char* what; juce::MemoryBlock block; };
        const Case cases[] {
            { "overlong UTF-8 in a sample path (12 KB state)", frame (kitText ("x" + std::string (12000, ' '), "/samples/" + overlong + ".wav")) },
            { "26 000 nested elements", frame (deeplyNested (26000)) },
            { "a document type naming /dev/zero", frame ("<?xml version=\"1.0\"?><!DOCTYPE kivbeat SYSTEM \"/dev/zero\"><kivbeat name=\"&x;\"/>") },
            { "text that is not XML", frame ("this is <not xml") },
            { "another root element", frame ("<kivbeet version=\"13\"/>") },
            { "cut short", [] { auto b = frame (kitText ("cut")); b.setSize (b.getSize() / 2); return b; }() },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            makeUsersKit();

            const auto hung = hangs ([&] { core().setStateInformation (c.block.getData(), (int) c.block.getSize()); });

            EXPECT_FALSE (hung) << "still running at the watchdog's deadline";
            EXPECT_TRUE (usersKitKept());
            EXPECT_EQ (onlyMessageTitle(), KivKitDocumentReader::stateRefusedTitle);
        }
    }

    TEST_F (HostileInput, AStateOfExactlyHeaderAndTextIsRead)
    {
        const auto block = frame (kitText ("no zero"), false);
        core().setStateInformation (block.getData(), (int) block.getSize());

        EXPECT_EQ (core().getSampler().getPad (0).name, "no zero");
        EXPECT_TRUE (core().takeUserMessages().empty());
    }

    TEST_F (HostileInput, DamagedAndSpecialPresetAndPadFilesAreRefusedWithAMessage)
    {
        const auto fifo = makeFifo ("fifo.kivbeat");
        const auto padFifo = makeFifo ("fifo.kivbeatpad");

        struct Case { const char* what; juce::File file; bool pad; };
        const Case cases[] {
            { "preset with overlong UTF-8", writeFile ("overlong.kivbeat", kitText ("bad " + overlong)), false },
            { "preset with a DTD naming /dev/zero", writeFile ("dtd.kivbeat", "<?xml version=\"1.0\"?><!DOCTYPE kivbeat SYSTEM \"/dev/zero\"><kivbeat name=\"&x;\"/>"), false },
            { "preset naming a FIFO in its DTD", writeFile ("dtdfifo.kivbeat", "<!DOCTYPE kivbeat SYSTEM \"" + fifo.getFullPathName().toStdString() + "\"><kivbeat/>"), false },
            { "preset that is a FIFO", fifo, false },
            { "preset linked to /dev/zero", makeLink ("zero.kivbeat", "/dev/zero"), false },
            { "preset 26 000 levels deep", writeFile ("deep.kivbeat", deeplyNested (26000)), false },
            { "preset that is no kit", writeFile ("other.kivbeat", "<something/>"), false },
            { "pad file that is a FIFO", padFifo, true },
            { "pad file with overlong UTF-8", writeFile ("overlong.kivbeatpad", padText ("bad " + overlong)), true },
            { "pad file linked to /dev/zero", makeLink ("zero.kivbeatpad", "/dev/zero"), true },
            { "pad file 26 000 levels deep", writeFile ("deep.kivbeatpad", deeplyNested (26000)), true },
            { "pad file with a DTD naming /dev/zero", writeFile ("dtd.kivbeatpad", "<!DOCTYPE pad SYSTEM \"/dev/zero\"><pad name=\"&x;\"/>"), true },
            { "pad file that is not XML", writeFile ("text.kivbeatpad", "not a pad <"), true },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            makeUsersKit();
            const auto presetPath = core().getPresetPath();

            const auto hung = hangs ([&] { core().loadFile (c.file.getFullPathName(), 5, 0, false); }, { fifo, padFifo });

            EXPECT_FALSE (hung) << "still running at the watchdog's deadline";
            EXPECT_TRUE (usersKitKept());
            EXPECT_EQ (core().getPresetPath(), presetPath);
            EXPECT_FALSE (core().getSampler().isLoading());
            EXPECT_FALSE (core().isSuspended());   // a refused pad file never holds up the audio
            EXPECT_EQ (onlyMessageTitle(), c.pad ? KivCore::padFileRefusedTitle : KivCore::presetRefusedTitle);
        }
    }

    TEST_F (HostileInput, ASaveOverAFifoOrADamagedFileNeitherBlocksNorFails)
    {
        for (const auto& target : { makeFifo ("saved.kivbeat"), writeFile ("damaged.kivbeat", deeplyNested (26000)),
                                    makeLink ("zero-saved.kivbeat", "/dev/zero") })
        {
            SCOPED_TRACE (target.getFileName());
            juce::Result result = juce::Result::fail ("not run");
            const auto hung = hangs ([&] { result = core().savePreset (target.getFullPathName()); }, { target });

            EXPECT_FALSE (hung) << "still running at the watchdog's deadline";
            EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
            EXPECT_TRUE (KivOutsideFile::isRegularFile (target));
        }
    }

    TEST_F (HostileInput, SfzFilesThatCannotBeReadAreRefusedAndOverlongTextIsReadAsLatin1)
    {
        const auto fifo = makeFifo ("fifo.sfz");
        makeUsersKit();

        const auto hung = hangs ([&] { core().loadPreset (fifo.getFullPathName()); }, { fifo });

        EXPECT_FALSE (hung) << "still running at the watchdog's deadline";
        EXPECT_TRUE (usersKitKept());
        EXPECT_EQ (onlyMessageTitle(), KivCore::sfzRefusedTitle);

        // Overlong bytes are not UTF-8; the file is read one character per byte instead.
        const auto bytes = "<region> sample=" + overlong + ".wav key=36\n";
        const auto text = SfzParser::decodeText (bytes.data(), bytes.size());
        EXPECT_EQ (text.length(), (int) bytes.size());
    }

    TEST_F (HostileInput, FavouritesFilesThatAreSpecialOrDamagedGiveAMessage)
    {
        const auto folder = juce::File (core().getProperties().getSettingsFolder());
        const auto kits = folder.getChildFile (KivProperties::kitsFavouritesFileName);
        const auto samples = folder.getChildFile (KivProperties::samplesFavouritesFileName);

        kits.deleteFile();
        EXPECT_EQ (mkfifo (kits.getFullPathName().toRawUTF8(), 0600), 0);
        samples.replaceWithData (("/a.wav\r\n/b" + overlong + ".wav").data(), 17);

        juce::StringArray kitEntries, sampleEntries;
        const auto hung = hangs ([&] { kitEntries = core().loadKitFavourites(); sampleEntries = core().loadSampleFavourites(); }, { kits });

        EXPECT_FALSE (hung) << "still running at the watchdog's deadline";
        EXPECT_TRUE (kitEntries.isEmpty());
        ASSERT_EQ (sampleEntries.size(), 2);
        EXPECT_EQ (sampleEntries[0], "/a.wav");

        const auto messages = core().takeUserMessages();
        ASSERT_EQ (messages.size(), 2u);
        EXPECT_EQ (messages[0].title, KivPropertiesBase::favouritesDamagedTitle);
        EXPECT_EQ (messages[1].title, KivPropertiesBase::favouritesDamagedTitle);

        // A favourites file linked to a device that never ends is refused the same way.
        kits.deleteFile();
        EXPECT_EQ (symlink ("/dev/zero", kits.getFullPathName().toRawUTF8()), 0);
        EXPECT_FALSE (hangs ([&] { kitEntries = core().loadKitFavourites(); }));
        EXPECT_TRUE (kitEntries.isEmpty());
        const auto linked = core().takeUserMessages();
        ASSERT_EQ (linked.size(), 1u);
        EXPECT_EQ (linked[0].title, KivPropertiesBase::favouritesDamagedTitle);
        kits.deleteFile();
    }

    //==============================================================================
    struct SettingsCase
    {
        const char* what;
        std::function<void (const juce::File&)> make;
        const char* octave;      // what the store reads for "octave" afterwards
        bool movedAside;
    };

    TEST (HostileSettingsFile, IsReadSalvagedOrMovedAsideWithinTheDeadline)
    {
        const auto makeText = [] (std::string text) { return [text] (const juce::File& f) { f.replaceWithData (text.data(), text.size()); }; };

        // About 1 MB of damaged settings: many VALUE openings without a close, one good value.
        std::string damaged = "<PROPERTIES><VALUE name=\"octave\" val=\"5\"/>";
        while (damaged.size() < 1000000)
            damaged += "<VALUE name=\"x\" val=\"";

        const SettingsCase cases[] {
            { "1 MB of damage", makeText (damaged), "5", false },
            { "overlong UTF-8", makeText ("<PROPERTIES><VALUE name=\"octave\" val=\"4\"/><VALUE name=\"p\" val=\"" + overlong + "\"/></PROPERTIES>"), "4", true },
            { "a DTD naming /dev/zero", makeText ("<!DOCTYPE PROPERTIES SYSTEM \"/dev/zero\"><PROPERTIES><VALUE name=\"octave\" val=\"3\"/></PROPERTIES>"), "3", true },
            { "26 000 levels deep", makeText ("<PROPERTIES><VALUE name=\"octave\" val=\"6\"/>" + deeplyNested (26000) + "</PROPERTIES>"), "6", true },
            { "a FIFO", [] (const juce::File& f) { f.deleteFile(); EXPECT_EQ (mkfifo (f.getFullPathName().toRawUTF8(), 0600), 0); }, "2", true },
            { "a link to /dev/zero", [] (const juce::File& f) { f.deleteFile(); EXPECT_EQ (symlink ("/dev/zero", f.getFullPathName().toRawUTF8()), 0); }, "2", true },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            const auto file = KivPropertiesBase::getSettingsFile();
            file.getParentDirectory().createDirectory();
            for (const auto& old : file.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*.damaged*"))
                old.deleteFile();
            c.make (file);

            std::unique_ptr<KivPropertiesBase> store;
            const auto hung = hangs ([&] { store = std::make_unique<KivPropertiesBase> (juce::File()); }, { file });

            EXPECT_FALSE (hung) << "still running at the watchdog's deadline";
            EXPECT_EQ (store->getProperty ("octave"), c.octave);

            const auto problems = store->takeProblems();
            ASSERT_EQ (problems.size(), 1u);
            EXPECT_EQ (problems[0].first, KivPropertiesBase::settingsDamagedTitle);

            const auto aside = file.getParentDirectory().findChildFiles (juce::File::findFiles | juce::File::findDirectories, false, "*.damaged*");
            EXPECT_EQ (aside.size(), c.movedAside ? 1 : 0);

            // A good settings file is in place again, and a new store reads it without complaint.
            store.reset();
            if (c.movedAside)
            {
                EXPECT_TRUE (KivOutsideFile::isRegularFile (file));
                KivPropertiesBase again { juce::File() };
                EXPECT_EQ (again.getProperty ("octave"), c.octave);
                EXPECT_TRUE (again.takeProblems().empty());
            }

            file.deleteFile();
        }
    }

    //==============================================================================
    void appendLittleEndian (std::string& out, juce::uint32 value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            out += (char) (value >> (8 * i));
    }

    // A WAV file: format chunk, extra chunks, then a data chunk claiming dataClaim bytes.
    std::string wavFile (int format, int bits, const std::string& data, const std::string& extra = {},
                         juce::int64 dataClaim = -1, int channels = 1)
    {
        std::string body = "WAVEfmt ";
        appendLittleEndian (body, 16, 4);
        appendLittleEndian (body, (juce::uint32) format, 2);
        appendLittleEndian (body, (juce::uint32) channels, 2);
        appendLittleEndian (body, 44100, 4);
        appendLittleEndian (body, 44100 * (juce::uint32) (channels * bits / 8), 4);
        appendLittleEndian (body, (juce::uint32) (channels * bits / 8), 2);
        appendLittleEndian (body, (juce::uint32) bits, 2);
        body += extra + "data";
        appendLittleEndian (body, (juce::uint32) (dataClaim >= 0 ? dataClaim : (juce::int64) data.size()), 4);
        body += data;

        std::string file = "RIFF";
        appendLittleEndian (file, (juce::uint32) body.size(), 4);
        return file + body;
    }

    std::string floats (std::initializer_list<float> values)
    {
        std::string bytes;
        for (auto v : values)
            bytes.append (reinterpret_cast<const char*> (&v), 4);
        return bytes;
    }

    std::string randomBytes (int count, int seed)
    {
        juce::Random random (seed);
        std::string bytes;
        for (int i = 0; i < count; ++i)
            bytes += (char) random.nextInt (256);
        return bytes;
    }

    // A WAV whose LIST/adtl chunk holds a label claiming 3000 bytes, in a file of about 1.4 KB:
    // JUCE's WAV reader once spun on it for good.
    std::string adtlOverrunWav()
    {
        std::string adtl = "LIST";
        appendLittleEndian (adtl, 4000, 4);
        adtl += "adtllabl";
        appendLittleEndian (adtl, 3000, 4);
        adtl += std::string (1300, 'x');
        return wavFile (1, 16, std::string (64, '\0'), adtl);
    }

    struct SampleCase
    {
        const char* what;
        juce::String name;
        std::string bytes;
        int maxFrames;     // the decoded length may be at most this
    };

    TEST (HostileSampleFile, DecodesToBoundedFiniteAudioWithinTheDeadline)
    {
        const SampleCase cases[] {
            { "LIST/adtl longer than the file", "adtl.wav", adtlOverrunWav(), 32 },
            { "float NaN and Inf", "nan.wav", wavFile (3, 32, floats ({ 0.5f, NAN, INFINITY, -INFINITY, 1e30f, -0.5f })), 6 },
            { "a 44-byte header claiming 2^28 frames", "huge.wav", wavFile (1, 16, {}, {}, (juce::int64) 1 << 29), 0 },
            { "random bytes named .mp3", "noise.mp3", randomBytes (20000, 3), 1 << 22 },
            { "random bytes named .wav", "noise.wav", randomBytes (20000, 4), 1 << 22 },
            // JUCE reads the channel count as signed: 0x8001 became four billion channels, and the
            // first read wrote far outside the decoded sample.
            { "a float WAV claiming 0x8001 channels", "channels.wav", wavFile (3, 32, std::string (256, '\x40'), {}, -1, 0x8001), 0 },
            // A frame of 3000 channels of 24 bits does not fit JUCE's read buffer: zero frames were
            // read at a time, for good.
            { "a WAV whose frame outgrows the read buffer", "wide.wav", wavFile (1, 24, std::string (9000, '\x01'), {}, -1, 3000), 0 },
            { "a text chunk of overlong UTF-8", "text.wav", wavFile (1, 16, std::string (8, '\0'), "LIST" + std::string ("\x10\0\0\0INFOINAM\x04\0\0\0", 16) + overlong + "x"), 4 },
        };

        const KivSampleReader reader { KivScrambleKey::parseHex (KivScrambleKey::defaultHex) };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            const auto file = writeFile (c.name, c.bytes);
            KivSampleReader::Result result;

            const auto hung = hangs ([&] { result = reader.readSample (file.getFullPathName(), {}); });
            EXPECT_FALSE (hung) << "still running at the watchdog's deadline";

            if (result.status != KivSampleReader::Status::loaded)
                continue;

            const auto& sample = *result.sample;
            EXPECT_LE (sample.getLength(), c.maxFrames);

            for (const auto* channel : { &sample.left, &sample.right })
                for (const auto value : *channel)
                    ASSERT_TRUE (std::isfinite (value) && std::abs (value) <= KivSampleReader::maxSampleMagnitude) << value;
        }

        // The float file keeps its ordinary values; only the non-finite ones became 0.
        const auto nan = reader.readSample (home().getChildFile ("nan.wav").getFullPathName(), {});
        ASSERT_EQ (nan.status, KivSampleReader::Status::loaded);
        EXPECT_EQ (nan.sample->left, juce::Array<float> ({ 0.5f, 0.0f, 0.0f, 0.0f, KivSampleReader::maxSampleMagnitude, -0.5f }));
    }

    TEST_F (HostileInput, AKitSampleThatSpunTheReaderLoadsAndThePluginCanBeDestroyed)
    {
        const auto file = writeFile ("spin.wav", adtlOverrunWav());

        const auto hung = hangs ([&]
        {
            rig.loadSample (0, 0, file);
            rig.core.reset();
        });

        EXPECT_FALSE (hung) << "still running at the watchdog's deadline";
    }

    TEST (HostileSampleFile, SpecialFilesAreRefusedWithoutBlocking)
    {
        const auto fifo = makeFifo ("fifo.wav");
        const auto folder = home().getChildFile ("folder.wav");
        folder.createDirectory();

        const juce::File files[] { fifo, makeLink ("zero.wav", "/dev/zero"), makeLink ("fifo-link.aif", fifo.getFullPathName().toRawUTF8()),
                                   folder, makeLink ("zero.mp3", "/dev/zero") };

        const KivSampleReader reader { KivScrambleKey::parseHex (KivScrambleKey::defaultHex) };

        for (const auto& file : files)
        {
            SCOPED_TRACE (file.getFileName());
            KivSampleReader::Result result;
            int length = -1;

            const auto hung = hangs ([&]
            {
                result = reader.readSample (file.getFullPathName(), {});
                length = reader.getOpener().open (file) == nullptr ? 0 : 1;
            }, { fifo });

            EXPECT_FALSE (hung) << "still running at the watchdog's deadline";
            EXPECT_NE (result.status, KivSampleReader::Status::loaded);
            EXPECT_EQ (length, 0);
        }
    }

    TEST_F (HostileInput, AKitSampleThatIsAFifoNeitherBlocksTheLoaderNorTheDestruction)
    {
        const auto fifo = makeFifo ("kit-fifo.wav");

        const auto hung = hangs ([&]
        {
            core().getParams().setSamplePath (0, 0, fifo.getFullPathName(), false, false, false, false);
            const auto& mapping = core().getSampler().getMapping (0, 0);

            // The loader ends its job on the FIFO with an empty entry, never waiting for a writer.
            for (const auto end = juce::Time::getMillisecondCounter() + 20000;
                 mapping.loadedSample.load() == nullptr && juce::Time::getMillisecondCounter() < end;)
                juce::Thread::sleep (5);

            EXPECT_NE (mapping.loadedSample.load(), nullptr);
            EXPECT_EQ (core().getSampler().getLengthInSamples (fifo.getFullPathName()), 0);
            rig.core.reset();
        }, { fifo });

        EXPECT_FALSE (hung) << "still running at the watchdog's deadline";
    }

    TEST_F (HostileInput, AnSfzNamingASampleThatSpunTheReaderImportsWithinTheDeadline)
    {
        const auto folder = home().getChildFile ("spin-sfz");
        folder.createDirectory();
        folder.getChildFile ("adtl.wav").replaceWithData (adtlOverrunWav().data(), adtlOverrunWav().size());
        folder.getChildFile ("kit.sfz").replaceWithText ("<region> sample=adtl.wav key=36\n");
        const auto linked = makeLink ("zero.sfz", "/dev/zero");

        const auto hung = hangs ([&]
        {
            core().loadPreset (folder.getChildFile ("kit.sfz").getFullPathName());

            while (juce::dispatchNextMessageOnSystemQueue (true)) {}
        });

        EXPECT_FALSE (hung) << "still running at the watchdog's deadline";

        // The region is imported exactly when the guarded reader can read the sample's length;
        // when it cannot, the import says so, as a kit load tells a sample that will not play.
        const auto samplePath = folder.getChildFile ("adtl.wav").getFullPathName();
        const auto imported = core().getSampler().getLengthInSamples (samplePath) > 0 ? samplePath : juce::String();
        EXPECT_EQ (core().getSampler().getMapping (0, 0).path, imported);

        const auto told = core().takeUserMessages();

        if (imported.isEmpty())
        {
            ASSERT_EQ (told.size(), 1u);
            EXPECT_EQ (told[0].title, KivSampleFileCheck::refusedTitle);
            EXPECT_TRUE (told[0].text.startsWith ("Failed to read file: " + samplePath + " (")) << told[0].text;
        }
        else
        {
            EXPECT_TRUE (told.empty());
        }
        EXPECT_EQ (core().getPresetPath(), folder.getChildFile ("kit.sfz").getFullPathName());

        // An SFZ linked to a device that never ends is refused, and the imported kit stays.
        EXPECT_FALSE (hangs ([&] { core().loadPreset (linked.getFullPathName()); }));
        EXPECT_EQ (onlyMessageTitle(), KivCore::sfzRefusedTitle);
        EXPECT_EQ (core().getPresetPath(), folder.getChildFile ("kit.sfz").getFullPathName());
        EXPECT_EQ (core().getSampler().getMapping (0, 0).path, imported);
    }

    TEST (HostileSampleMemory, ALoadBeyondTheInstancesBudgetGetsAClearError)
    {
        KivSampleContainer container;
        container.budgetBytes = 1000;   // less than the sample below needs
        KivSampleLoader loader (container, {});
        KivMapping mapping;
        juce::CriticalSection lock;

        const auto file = writeFile ("big.wav", wavFile (1, 16, std::string (8000, '\1')));
        ASSERT_TRUE (loader.readSample (mapping, file.getFullPathName(), 1.0f, lock));

        const auto* sample = mapping.loadedSample.load();
        ASSERT_NE (sample, nullptr);
        EXPECT_EQ (sample->getLength(), 0);
        EXPECT_EQ (sample->errorText, KivSampleReader::overBudgetTextFor (file.getFullPathName()));
        EXPECT_LE (container.bytesInUse(), container.budgetBytes);

        // Within the budget such a file loads.
        container.budgetBytes = KivSampleContainer::defaultBudgetBytes;
        KivMapping another;
        const auto same = writeFile ("big2.wav", wavFile (1, 16, std::string (8000, '\1')));
        ASSERT_TRUE (loader.readSample (another, same.getFullPathName(), 1.0f, lock));
        EXPECT_EQ (another.loadedSample.load()->getLength(), 4000);
    }

    // A WAV file of the given sample format whose header claims dataBytes of audio, made sparse
    // (truncate extends it with holes), so a huge file costs neither time nor disk here.
    juce::File sparseWav (const juce::String& name, int format, int bits, int channels, juce::int64 dataBytes)
    {
        auto bytes = wavFile (format, bits, {}, {}, dataBytes, channels);
        const auto riffSize = (juce::uint32) (bytes.size() - 8 + (size_t) dataBytes);
        std::memcpy (bytes.data() + 4, &riffSize, 4);
        const auto file = writeFile (name, bytes);
        EXPECT_EQ (::truncate (file.getFullPathName().toRawUTF8(), (off_t) (bytes.size() + (size_t) dataBytes)), 0);
        return file;
    }

    // Bytes the C allocator holds for the process: its arenas and its mapped blocks.
    size_t heapBytesInUse()
    {
        const auto info = mallinfo2();
        return info.uordblks + info.hblkhd;
    }

    // Whatever its sample format, a WAV of 1 GiB decodes to more than the instance's sample
    // memory: it is refused from its header with the memory message, without a decode, and the
    // pad is left with an empty entry that says why (no sample, no length, not loading).
    TEST_F (HostileInput, AGigabyteWavIsRefusedFromItsHeaderAndThePadStaysClear)
    {
        constexpr juce::int64 oneGiB = (juce::int64) 1 << 30;

        struct Case { const char* what; int format; int bits; int channels; };

        for (const auto& c : { Case { "16-bit stereo", 1, 16, 2 }, Case { "16-bit mono", 1, 16, 1 },
                               Case { "24-bit stereo", 1, 24, 2 }, Case { "float stereo", 3, 32, 2 } })
        {
            SCOPED_TRACE (c.what);
            const auto file = sparseWav ("huge-" + juce::String (c.bits) + "-" + juce::String (c.channels) + ".wav",
                                         c.format, c.bits, c.channels, oneGiB);
            const auto& mapping = core().getSampler().getMapping (0, 0);

            const auto hung = hangs ([&]
            {
                core().getParams().setSamplePath (0, 0, file.getFullPathName(), false, true, true, false);
                KivTestWait::until ([&]
                {
                    const auto* sample = mapping.loadedSample.load();
                    return sample != nullptr && sample->path == file.getFullPathName() && mapping.loadProgress.load() == 0.0f;
                });
            });

            EXPECT_FALSE (hung) << "still running at the watchdog's deadline";
            const auto* sample = mapping.loadedSample.load();
            ASSERT_NE (sample, nullptr);
            EXPECT_EQ (sample->errorText, KivSampleReader::overBudgetTextFor (file.getFullPathName()));
            EXPECT_EQ (sample->getLength(), 0);
            EXPECT_EQ (mapping.length.load(), 0);
            EXPECT_FALSE (mapping.missing.load());
            EXPECT_EQ (core().getSampler().getLoadingProgress (0, 0), 0.0f);
        }
    }

    // A long sample within the budget: a decode asked to stop at its first look has taken no
    // memory for the sample yet (it used to zero the whole length first, seconds of work that a
    // processor being deleted had to wait for).
    TEST (HostileSampleMemory, ADecodeAskedToStopAtOnceHasTakenNoMemoryForTheSample)
    {
        if (! AllocationProbe::isAvailable())
            GTEST_SKIP() << "the sanitizer's allocator keeps its own books";

        constexpr juce::int64 frames = 80 * 1000 * 1000;   // 640 MB decoded, within the budget
        const auto file = sparseWav ("long.wav", 1, 16, 2, frames * 4);
        const KivSampleReader reader { juce::MemoryBlock() };

        const auto before = heapBytesInUse();
        size_t atFirstLook = 0;
        int looks = 0;

        const auto result = reader.readSample (file.getFullPathName(), {}, [&]
        {
            if (looks++ == 0)
                atFirstLook = heapBytesInUse();

            return true;
        });

        EXPECT_EQ (result.status, KivSampleReader::Status::stopped);
        ASSERT_GT (looks, 0);
        EXPECT_LT (atFirstLook, before + (size_t) 16 * 1024 * 1024) << "bytes taken before the first look: " << (atFirstLook - before);
    }

    // The processor's deletion asks a running decode to stop and waits only for its current
    // chunk.
    TEST_F (HostileInput, DeletingTheProcessorDuringALongDecodeReturns)
    {
        constexpr juce::int64 frames = 80 * 1000 * 1000;
        const auto file = sparseWav ("long-kit.wav", 1, 16, 2, frames * 4);
        core().getParams().setSamplePath (0, 0, file.getFullPathName(), false, true, true, false);
        ASSERT_TRUE (KivTestWait::until ([&] { return core().getSampler().getLoadingProgress (0, 0) > 0.0f; }));

        EXPECT_FALSE (hangs ([&] { rig.core.reset(); })) << "still running at the watchdog's deadline";
    }

    TEST_F (HostileInput, OutputStaysFiniteWithNonFiniteSampleValues)
    {
        const auto file = writeFile ("nan-pad.wav", wavFile (3, 32, floats ({ NAN, INFINITY, 1e30f, -INFINITY, NAN, 0.5f, NAN, NAN })));
        rig.loadSample (0, 0, file);

        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 0);
        const auto block = rig.render (midi);

        for (int channel = 0; channel < block.getNumChannels(); ++channel)
            for (int i = 0; i < block.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (block.getSample (channel, i)));
    }

    TEST_F (HostileInput, RandomBytesAsSamplesStayWithinTheCeilingAtTheOutput)
    {
        // Random bytes named as compressed files once decoded to values that reached the output at
        // +55 dBFS from one file and +143 dBFS from a few together.
        constexpr int files = 4;
        const char* const extensions[files] { "mp3", "mp3", "ogg", "flac" };
        juce::MidiBuffer midi;

        for (int pad = 0; pad < files; ++pad)
        {
            const auto file = writeFile ("noise" + juce::String (pad) + "." + extensions[pad], randomBytes (30000, 10 + pad));
            rig.loadSample (pad, 0, file);
            midi.addEvent (juce::MidiMessage::noteOn (1, 36 + pad, (juce::uint8) 127), 0);
        }

        // Every voice at the ceiling, in phase, with room for the resampler's overshoot.
        const float bound = 2.0f * files * KivSampleReader::maxSampleMagnitude;
        float peak = 0.0f;

        for (int block = 0; block < 40; ++block)
        {
            const auto output = rig.render (midi);

            for (int channel = 0; channel < output.getNumChannels(); ++channel)
                for (int i = 0; i < output.getNumSamples(); ++i)
                {
                    ASSERT_TRUE (std::isfinite (output.getSample (channel, i)));
                    peak = std::max (peak, std::abs (output.getSample (channel, i)));
                }
        }

        EXPECT_LE (peak, bound);
    }

    //==============================================================================
    TEST_F (HostileInput, ManySlicePointsAreWrittenInLinearTimeAndReadBackBounded)
    {
        auto& slices = core().getSampler().getMapping (0, 0).slicePoints;
        slices.clearQuick();
        for (int i = 0; i < 100000; ++i)
            slices.add ((float) i / 100000.0f);

        juce::MemoryBlock state;
        const auto hung = hangs ([&] { core().getStateInformation (state); });
        EXPECT_FALSE (hung) << "still running at the watchdog's deadline";

        const auto document = KivStateBlock::read (state.getData(), state.getSize());
        ASSERT_NE (document, nullptr);

        core().setStateInformation (state.getData(), (int) state.getSize());
        EXPECT_EQ (core().getSampler().getMapping (0, 0).slicePoints.size(), KivKitDocumentFormat::maxSlicePoints);
        EXPECT_FLOAT_EQ (core().getSampler().getMapping (0, 0).slicePoints[1], 1.0f / 100000.0f);
    }
}
