// Opens and closes the editor of a full kit (64 pads, each with a sample, the grid showing all 64)
// on a private X server, as a host does, and prints what each step costs: construction of the
// editor, its first paint into an image, showing it until its window holds the painted pixels, and
// closing it. The first opening is printed by itself (fonts, look-and-feel and caches are made
// then); the rest as median, minimum and maximum of the repeats.
//
// The settings file and samples live in a temporary home of the program's own.

#include "BenchFiles.h"

#include "editor/shell/KivEditorFrontEnd.h"
#include "model/KivSampler.h"
#include "model/params/Params.h"
#include "processor/KivCore.h"
#include "support/XvfbTestDisplay.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace juce
{
    // JUCE's own step of its message loop (this build has no modal loops to run it for us).
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    using Clock = std::chrono::steady_clock;

    constexpr int numPads = 64;
    constexpr int repeats = 15;

    double msSince (Clock::time_point start)
    {
        return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
    }

    juce::File writeSample (const juce::File& folder, int pad)
    {
        const auto file = folder.getChildFile ("pad" + juce::String (pad) + ".wav");
        constexpr double rate = 48000.0;
        const int frames = (int) (0.4 * rate);
        juce::AudioBuffer<float> audio (2, frames);

        for (int i = 0; i < frames; ++i)
        {
            const auto t = i / rate;
            const auto v = (float) (std::exp (-t * 8.0) * std::sin (2.0 * juce::MathConstants<double>::pi * (50.0 + 10.0 * pad) * t));
            audio.setSample (0, i, v);
            audio.setSample (1, i, v * 0.8f);
        }

        return BenchFiles::writeWav (file, audio, rate);
    }

    void loadFullKit (KivCore& core, const juce::File& folder)
    {
        if (auto* mode = core.getParams().getParameter ("numberofpadsmode"))
            mode->setValueNotifyingHost (mode->convertTo0to1 (2.0f));   // 64 pads shown

        for (int pad = 0; pad < numPads; ++pad)
            core.getParams().setSamplePath (pad, 0, writeSample (folder, pad).getFullPathName(), false, false, false, false);

        // The worker threads decode the samples.
        for (int pad = 0; pad < numPads; ++pad)
            while (core.getSampler().getMapping (pad, 0).loadedSample.load() == nullptr)
                juce::Thread::sleep (2);
    }

    void pump()
    {
        while (juce::dispatchNextMessageOnSystemQueue (true)) {}
    }

    struct Figures
    {
        double construct = 0, paint = 0, show = 0, close = 0;
    };

    bool openOnce (KivCore& core, XvfbTestDisplay& display, Figures& figures)
    {
        auto start = Clock::now();
        std::unique_ptr<juce::AudioProcessorEditor> editor (core.createEditorIfNeeded());
        figures.construct = msSince (start);

        if (editor == nullptr)
            return false;

        start = Clock::now();
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
        figures.paint = msSince (start);

        // On screen as a host's top-level window, until the server holds the painted middle.
        start = Clock::now();
        editor->setVisible (true);
        editor->addToDesktop (0);
        const auto window = (::Window) editor->getPeer()->getNativeHandle();
        const auto deadline = Clock::now() + std::chrono::seconds (60);

        for (;;)
        {
            pump();

            if (display.isViewable (window)
                && display.pixelAt (window, editor->getLocalBounds().getCentre()) != juce::Colours::black)
                break;

            if (Clock::now() > deadline)
                return false;

            juce::Thread::sleep (1);
        }

        figures.show = msSince (start);

        start = Clock::now();
        editor->removeFromDesktop();
        core.editorBeingDeleted (editor.get());
        editor.reset();
        pump();
        figures.close = msSince (start);
        return image.isValid();
    }

    void print (const char* label, std::vector<double> values)
    {
        std::sort (values.begin(), values.end());
        std::printf ("  %-34s median %7.1f ms   min %7.1f   max %7.1f\n", label, values[values.size() / 2],
                     values.front(), values.back());
    }
}

int main()
{
    const auto home = BenchFiles::makeTemporaryHome ("kivbeat-editor-bench");

    int result = 0;
    {
        auto& display = XvfbTestDisplay::shared();

        if (! display.isOpen())
        {
            std::printf ("no X display: %s\n", display.startError().toRawUTF8());
            home.deleteRecursively();
            return 1;
        }

        juce::ScopedJuceInitialiser_GUI juce;

        {
            KivCore core (&KivEditorFrontEnd::instance());
            const auto samples = home.getChildFile ("samples");
            samples.createDirectory();
            loadFullKit (core, samples);

            Figures first;
            std::vector<double> construct, paint, show, close;

            if (! openOnce (core, display, first))
                result = 1;

            for (int i = 0; i < repeats && result == 0; ++i)
            {
                Figures figures;

                if (! openOnce (core, display, figures))
                    result = 1;

                construct.push_back (figures.construct);
                paint.push_back (figures.paint);
                show.push_back (figures.show);
                close.push_back (figures.close);
            }

            if (result == 0)
            {
                std::printf ("Editor with a full kit (%d pads loaded), %d repeats after a first opening\n", numPads, repeats);
                std::printf ("  first opening: construction %.1f ms, paint %.1f ms, on screen %.1f ms, close %.1f ms\n",
                             first.construct, first.paint, first.show, first.close);
                print ("construction", construct);
                print ("first paint (into an image)", paint);
                print ("shown until painted on screen", show);
                print ("close", close);

                std::vector<double> open;

                for (size_t i = 0; i < construct.size(); ++i)
                    open.push_back (construct[i] + show[i]);

                print ("open (construction + on screen)", open);
            }
            else
            {
                std::printf ("the editor did not open\n");
            }
        }
    }

    home.deleteRecursively();
    return result;
}
