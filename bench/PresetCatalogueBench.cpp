// Prints how long the preset browser's catalogue of 5 000 presets in nested folders takes: the
// walk and sort, the reading of every document's root attributes, the whole job on the worker,
// and what the message thread itself spends (starting the job, taking the finished list).
#include "editor/browsers/KivPresetCatalogue.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace
{
    using Clock = std::chrono::steady_clock;

    // Returns wall-clock milliseconds since start on the steady clock, which is not moved by
    // changes to the system time.
    double millisecondsSince (Clock::time_point start)
    {
        return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
    }

    // A kit document of a realistic shape: the root with its attributes and 64 pads of mappings.
    juce::String makeDocument (int n)
    {
        // The root carries the version, author, tags and description attributes, with CRLF line
        // ends; tags follow n % 7, so n = 9 gives "t2 loop".
        juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<KIVBEAT version=\"2\" author=\"Bench\" tags=\"t"
                           + juce::String (n % 7) + " loop\" description=\"preset " + juce::String (n) + "\">\r\n");

        // Each pad adds one PAD element holding one MAPPING, so every document has the same shape
        // and only its numbers differ.
        for (int pad = 0; pad < 64; ++pad)
            text << "  <PAD index=\"" << pad << "\" name=\"Pad " << pad << "\" volume=\"0.8\" pan=\"0.5\">\r\n"
                 << "    <MAPPING index=\"0\" path=\"Samples/pad" << pad << ".wav\" start=\"0\" end=\"22050\"/>\r\n"
                 << "  </PAD>\r\n";

        return text + "</KIVBEAT>\r\n";
    }
}

int main()
{
    // The presets sit three folder levels below the root: bank, category, then group.
    constexpr int banks = 5, categories = 10, groups = 4, perGroup = 25;   // 5 x 10 x 4 x 25 = 5 000
    const auto root = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("kivbeat-catalogue-bench");
    // Clears any tree left by an earlier run, so the walk finds exactly the files written here.
    root.deleteRecursively();

    int n = 0;
    // n counts every file written, so it ends at 5000 and gives each document its own number.
    for (int b = 0; b < banks; ++b)
        for (int c = 0; c < categories; ++c)
            for (int g = 0; g < groups; ++g)
                for (int p = 0; p < perGroup; ++p)
                {
                    const auto file = root.getChildFile ("Bank " + juce::String (b)).getChildFile ("Category " + juce::String (c))
                                          .getChildFile ("Group " + juce::String (g)).getChildFile ("Preset " + juce::String (p) + ".kivbeat");
                    // Creates the missing parent folders before the file is written.
                    file.getParentDirectory().createDirectory();
                    file.replaceWithText (makeDocument (n++));
                }

    // The size comes from document 0; later documents with more digits in n are a few bytes
    // longer.
    std::printf ("catalogue of %d presets in nested folders (%d levels), %lld bytes each\n", n, 3,
                 (long long) makeDocument (0).getNumBytesAsUTF8());

    for (int run = 0; run < 3; ++run)
    {
        bool truncated = false;
        auto start = Clock::now();
        // The cancel check always returns false, so the walk is never cut short; the call fills
        // truncated.
        const auto files = KivPresetCatalogue::findPresetFiles (root, "kivbeat", [] { return false; }, truncated);
        const double walk = millisecondsSince (start);

        juce::StringArray problems;
        start = Clock::now();
        // Reads every listed document's root attributes on this thread, timed apart from the walk.
        const auto entries = KivPresetCatalogue::buildEntries (files, root, {}, [] { return false; }, problems);
        const double read = millisecondsSince (start);

        std::atomic<bool> finished { false };
        // The callback only sets the flag and the loop below polls it every millisecond, so the
        // job time can run up to about a millisecond long.
        KivPresetCatalogue catalogue ([&] { finished = true; });
        start = Clock::now();
        catalogue.start (root, "kivbeat", {});
        const double startCost = millisecondsSince (start);

        while (! finished)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        // Measured from the same start as startCost, so it includes the start call.
        const double job = millisecondsSince (start);
        KivPresetCatalogue::Result result;
        start = Clock::now();
        catalogue.takeResult (result);
        // Copies the entries twice, so the hand-over time counts those copies as well as taking
        // the result.
        const juce::Array<KivPresetEntry> entriesCopy (result.entries), rowsCopy (result.entries);
        const double handOver = millisecondsSince (start);

        std::printf ("run %d: walk+sort %.1f ms, read %d documents %.1f ms; whole job on the worker %.1f ms; "
                     "message thread: start %.3f ms, hand-over of %d entries %.2f ms\n",
                     run + 1, walk, entries.size(), read, job, startCost, rowsCopy.size(), handOver);
    }

    root.deleteRecursively();
    return 0;
}
