/*
 * Serves a fixed kit of 64 pads through IKivSampler. The constructor numbers each pad, gives it
 * MIDI keys from 36 upward, and takes its colour from getPadColour. Pad, mapping, lock and colour
 * calls work on the public pads array; every other override throws std::logic_error through
 * unused().
 */
#pragma once

// A kit of 64 default pads behind the sampler interface, for tests of code that reads pads
// through IKivSampler. Operations the tests never reach throw, so an unexpected call fails loudly.

#include "interfaces/IKivSampler.h"
#include "model/KivPad.h"

#include <array>
#include <stdexcept>

class FakeKivSampler : public IKivSampler
{
public:
    // Ten colours; getPadColour cycles through them in a pattern that repeats every 16 pads.
    static constexpr std::array<juce::uint32, 10> palette { 0xffaa1219, 0xff005f73, 0xff0a9396, 0xff94d2bd, 0xffe9d8a6,
                                                            0xffee9b00, 0xffca6702, 0xffbb3e03, 0xffae2012, 0xff9b2226 };

    FakeKivSampler()
    {
        for (int i = 0; i < 64; ++i)
        {
            pads[(size_t) i].index = i;
            // Pad 0 gets key 36 and pad 63 gets key 99.
            pads[(size_t) i].midikey = 36 + i;
            pads[(size_t) i].colour = getPadColour (i);
        }
    }

    juce::CriticalSection& getLock() override                      { return lock; }
    // pad must lie in 0..63 to index the std::array; mapping is passed straight to that pad's
    // mappings.
    KivMapping& getMapping (int pad, int mapping) override         { return pads[(size_t) pad].mappings[mapping]; }
    KivPad& getPad (int pad) override                              { return pads[(size_t) pad]; }

    juce::uint32 getPadColour (int index) override
    {
        // Entries 0..9 of each 16-pad block take palette 0..9, and 10..15 wrap to palette 0..5.
        // For example, index 13 gives palette[3] and index 21 (21 % 16 = 5) gives palette[5].
        const int entry = index % 16;
        return palette[(size_t) (entry < 10 ? entry : entry - 10)];
    }

    void loadOrReplaceSample (juce::String, int, int, bool, bool, bool) override { unused(); }
    int getLengthInSamples (juce::String) override                 { unused(); }
    void setLoading (bool) override                                { unused(); }
    bool isLoading() override                                      { unused(); }
    KivMidiKeyboardState& getKeyboardState() override              { unused(); }
    void addMapping (int) override                                 { unused(); }
    void duplicateMapping (int, int) override                      { unused(); }
    void removeMapping (int, int) override                         { unused(); }
    void moveMapping (int, int, int) override                      { unused(); }
    void swapPads (int, int) override                              { unused(); }
    void copyPad (int, int) override                               { unused(); }
    void clearPads (juce::Array<int>) override                     { unused(); }
    int getNumberOfVisiblePads() override                          { unused(); }
    bool isAnyPadSolo() override                                   { unused(); }
    juce::ThreadPool& getThreadPool() override                     { unused(); }
    float getLoadingProgress (int, int) override                   { unused(); }
    float getPadLoadingProgress (int) override                     { unused(); }
    KivInputRecorder& getInputRecorder() override                  { unused(); }
    ViewState& getViewState() override                             { unused(); }
    void actionListenerCallback (const juce::String&) override     { unused(); }

    // Public, so tests can arrange and inspect pads directly without going through the interface.
    std::array<KivPad, 64> pads;

private:
    // Being [[noreturn]] lets the non-void overrides above end without a return statement.
    [[noreturn]] static void unused()
    {
        throw std::logic_error ("FakeKivSampler: operation not used by these tests");
    }

    // Only handed out by getLock(); nothing inside the fake locks it.
    juce::CriticalSection lock;
};
