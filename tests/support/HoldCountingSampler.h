#pragma once

// A sampler that hands every call to a real one and keeps the account of its run holds: how many
// were taken and let go, whether one was ever let go before it was taken (the run would end under
// whoever is still loading, or stay held for good), and whether a hold was still open when the
// kit load handed over what it names (so that its samples' loads are told with it). A test may
// also run something of its own inside the taking of a hold, before the real sampler sees it, to
// make another thread cross the taker there.

#include "interfaces/IKivSampler.h"

#include <functional>
#include <mutex>

class HoldCountingSampler : public IKivSampler
{
public:
    explicit HoldCountingSampler (IKivSampler& realSampler) : real (realSampler) {}

    // Runs on the taker's thread, once the taker has asked for the hold and before it is taken.
    std::function<void()> whileTakingHold;

    struct Account
    {
        int taken = 0;
        int letGo = 0;
        bool letGoBeforeTaken = false;
        int handedOverWhileHeld = 0;
        int handedOverUnheld = 0;

        bool balanced() const { return taken == letGo && ! letGoBeforeTaken; }
    };

    Account account() const
    {
        const std::lock_guard<std::mutex> guard (mutex);
        return counts;
    }

    void holdLoadingRun (bool held) override
    {
        if (held && whileTakingHold)
            whileTakingHold();

        {
            const std::lock_guard<std::mutex> guard (mutex);

            if (held)
                ++counts.taken;
            else if (++counts.letGo > counts.taken)
                counts.letGoBeforeTaken = true;
        }

        real.holdLoadingRun (held);
    }

    void tellUnloadedSamples (const KivNamedSamples& named) override
    {
        {
            const std::lock_guard<std::mutex> guard (mutex);
            ++(counts.taken > counts.letGo ? counts.handedOverWhileHeld : counts.handedOverUnheld);
        }

        real.tellUnloadedSamples (named);
    }

    juce::CriticalSection& getLock() override { return real.getLock(); }

    void loadOrReplaceSample (juce::String path, int pad, int mapping, bool readMetaData, bool notify, bool purgeUnused) override
    {
        real.loadOrReplaceSample (path, pad, mapping, readMetaData, notify, purgeUnused);
    }

    void setVoiceLayers (IKivVoiceLayers* layers) override         { real.setVoiceLayers (layers); }
    int getLengthInSamples (juce::String path) override            { return real.getLengthInSamples (path); }
    KivMapping& getMapping (int pad, int mapping) override         { return real.getMapping (pad, mapping); }
    KivPad& getPad (int pad) override                              { return real.getPad (pad); }
    void setLoading (bool busy) override                           { real.setLoading (busy); }
    bool isLoading() override                                      { return real.isLoading(); }
    KivMidiKeyboardState& getKeyboardState() override              { return real.getKeyboardState(); }
    void addMapping (int pad) override                             { real.addMapping (pad); }
    void duplicateMapping (int pad, int mapping) override          { real.duplicateMapping (pad, mapping); }
    void removeMapping (int pad, int mapping) override             { real.removeMapping (pad, mapping); }
    void moveMapping (int pad, int from, int to) override          { real.moveMapping (pad, from, to); }
    void swapPads (int a, int b) override                          { real.swapPads (a, b); }
    void copyPad (int from, int to) override                       { real.copyPad (from, to); }
    void clearPads (juce::Array<int> pads) override                { real.clearPads (pads); }
    int getNumberOfVisiblePads() override                          { return real.getNumberOfVisiblePads(); }
    juce::uint32 getPadColour (int index) override                 { return real.getPadColour (index); }
    bool isAnyPadSolo() override                                   { return real.isAnyPadSolo(); }
    void actionListenerCallback (const juce::String& message) override { real.actionListenerCallback (message); }
    juce::ThreadPool& getThreadPool() override                     { return real.getThreadPool(); }
    float getLoadingProgress (int pad, int mapping) override       { return real.getLoadingProgress (pad, mapping); }
    float getPadLoadingProgress (int pad) override                 { return real.getPadLoadingProgress (pad); }
    KivInputRecorder& getInputRecorder() override                  { return real.getInputRecorder(); }
    ViewState& getViewState() override                             { return real.getViewState(); }

private:
    IKivSampler& real;
    mutable std::mutex mutex;
    Account counts;
};
