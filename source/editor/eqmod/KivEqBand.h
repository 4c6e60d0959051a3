#pragma once

#include "engine/dsp/EqSetting.h"
#include "model/KivEqEditSequence.h"

/*  One EQ band of a mapping as the EQ editor sees it: the editor's names for the band's fields,
    setters and edit hooks, mapped onto the engine's EqSetting, which stays the only copy of the
    band. The editor's "on" means the band exists (EqSetting::enabled) and its "enabled" means
    the band processes (EqSetting::on); the kit document keeps those meanings under the
    attributes "on" and "enabled".

    Message thread only. Every value the voices read is written through EqSetting's setters,
    which raise the band's update flag: a voice copies the mapping's bands when a note starts
    and recomputes its filters from that flag, so an edit reaches the next note and never
    rewrites a sounding one. Each write runs inside an edit of the mapping's KivEqEditSequence,
    so the voice's copy (on the audio thread) never holds half of it; a caller that makes one
    change out of several writes wraps them in one KivEqEditSequence::Edit of its own. */
class KivEqBand
{
public:
    enum Type : int
    {
        bell = EqSetting::bell,
        lowShelf = EqSetting::lowShelf,
        highCut = EqSetting::lowPass,
        highShelf = EqSetting::highShelf,
        lowCut = EqSetting::highPass,
        notch = EqSetting::notch,
        bandPass = EqSetting::bandPass,
        tilt = EqSetting::tilt
    };

    /** edits: the sequence of the mapping that owns the band; null for a band of no mapping. */
    explicit KivEqBand (EqSetting& bandToEdit, KivEqEditSequence* edits = nullptr) noexcept
        : band (bandToEdit), sequence (edits) {}

    EqSetting& getSetting() const noexcept { return band; }

    //==============================================================================
    bool on() const noexcept                     { return band.enabled; }
    bool enabled() const noexcept                { return band.on; }
    int type() const noexcept                    { return band.type; }
    float frequency() const noexcept             { return band.frequency; }
    float q() const noexcept                     { return band.q; }
    float gain() const noexcept                  { return band.gain; }
    int dbOctave() const noexcept                { return band.slope; }
    int mode() const noexcept                    { return band.channelMode; }
    bool listen() const noexcept                 { return band.cutBypass; }
    bool dynamicOn() const noexcept              { return band.dynamicEnabled; }
    float dynamicRange() const noexcept          { return band.dynamicRange; }
    float dynamicGainOffset() const noexcept     { return band.gainOffset; }
    float gainFactor() const noexcept            { return band.gainScale; }
    float visibleDecibelRange() const noexcept   { return band.displayRange; }
    float referenceGain() const noexcept         { return band.lastGain; }
    bool changed() const noexcept                { return band.changed; }
    bool needsUpdate() const noexcept            { return band.dirty.load(); }

    /** The gain at which the band is drawn and heard: gain × gainFactor. */
    float effectiveGain() const noexcept         { return band.gain * band.gainScale; }

    //==============================================================================
    void setOn (bool exists) noexcept            { const KivEqEditSequence::Edit edit (sequence); band.setEnabled (exists); }
    void setEnabled (bool processes) noexcept    { const KivEqEditSequence::Edit edit (sequence); band.setOn (processes); }
    void setMode (int newMode) noexcept          { const KivEqEditSequence::Edit edit (sequence); band.setChannelMode (newMode); }
    void setGain (float newGainDb) noexcept      { const KivEqEditSequence::Edit edit (sequence); band.setGain (newGainDb); }
    void setFrequency (float newHz) noexcept     { const KivEqEditSequence::Edit edit (sequence); band.setFrequency (newHz); }
    void setQ (float newQ) noexcept              { const KivEqEditSequence::Edit edit (sequence); band.setQ (newQ); }
    void setDbOctave (int newSlope) noexcept     { const KivEqEditSequence::Edit edit (sequence); band.setSlope (newSlope); }
    void setDynamicOn (bool shouldBeOn) noexcept { const KivEqEditSequence::Edit edit (sequence); band.setDynamicEnabled (shouldBeOn); }
    void setType (int newType) noexcept          { const KivEqEditSequence::Edit edit (sequence); band.setType (newType); }
    void setListen (bool shouldListen) noexcept  { const KivEqEditSequence::Edit edit (sequence); band.setCutBypass (shouldListen); }
    void reset() noexcept                        { const KivEqEditSequence::Edit edit (sequence); band.reset(); }

    /** The display range of the graphic EQ; only band 0's is used and saved. */
    void setVisibleDecibelRange (float rangeDb) noexcept { band.displayRange = rangeDb; }

    /** The graphic EQ's paint has drawn the band's new values. */
    void clearChanged() noexcept                 { band.changed = false; }

    //==============================================================================
    // Edit hooks around a gesture on the band. Only startEdit does anything: it keeps the gain
    // the gesture started from.
    void startEdit() noexcept                    { band.lastGain = band.gain; }
    void endEdit() noexcept                      {}
    void startDrag() noexcept                    {}
    void endDrag() noexcept                      {}

private:
    EqSetting& band;
    KivEqEditSequence* sequence;
};
