// The waveform view's sample menu (items, ticks, the normalise and reverse switches) and what it
// takes from drops: audio files and sample paths, region lists naming existing audio files, and
// nothing else.
#include "support/KivSampleViewsFixture.h"

#include "editor/shell/KivFileUtilities.h"
#include "model/KivConstants.h"

#include <gtest/gtest.h>

namespace
{
    using namespace KivConstants;

    juce::StringArray itemTexts (const juce::PopupMenu& menu)
    {
        juce::StringArray texts;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            texts.add (it.getItem().isSeparator ? "-" : it.getItem().text);
        return texts;
    }

    struct SampleFolder
    {
        SampleFolder()
        {
            dir.createDirectory();
            // A real WAV file: a drop judges the file, and text with a .wav name is refused.
            std::vector<float> frames (441, 0.25f);
            writeWavFile (wav, 0, (int) frames.size(), frames.data(), frames.data(), 44100.0f);
        }
        ~SampleFolder() { dir.deleteRecursively(); }

        juce::File dir { juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("kiv-drops", "", false) };
        juce::File wav { dir.getChildFile ("hit.wav") };
    };

    juce::DragAndDropTarget::SourceDetails describing (const juce::String& text, juce::Component& source)
    {
        return { text, &source, {} };
    }
}

TEST (KivWaveformMenu, ItemsFollowTheTruncationAndTheSwitchesToggle)
{
    KivSampleViewsFixture f;
    f.loadSine (10000);
    auto& view = f.waveform;

    const auto plain = itemTexts (view.createSampleMenu());
    EXPECT_EQ (plain.joinIntoString ("|"), "Truncate Sample|Normalize|Reverse|Save and use sample..."
                                               + juce::String::repeatedString (" ", 16) + "|-|");

    f.setParameter (MappingStem::truncateEnd, 0.8f);
    const auto truncated = itemTexts (view.createSampleMenu());
    EXPECT_TRUE (truncated.contains ("Undo Truncate Sample..."));
    EXPECT_TRUE (truncated.contains ("Save and use truncated sample..." + juce::String::repeatedString (" ", 12)));

    struct Case { int item; const juce::String& stem; float want; };
    for (auto c : { Case { KivWaveformComponent::normalize, MappingStem::normalizeSample, 1.0f },
                    Case { KivWaveformComponent::normalize, MappingStem::normalizeSample, 0.0f },
                    Case { KivWaveformComponent::reverse, MappingStem::reverseEnabled, 1.0f } })
    {
        view.sampleMenuResult (c.item);
        EXPECT_EQ (f.parameter (c.stem), c.want) << c.stem;
    }

    bool ticked = false;
    // The iterator keeps a reference: the menu must outlive it.
    const auto menu = view.createSampleMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().itemID == KivWaveformComponent::reverse)
            ticked = it.getItem().isTicked;
    EXPECT_TRUE (ticked);

    view.sampleMenuResult (0); // dismissed
    EXPECT_EQ (f.parameter (MappingStem::reverseEnabled), 1.0f);
}

TEST (KivWaveformDrops, AudioFilesAndRegionListsLoadAndEverythingElseIsRefused)
{
    SampleFolder folder;
    KivSampleViewsFixture f;
    f.loadSine (1000);
    f.show();
    auto& view = f.waveform;
    const auto wav = folder.wav.getFullPathName();

    EXPECT_FALSE (view.isInterestedInDragSource (describing ("/kits/Groove.kivbeat", f)));
    EXPECT_FALSE (view.isInterestedInDragSource (describing ("/kits/piano.SFZ", f)));
    EXPECT_TRUE (view.isInterestedInDragSource (describing (wav, f)));
    EXPECT_TRUE (view.isInterestedInFileDrag ({ wav }));
    EXPECT_FALSE (view.isInterestedInFileDrag ({ folder.dir.getChildFile ("missing.wav").getFullPathName() }));
    EXPECT_FALSE (view.isInterestedInFileDrag ({}));

    // A region list loads its first region's file, with the truncation reset.
    f.setParameter (MappingStem::truncateStart, 0.3f);
    view.textDropped ("<regions><region><filename>" + wav + "</filename></region></regions>", 0, 0);
    EXPECT_EQ (f.core->getSamplePath (0, 0), wav);
    EXPECT_EQ (f.parameter (MappingStem::truncateStart), 0.0f);
    EXPECT_FALSE (view.isDragHovering());

    // Text naming nothing that exists, or no region list at all, changes nothing.
    for (auto text : { juce::String ("<regions><region><filename>/no/such.wav</filename></region></regions>"),
                       juce::String ("<regions><region><filename>" + folder.dir.getFullPathName() + "</filename></region></regions>"),
                       juce::String ("just words"), juce::String ("<region") })
    {
        view.textDropped (text, 0, 0);
        EXPECT_EQ (f.core->getSamplePath (0, 0), wav) << text;
    }

    // A dragged description that is no audio file is not assigned either.
    view.itemDropped (describing (folder.dir.getFullPathName(), f));
    EXPECT_EQ (f.core->getSamplePath (0, 0), wav);

    f.showMapping (0, 1);
    view.filesDropped ({ wav }, 0, 0);
    EXPECT_EQ (f.core->getSamplePath (0, 1), wav) << "a dropped file goes to the mapping shown";
}
