// A kit name of about a megabyte restored with the host's project, then the user clicks Save: the
// save dialog is offered a name of bounded length (JUCE's text layout crashed on the whole one).
// And the preset browser keeps the metadata of a preset file to bounded lengths.

#include "editor/browsers/KivPresetEntry.h"
#include "editor/shell/platform/KivFileChooser.h"
#include "model/KivTextLimits.h"
#include "support/KivEditorTestRig.h"

#include <gtest/gtest.h>

namespace longnameseditor
{
    juce::String megabyteName()
    {
        return juce::String::repeatedString ("Long Kit ", 1 << 17);
    }
}

TEST (KivLongNamesEditor, ASaveAfterAStateWithAHugeKitNameProposesABoundedName)
{
    const auto huge = longnameseditor::megabyteName();
    KivEditorTestRig rig;
    rig.openEditor();

    juce::XmlElement kit ("kivbeat");
    kit.setAttribute ("version", 13);
    kit.setAttribute ("name", huge);
    kit.createNewChildElement ("pads");
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (kit, state);
    rig.core->setStateInformation (state.getData(), (int) state.getSize());

    KivFileChooserRequest asked;
    bool wasAsked = false;
    KivFileChoosers::ScopedAnswerer answer ([&] (const KivFileChooserRequest& request)
    {
        asked = request;
        wasAsked = true;
        return juce::Array<juce::File>();
    });

    rig.click (*rig.content().toolbar->saveButton);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return wasAsked; }));

    const auto proposed = asked.startFolder.getFileNameWithoutExtension();
    EXPECT_LE (proposed.length(), KivTextLimits::maxNameLength);
    EXPECT_TRUE (huge.startsWith (proposed));
}

TEST (KivLongNamesEditor, PresetMetadataIsKeptToBoundedLengths)
{
    const auto huge = longnameseditor::megabyteName();
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("metadata");
    folder.createDirectory();
    const auto file = folder.getChildFile ("Long.kivbeat");

    juce::XmlElement kit ("kivbeat");
    for (const auto* name : { "author", "soundbank", "tags", "description" })
        kit.setAttribute (name, huge);
    ASSERT_TRUE (kit.writeTo (file));

    auto entry = KivPresetEntry::fromFile (file, folder, 0);
    EXPECT_TRUE (entry.readMetadata().isEmpty());

    EXPECT_EQ (entry.author.length(), KivTextLimits::maxNameLength);
    EXPECT_EQ (entry.soundbank.length(), KivTextLimits::maxNameLength);
    EXPECT_EQ (entry.description.length(), KivTextLimits::maxTextLength);
    EXPECT_LE (entry.getTagText().length(), KivTextLimits::maxTextLength);
    EXPECT_GT (entry.tags.size(), 1);

    for (const auto& tag : entry.tags)
        EXPECT_LE (tag.length(), KivTextLimits::maxNameLength);
}
