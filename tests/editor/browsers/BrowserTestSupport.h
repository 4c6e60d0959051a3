#pragma once

// Shared by the browser tests: a fresh folder under the test's HOME, files in it, and waiting
// for the navigation's scans to be shown.
#include "editor/browsers/KivFileNavigation.h"
#include "support/KivEditorTestRig.h"

namespace browsertest
{
    inline juce::File freshFolder (const juce::String& name)
    {
        auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (name);
        folder.deleteRecursively();
        folder.createDirectory();
        return folder;
    }

    inline juce::File touch (const juce::File& folder, const juce::String& name)
    {
        auto file = folder.getChildFile (name);
        file.getParentDirectory().createDirectory();
        file.replaceWithText ("x");
        return file;
    }

    /** Until every queued scan is in and its rows are built. */
    inline bool settle (KivFileNavigation& navigation)
    {
        return KivEditorTestRig::waitUntil ([&] { return navigation.getPendingScans() == 0 && ! navigation.isUpdatePending(); });
    }

    inline juce::StringArray rowNames (KivFileNavigation& navigation)
    {
        juce::StringArray names;

        for (auto* row : navigation.fileList.rows)
            names.add (row->file.getFileName());

        return names;
    }
}
