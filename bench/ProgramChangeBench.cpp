// Prints what a MIDI program change costs the thread that loads it, for preset folders of 16, 128
// and 1024 presets of the size a saved kit has: finding the program (the offline path: the
// document read ahead, or the file read then; findProgram), and the whole change of a program
// read ahead on the message thread (selectProgram, the kit applied included), with the listing
// of the folder alone beside them. Medians over many runs, in microseconds.
//
// Then the same with no preset path, where the listing walks the music folder or, without one,
// the home folder: a home of about 20 000 entries (folders of empty files and a folder of 16
// presets), program 0 read ahead, each change made from no preset path again.
//
// The presets are written first and left to settle (the read-ahead keeps only what it read of
// files that last changed more than a clock tick of the coarsest file system before), as a
// musician's preset library has.

#include "BenchFiles.h"
#include "BenchMessageLoop.h"

#include "engine/KivPresetFiles.h"
#include "processor/KivCore.h"
#include "processor/KivProgramChanges.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{
    constexpr int findRuns = 200;
    constexpr int selectRuns = 30;

    // Longer than the read-ahead's settle time (three seconds).
    constexpr int settleMs = 3500;

    double medianMicroseconds (int runs, const std::function<void()>& work)
    {
        std::vector<double> times;

        for (int i = 0; i < runs; ++i)
        {
            const auto start = std::chrono::steady_clock::now();
            work();
            times.push_back (std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - start).count());
        }

        std::sort (times.begin(), times.end());
        return times[times.size() / 2];
    }

    juce::File folderOf (const juce::File& root, int count)
    {
        return root.getChildFile ("Presets " + juce::String (count));
    }

    juce::File presetIn (const juce::File& folder, int n)
    {
        return folder.getChildFile ("Kit " + juce::String (n).paddedLeft ('0', 4) + ".kivbeat");
    }

    void measure (const juce::File& folder, int count)
    {
        KivCore core;
        auto& programs = core.getProgramChanges();
        const int current = count / 2;

        const auto loadCurrent = [&] (int n)
        {
            core.loadPreset (presetIn (folder, n).getFullPathName());
            BenchMessageLoop::runUntil ([&] { return ! core.hasPadsToRead(); });
            programs.readAhead();
            BenchMessageLoop::runUntil ([&] { return programs.isReadAheadDone(); });
        };

        loadCurrent (current);

        const auto listing = medianMicroseconds (findRuns, [&] { listPresetFiles (folder.getFullPathName(), true); });
        const auto findAhead = medianMicroseconds (findRuns, [&] { programs.findProgram (current + 1); });
        const auto findFirst = medianMicroseconds (findRuns, [&] { programs.findProgram (0); });
        const auto findFile = medianMicroseconds (findRuns, [&] { programs.findProgram (count / 4); });

        // The next preset and back, each read ahead around the one before.
        std::vector<double> selects;

        for (int i = 0; i < selectRuns; ++i)
        {
            const int target = (i % 2 == 0) ? current + 1 : current;
            selects.push_back (medianMicroseconds (1, [&] { programs.selectProgram (target); }));
            BenchMessageLoop::runUntil ([&] { return programs.isReadAheadDone() && ! core.hasPadsToRead(); });

            if (core.getPresetPath() != presetIn (folder, target).getFullPathName())
                std::printf ("  (program %d loaded %s)\n", target, core.getPresetPath().toRawUTF8());
        }

        std::sort (selects.begin(), selects.end());

        std::printf ("%5d presets: listing %8.1f | find: read ahead %8.1f, first %8.1f, file read %8.1f"
                     " | program change read ahead, message thread %9.1f\n",
                     count, listing, findAhead, findFirst, findFile, selects[selects.size() / 2]);
    }

    constexpr int homeFolders = 98;
    constexpr int filesPerHomeFolder = 200;
    constexpr int homePresets = 16;
    constexpr int homeRuns = 30;

    // Folders of other files, and the presets in "Kits" (its name sorts it first of the folders
    // that hold presets, so program 0 is its first kit). Returns the entries made.
    int fillHome (const juce::File& home, const juce::File& preset)
    {
        int entries = 0;

        for (int f = 0; f < homeFolders; ++f)
        {
            const auto folder = home.getChildFile ("Folder " + juce::String (f).paddedLeft ('0', 3));
            folder.createDirectory();
            ++entries;

            for (int n = 0; n < filesPerHomeFolder; ++n, ++entries)
                folder.getChildFile ("file " + juce::String (n) + ".txt").create();
        }

        const auto kits = home.getChildFile ("Kits");
        kits.createDirectory();
        ++entries;

        for (int n = 0; n < homePresets; ++n, ++entries)
            preset.copyFileTo (presetIn (kits, n));

        return entries;
    }

    void measureWithoutPresetPath (const juce::File& home, int entries)
    {
        KivCore core;
        auto& programs = core.getProgramChanges();
        const auto firstKit = presetIn (home.getChildFile ("Kits"), 0).getFullPathName();

        const auto fromNoPresetPath = [&]
        {
            core.setPresetPath ({});
            programs.readAhead();
            BenchMessageLoop::runUntil ([&] { return programs.isReadAheadDone(); });
        };

        fromNoPresetPath();
        const auto listing = medianMicroseconds (homeRuns, [&] { listPresetFiles (presetFolderFor ({}), true); });
        const auto findAhead = medianMicroseconds (homeRuns, [&] { programs.findProgram (0); });

        std::vector<double> selects;

        for (int i = 0; i < homeRuns; ++i)
        {
            fromNoPresetPath();
            selects.push_back (medianMicroseconds (1, [&] { programs.selectProgram (0); }));
            BenchMessageLoop::runUntil ([&] { return programs.isReadAheadDone() && ! core.hasPadsToRead(); });

            if (core.getPresetPath() != firstKit)
                std::printf ("  (program 0 loaded %s)\n", core.getPresetPath().toRawUTF8());
        }

        std::sort (selects.begin(), selects.end());

        std::printf ("no preset path, home of %d entries: listing %8.1f | find: read ahead %8.1f"
                     " | program change read ahead, message thread %9.1f\n",
                     entries, listing, findAhead, selects[selects.size() / 2]);
    }
}

int main()
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto home = BenchFiles::makeTemporaryHome ("kivbeat-program-bench");
    const int counts[] = { 16, 128, 1024 };

    juce::int64 presetBytes = 0;
    {
        KivCore maker;
        const auto first = presetIn (folderOf (home, counts[0]), 0);
        first.getParentDirectory().createDirectory();
        maker.savePreset (first.getFullPathName());
        presetBytes = first.getSize();

        for (const int count : counts)
        {
            const auto folder = folderOf (home, count);
            folder.createDirectory();

            for (int n = 0; n < count; ++n)
                if (presetIn (folder, n) != first)
                    first.copyFileTo (presetIn (folder, n));
        }
    }

    // The home of the last case is a folder of its own, so that the preset folders above do not
    // count in its walk.
    const auto bareHome = home.getChildFile ("Home");
    bareHome.createDirectory();
    const auto homeEntries = fillHome (bareHome, presetIn (folderOf (home, counts[0]), 0));

    juce::Thread::sleep (settleMs);
    std::printf ("program changes, median microseconds; presets of %lld bytes\n", (long long) presetBytes);

    for (const int count : counts)
        measure (folderOf (home, count), count);

    // HOME moves to the bare home, without a music folder, for the case without a preset path.
    setenv ("HOME", bareHome.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    measureWithoutPresetPath (bareHome, homeEntries);

    home.deleteRecursively();
    return 0;
}
