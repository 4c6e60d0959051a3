// Names that are not UTF-8 met with no editor open: a program change with no preset loaded lists
// the music folder and everything under it, and a killed save's leftovers are swept from the
// folder of every save. Both list folders that may hold such names (sample packs unpacked from
// old archives); neither may write past a block, and a kit so named is refused with its notice.

#include "model/KivFileNameBytes.h"
#include "processor/KivCore.h"
#include "processor/KivTemporarySave.h"
#include "support/KivCoreRig.h"
#include "support/KivUndecodableKit.h"
#include "support/StrayByteNames.h"

#include <gtest/gtest.h>

namespace straynames
{
    void pumpMessages()
    {
        while (juce::dispatchNextMessageOnSystemQueue (true)) {}
    }

    juce::File musicFolder()
    {
        return juce::File::getSpecialLocation (juce::File::userMusicDirectory);
    }
}

TEST (KivStrayNamesWithoutEditor, AProgramChangeWithNoPresetListsTheMusicFolderAndRefusesAKitSoNamed)
{
    using namespace straynames;
    const auto pack = musicFolder().getChildFile ("Pack");
    ASSERT_TRUE (pack.createDirectory());

    for (const auto& name : StrayByteNames::names())
        ASSERT_TRUE (StrayByteNames::write (pack, name, juce::MemoryBlock (name.data(), name.size())));

    ASSERT_TRUE (StrayByteNames::makeFolder (pack, "D\xe9mos"));
    ASSERT_TRUE (StrayByteNames::write (pack, "D\xe9mos/\xe9t\xe9.wav", juce::MemoryBlock ("x", 1)));

    KivCoreRig rig;
    const auto sample = rig.writeSample ("kick", std::vector<float> (480, 0.3f));
    const auto kitText = KivUndecodableKit::kitDocument ({ { sample.getFullPathName() } });
    ASSERT_TRUE (musicFolder().getChildFile ("A kit.kivbeat").replaceWithText (kitText));
    ASSERT_TRUE (StrayByteNames::write (pack, "\xe0 la carte.kivbeat", juce::MemoryBlock (kitText.toRawUTF8(), kitText.getNumBytesAsUTF8())));

    // In natural order "A kit" is program 0 and the kit in the pack, whose name starts with a
    // stray byte, program 1.
    renderProgramChange (*rig.core, 1);
    std::vector<KivUserMessage> told;
    ASSERT_TRUE (KivTestWait::until ([&]
    {
        for (auto& message : rig.core->takeUserMessages())
            told.push_back (message);

        return ! told.empty();
    }, pumpMessages)) << "the program change told nothing";

    ASSERT_EQ (told.size(), 1u);
    EXPECT_TRUE (told[0].text.contains (juce::String::fromUTF8 ("\xc3\xa0 la carte.kivbeat"))) << told[0].text;
    EXPECT_TRUE (told[0].text.contains ("must be renamed to UTF-8 text")) << told[0].text;
    EXPECT_TRUE (rig.core->getPresetPath().isEmpty()) << "no kit was loaded in its place";

    renderProgramChange (*rig.core, 0);
    EXPECT_TRUE (KivTestWait::until ([&] { return rig.core->getPresetPath() == musicFolder().getChildFile ("A kit.kivbeat").getFullPathName(); },
                                     pumpMessages));
}

TEST (KivStrayNamesWithoutEditor, ASavesLeftoverSweepLeavesSuchNamesAndStillRemovesItsOwnLeftovers)
{
    const auto folder = straynames::musicFolder().getChildFile ("Saves");
    ASSERT_TRUE (folder.createDirectory());

    for (const auto& name : StrayByteNames::names())
        ASSERT_TRUE (StrayByteNames::write (folder, name, juce::MemoryBlock ("x", 1)));

    // A killed save's leftover, and one whose name holds a stray byte: both have the form.
    const std::string leftovers[] { ".Kit.kivbeat.0123abcd" + KivTemporarySave::extension.toStdString(),
                                    ".K\xe9t.kivbeat.0123abcd" + KivTemporarySave::extension.toStdString() };

    for (const auto& name : leftovers)
        ASSERT_TRUE (StrayByteNames::write (folder, name, juce::MemoryBlock ("x", 1)));

    KivTemporarySave::removeLeftoversIn (folder);

    for (const auto& name : StrayByteNames::names())
        EXPECT_TRUE (StrayByteNames::exists (folder, name)) << name;

    for (const auto& name : leftovers)
        EXPECT_FALSE (StrayByteNames::exists (folder, name)) << name;
}
