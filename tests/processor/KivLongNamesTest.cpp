// Names and paths of about a megabyte in what is read from outside (a restored state, a pad file,
// an SFZ file): each is kept to its documented length, so nothing that lays the text out (a save
// dialog proposing the kit name as a file name, a pad, a host's program list) meets it whole.

#include "engine/Engine.h"
#include "model/KivSampler.h"
#include "model/KivTextLimits.h"
#include "processor/sfz/SfzParser.h"
#include "support/KivCoreRig.h"

#include <gtest/gtest.h>

namespace longnames
{
    // About 1 MB of a name, in characters of one, two and three UTF-8 bytes.
    juce::String hugeName()
    {
        // Repeats a short piece of mixed one-, two- and three-byte characters 1 << 17 = 131072
        // times. The test asserts the result is over 1,000,000 UTF-8 bytes, so its length in
        // characters and its length in bytes differ.
        return juce::String::repeatedString (juce::String::fromUTF8 ("Kick \xc3\xa9\xe2\x82\xac "), 1 << 17);
    }

    juce::String escaped (const juce::String& text)
    {
        // The ampersand is replaced first so the entities added by the later replacements are not
        // escaped twice. Only quote and less-than are also replaced, since every value goes inside
        // a double-quoted attribute.
        return text.replace ("&", "&amp;").replace ("\"", "&quot;").replace ("<", "&lt;");
    }

    juce::String kitDocument (const juce::String& kitName, const juce::String& kitPath, const juce::String& padName,
                              const juce::String& samplePath, const juce::String& controllerParameter)
    {
        // Each outside value sits in exactly one attribute: the kit name and path, one pad name,
        // one mapping path and one MIDI map parameter on controller 1. Each case swaps one of them
        // for the huge text.
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<kivbeat version=\"13\" name=\"" + escaped (kitName)
               + "\" path=\"" + escaped (kitPath) + "\"><pads><pad version=\"13\" name=\"" + escaped (padName)
               + "\"><mappings><mapping path=\"" + escaped (samplePath) + "\"/></mappings></pad></pads>"
               + "<midimap><map param=\"" + escaped (controllerParameter) + "\" controllernumber=\"1\"/></midimap></kivbeat>";
    }

    void restore (KivCore& core, const juce::String& document)
    {
        // Lays the document out the way juce::AudioProcessor::copyXmlToBinary writes XML state:
        // four magic bytes, the text length, the text, then a closing zero byte.
        juce::MemoryOutputStream out;
        out.write ("VC2!", 4);
        const auto utf8 = document.toStdString();
        // The length is the count of UTF-8 bytes from toStdString, not of characters, and the two
        // differ for the huge name.
        out.writeInt ((int) utf8.size());
        out.write (utf8.data(), utf8.size());
        out.writeByte (0);
        core.setStateInformation (out.getData(), (int) out.getDataSize());
    }

    juce::File homeFile (const juce::String& name)
    {
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (name);
    }

    // cut: what comes back is the first `limit` characters of the input. dropped: what comes back
    // is empty.
    enum class Kept { cut, dropped };

    struct Case
    {
        const char* what;
        // Path cases ignore this argument and capture hugePath instead, which is the huge name
        // wrapped in a folder and an extension.
        std::function<void (KivCore&, const juce::String& huge)> load;
        std::function<juce::String (KivCore&)> readBack;
        Kept kept;
        int limit;
    };
}

TEST (KivLongNames, NamesFromOutsideAreCutAndOverlongPathsDropped)
{
    using namespace longnames;
    const auto huge = hugeName();
    const auto hugePath = "/samples/" + huge + ".wav";
    // Guards the premise: a shorter name might fit every limit and let the cases pass without
    // cutting anything.
    ASSERT_GT (huge.getNumBytesAsUTF8(), (size_t) 1000000);

    const Case cases[] {
        { "kit name of a restored state",
          [] (KivCore& c, const juce::String& h) { restore (c, kitDocument (h, "/kits/a.kivbeat", "p", "", "volume")); },
          [] (KivCore& c) { return c.getPresetName(); }, Kept::cut, KivTextLimits::maxNameLength },
        { "preset path of a restored state",
          [&] (KivCore& c, const juce::String&) { restore (c, kitDocument ("k", hugePath, "p", "", "volume")); },
          [] (KivCore& c) { return c.getPresetPath(); }, Kept::dropped, KivTextLimits::maxPathLength },
        { "pad name of a restored state",
          [] (KivCore& c, const juce::String& h) { restore (c, kitDocument ("k", "/kits/a.kivbeat", h, "", "volume")); },
          [] (KivCore& c) { return c.getSampler().getPad (0).name; }, Kept::cut, KivTextLimits::maxNameLength },
        { "sample path of a restored state",
          [&] (KivCore& c, const juce::String&) { restore (c, kitDocument ("k", "/kits/a.kivbeat", "p", hugePath, "volume")); },
          [] (KivCore& c) { return c.getSamplePath (0, 0) + c.getSampler().getMapping (0, 0).path; }, Kept::dropped, KivTextLimits::maxPathLength },
        { "MIDI map parameter of a restored state",
          [] (KivCore& c, const juce::String& h) { restore (c, kitDocument ("k", "/kits/a.kivbeat", "p", "", h)); },
          [] (KivCore& c) { const auto* id = c.getEngine().midiMap.getControllerParameterId (1); return id != nullptr ? *id : juce::String(); },
          Kept::cut, KivTextLimits::maxNameLength },
        { "pad name of a pad file",
          [] (KivCore& c, const juce::String& h) {
              const auto file = homeFile ("long.kivbeatpad");
              file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<pad version=\"13\" name=\"" + escaped (h) + "\"/>");
              // Loads the file onto pad 5, the pad readBack names.
              c.loadFile (file.getFullPathName(), 5, 0, false); },
          [] (KivCore& c) { return c.getSampler().getPad (5).name; }, Kept::cut, KivTextLimits::maxNameLength },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A fresh rig for each case, so text kept by one case cannot answer for the next.
        KivCoreRig rig;
        c.load (*rig.core, huge);
        const auto back = c.readBack (*rig.core);

        if (c.kept == Kept::cut)
        {
            EXPECT_EQ (back.length(), c.limit);
            // A string of the right length that is not the head of the input would mean the name
            // was replaced rather than cut.
            EXPECT_TRUE (huge.startsWith (back)) << "cut, not replaced";
        }
        else
        {
            // For the sample path, readBack joins two strings, so both must be empty.
            EXPECT_TRUE (back.isEmpty()) << back.length() << " characters kept";
        }
    }
}

TEST (KivLongNames, AnSfzSamplePathBeyondAnyFileSystemIsDropped)
{
    const auto huge = longnames::hugeName();
    SfzParser::PreDefinedValues values;
    // The control segment stores a default path in values, which the region reads below then use.
    SfzParser::readSegment ("<control> default_path=Drums/", values);

    const auto region = SfzParser::readSegment ("<region> sample=" + huge + ".wav key=36", values);
    ASSERT_TRUE (region.has_value());
    // A path over the limit comes back empty, not shortened.
    EXPECT_EQ (region->samplePath, juce::String());

    const auto usual = SfzParser::readSegment ("<region> sample=Kick.wav key=36", values);
    ASSERT_TRUE (usual.has_value());
    // Only the ending is checked, since the default path may be joined in front of it.
    EXPECT_TRUE (usual->samplePath.endsWith ("Kick.wav")) << usual->samplePath;
}

TEST (KivTextLimits, CutsNamesAtCharactersAndLeavesUsualTextAlone)
{
    const auto twoByte = juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), KivTextLimits::maxNameLength);
    // The limit counts characters, not bytes.
    EXPECT_EQ (KivTextLimits::name (twoByte), twoByte) << "exactly the limit in characters, twice that in bytes";
    EXPECT_EQ (KivTextLimits::name (twoByte + "x"), twoByte);
    EXPECT_EQ (KivTextLimits::name ("Snare"), "Snare");
    EXPECT_EQ (KivTextLimits::text (juce::String::repeatedString ("a", KivTextLimits::maxTextLength + 5)).length(), KivTextLimits::maxTextLength);
    EXPECT_EQ (KivTextLimits::path ("/a/b.wav"), "/a/b.wav");
    // One slash plus maxPathLength letters is one character over the limit, so the whole path is
    // dropped rather than cut.
    EXPECT_EQ (KivTextLimits::path ("/" + juce::String::repeatedString ("a", KivTextLimits::maxPathLength)), juce::String());
}
