#include "host/KivHostEditorWindow.h"
#include "host/KivHostFixture.h"
#include "host/KivShownAlert.h"
#include "support/StrayByteNames.h"
#include "support/XvfbTestDisplay.h"

// Names that are not UTF-8 (a sample pack unpacked from an old archive) under the music folder,
// met by the loaded module as a host runs it: a program change with no preset loaded lists the
// whole music folder, with no editor open. JUCE's listing used to write past a heap block there
// and the host died of it; the module must list them, and tell the kit so named when the change
// reaches it. The editor then opens with its browser's tabs on that folder.
class HostStrayNamesTest : public KivHostFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (display.isOpen()) << display.startError();
        KivHostFixture::SetUp();
    }

    XvfbTestDisplay& display = XvfbTestDisplay::shared();
};

namespace
{
    // The pack: every name of the fixture, a folder so named, and a kit whose name starts with a
    // stray byte; the music folder's own kit comes first in natural order ("A kit" before "Pack").
    juce::File writePack()
    {
        const auto music = juce::File::getSpecialLocation (juce::File::userMusicDirectory);
        const auto pack = music.getChildFile ("Pack");
        EXPECT_TRUE (pack.createDirectory());

        for (const auto& name : StrayByteNames::names())
            EXPECT_TRUE (StrayByteNames::write (pack, name, juce::MemoryBlock (name.data(), name.size())));

        EXPECT_TRUE (StrayByteNames::makeFolder (pack, "D\xe9mos"));
        const juce::String kit ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<kivbeat version=\"13\" name=\"K\"><pads></pads></kivbeat>");
        EXPECT_TRUE (music.getChildFile ("A kit.kivbeat").replaceWithText (kit));
        EXPECT_TRUE (StrayByteNames::write (pack, "\xe0 la carte.kivbeat", juce::MemoryBlock (kit.toRawUTF8(), kit.getNumBytesAsUTF8())));

        // The browser's folders, as a previous session left them: both tabs open on the pack.
        const auto settings = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config/KivoraSoundworks/KIV-Beat.xml");
        EXPECT_TRUE (settings.getParentDirectory().createDirectory());
        EXPECT_TRUE (settings.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                               "  <VALUE name=\"currentsamplespath\" val=\"" + pack.getFullPathName() + "\"/>\n"
                                               "  <VALUE name=\"currentkitspath\" val=\"" + pack.getFullPathName() + "\"/>\n"
                                               "</PROPERTIES>\n"));
        return pack;
    }
}

// Offline, a program change loads the preset within the block that carries it (VST3 carries no
// MIDI program changes): the read-ahead and the change list the music folder with the editor
// closed; the kit so named is refused, and the alert shows when the editor opens on the pack.
TEST_F (HostStrayNamesTest, Vst2AProgramChangeWithNoPresetListsSuchNamesAndTheEditorTellsTheKitSoNamed)
{
    writePack();
    plugin.reset();
    auto vst2 = createVst2Instance();
    ASSERT_NE (vst2, nullptr);
    vst2->setNonRealtime (true);
    prepare (*vst2);

    juce::AudioBuffer<float> buffer (juce::jmax (vst2->getTotalNumInputChannels(), vst2->getTotalNumOutputChannels()), defaultBlockSize);
    buffer.clear();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::programChange (1, 1), 0);
    vst2->processBlock (buffer, midi);

    {
        KivHostEditorWindow window (*vst2, display);
        ASSERT_TRUE (window.waitUntilShown());
        EXPECT_TRUE (KivShownAlert::waitForAlert (window).has_value()) << "the kit so named was not told";
    }

    vst2->releaseResources();
}
