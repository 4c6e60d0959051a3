#pragma once

// The editor with a pad holding the user's sample, shared by the tests that offer it files the
// ways a user does (browser rows opened or dragged, drops from outside, the pad menu), and what
// the user was told meanwhile.
#include "BrowserTestSupport.h"

#include "editor/padeditor/KivPadEditorComponent.h"
#include "editor/pads/KivDrumPadsComponent.h"
#include "editor/pads/KivPadMessages.h"
#include "editor/shell/KivEditorAlerts.h"
#include "editor/shell/KivFileUtilities.h"
#include "editor/shell/platform/KivFileChooser.h"
#include "model/KivFileNameBytes.h"
#include "model/KivFileNameText.h"
#include "model/KivSampler.h"
#include "model/params/Params.h"
#include "support/StrayByteNames.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace refusededitor
{
    // Everything the user was told: the processor's messages and the pads' own alerts.
    struct ToldLog
    {
        std::vector<KivUserMessage> pads;
        KivPadMessages::ScopedRecorder recorder { [this] (const juce::String& title, const juce::String& text) { pads.push_back ({ title, text }); } };

        /** What was told since the last call. A message of the processor shows an alert over the
            editor, as it does for the user; once everything posted so far has run, the alert of
            each message is up or waits and is closed here, so that it does not cover the next
            step's target. */
        std::vector<KivUserMessage> take (KivEditorTestRig& rig)
        {
            EXPECT_GE (rig.closeAlerts(), 0) << "the posted messages never ran";

            auto all = rig.core->takeUserMessages();
            all.insert (all.end(), pads.begin(), pads.end());
            pads.clear();
            return all;
        }
    };

    inline juce::File writeTone (const juce::File& file)
    {
        std::vector<float> left (4410, 0.25f), right (4410, -0.25f);
        EXPECT_TRUE (writeWavFile (file, 0, 4410, left.data(), right.data(), 44100.0f));
        return file;
    }

    inline KivFileListEntryComponent* rowNamed (KivFileNavigation& navigation, const juce::String& name)
    {
        for (auto* row : navigation.fileList.rows)
            if (row->file.getFileName() == name)
                return row;

        return nullptr;
    }

    // A sample pack unpacked from an old archive: a playable WAV under each of StrayByteNames'
    // names, and a folder whose name is not UTF-8 either.
    const std::string strayFolderName = "D\xe9mo kit";

    inline juce::File strayNamesFolder (const juce::String& name)
    {
        const auto folder = browsertest::freshFolder (name);
        const auto tone = writeTone (juce::File::createTempFile (".wav"));
        juce::MemoryBlock wav;
        EXPECT_TRUE (tone.loadFileAsData (wav));
        tone.deleteFile();

        for (const auto& stray : StrayByteNames::names())
            EXPECT_TRUE (StrayByteNames::write (folder, stray, wav)) << stray;

        EXPECT_TRUE (StrayByteNames::makeFolder (folder, strayFolderName));
        return folder;
    }

    /** The row whose name has these bytes, as the system lists it. */
    inline KivFileListEntryComponent* rowByBytes (KivFileNavigation& navigation, const std::string& name)
    {
        for (auto* row : navigation.fileList.rows)
            if (KivFileNameBytes::toBytes (row->file.getFileName()) == name)
                return row;

        return nullptr;
    }

    /** The full path of folder/name shown to the user: each stray byte as its letter. */
    inline juce::String shownPath (const juce::File& folder, const std::string& name)
    {
        return KivFileNameText::readable (folder.getChildFile (StrayByteNames::asListed (name)).getFullPathName());
    }

    struct EditorWithPad
    {
        static constexpr int pad = 5;

        KivEditorTestRig rig;
        juce::File sample;

        explicit EditorWithPad (const juce::File& folder)
        {
            rig.openEditor();
            rig.window().setSize (1400, 1002);
            sample = writeTone (folder.getChildFile ("kept.wav"));
            core().getParams().setSamplePath (pad, 0, sample.getFullPathName(), false, true, false, false);
            EXPECT_TRUE (KivEditorTestRig::waitUntil ([this] { return holdsTheUsersSample(); }));
            core().getSampler().getPad (pad).name = "user's pad";

            // The pad becomes the browser's target as a user makes it so: by clicking it.
            rig.click (grid().getPadView (pad));
            EXPECT_EQ (rig.content().sampleBrowser->getTargetPad(), pad);
            core().takeUserMessages();
        }

        KivCore& core() { return *rig.core; }
        KivDrumPadsComponent& grid() { return *rig.content().padGrid; }
        KivFileNavigation& navigation() { return rig.content().sampleBrowser->navigation; }

        bool holdsTheUsersSample()
        {
            const auto* loaded = core().getSampler().getMapping (pad, 0).loadedSample.load();
            return loaded != nullptr && loaded->path == sample.getFullPathName() && loaded->errorText.isEmpty()
                && core().getSamplePath (pad, 0) == sample.getFullPathName();
        }

        void showFolder (int tab, const juce::File& folder)
        {
            rig.content().sampleBrowser->setTab (tab);
            navigation().changeDirectory (folder, {});
            EXPECT_TRUE (browsertest::settle (navigation()));
        }

        void dragRowOnto (KivFileListEntryComponent& row, juce::Component& target)
        {
            const auto rowPoint = rig.window().getLocalPoint (&row, row.getLocalBounds().getCentre().translated (-60, 0)).toFloat();
            const auto targetPoint = rig.input().centreOf (target);

            // The drag before this one ends once its image has gone, which JUCE does later.
            EXPECT_TRUE (KivEditorTestRig::waitUntil ([this] { return ! rig.content().isDragAndDropActive(); }));
            rig.input().pressAt (rowPoint);
            rig.input().dragTo (rowPoint.translated (0.0f, 8.0f));
            EXPECT_TRUE (rig.content().isDragAndDropActive());
            rig.input().dragTo (targetPoint);
            rig.input().releaseAt (targetPoint);
            EXPECT_TRUE (KivEditorTestRig::waitUntil ([this] { return ! rig.content().isDragAndDropActive(); }));
        }
    };
}
