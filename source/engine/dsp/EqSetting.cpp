/*
 * Holds one EQ band's settings and the flags that announce their changes: each setter stores a
 * value, numeric ones clamped through clampOrLowest, and raises `dirty` (the atomic flag the
 * band's filter reads and clears), `changed` and/or `dynamicChanged`. Copying goes through
 * copySettingsFrom, so the copy constructor and assignment share one list of band settings.
 * setType keeps slope and gain consistent with the new type by zeroing those the type lacks,
 * tested against bit masks over the type numbers.
 */
#include "engine/dsp/EqSetting.h"

namespace
{
// A value from a damaged document may be NaN: it lands on the lower limit instead of reaching the
// filters, where it would silence the voice for good.
float clampOrLowest (float value, float lowest, float highest) noexcept
{
    // Written as a negated greater-than so that NaN, which fails every comparison, takes this
    // branch: setQ (NaN) stores minQ, while a value above the range stores highest.
    if (! (value > lowest))
        return lowest;

    return value < highest ? value : highest;
}

bool isInMask (int bandType, unsigned int mask) noexcept
{
    // Out-of-range types return false before the shift, since shifting a 32-bit unsigned by a
    // negative amount or by 32 or more is undefined; type 3, for example, tests bit 3 of the mask.
    return bandType >= 0 && bandType < 32 && ((mask >> bandType) & 1u) != 0;
}

// Bit masks over the band types.
constexpr unsigned int typesWithSlope = 351; // bell, shelves, low-pass, high-pass, band-pass, all-pass
// Bit n set means type number n belongs to the set.
constexpr unsigned int typesWithGain = 139;  // bell, low shelf, high shelf, tilt
constexpr unsigned int typesThatCut = (1u << EqSetting::lowPass) | (1u << EqSetting::highPass) | (1u << EqSetting::notch);
} // namespace

// `dirty` is atomic and cannot be copied directly, so its current value is loaded explicitly.
EqSetting::EqSetting (const EqSetting& other)
    : dirty (other.dirty.load())
{
    copySettingsFrom (other);
}

EqSetting& EqSetting::operator= (const EqSetting& other)
{
    if (this != &other)
    {
        // Assignment copies only `dirty` and the band settings; the change flags, cut bypass,
        // display range, last gain and gain offset are reset to fixed values instead of taken from
        // `other`.
        dirty = other.dirty.load();
        changed = false;
        cutBypass = false;
        dynamicChanged = false;
        displayRange = defaultDisplayRange;
        lastGain = 0.0f;
        gainOffset = 0.0f;
        copySettingsFrom (other);
    }

    return *this;
}

void EqSetting::copySettingsFrom (const EqSetting& other) noexcept
{
    enabled = other.enabled;
    on = other.on;
    gain = other.gain;
    slope = other.slope;
    channelMode = other.channelMode;
    frequency = other.frequency;
    q = other.q;
    type = other.type;
    dynamicEnabled = other.dynamicEnabled;
    dynamicAutoThreshold = other.dynamicAutoThreshold;
    dynamicRange = other.dynamicRange;
    dynamicSideChain = other.dynamicSideChain;
    dynamicThreshold = other.dynamicThreshold;
    dynamicAttack = other.dynamicAttack;
    dynamicRelease = other.dynamicRelease;
    gainScale = other.gainScale;
    linkwitzRiley = other.linkwitzRiley;
}

void EqSetting::reset() noexcept
{
    changed = true;
    enabled = false;
    on = false;
    gain = 0.0f;
    slope = 0;
    channelMode = stereo;
    frequency = 1000.0f;
    q = 0.707f;
    dynamicEnabled = false;
    dynamicAutoThreshold = true;
    dynamicRange = -3.0f;
    dynamicChanged = true;
    dynamicSideChain = false;
    dynamicThreshold = -20.0f;
    dynamicAttack = 0.025f;
    dynamicRelease = 0.1f;
    gainScale = 1.0f;
    linkwitzRiley = false;
    type = bell;
    gainOffset = 0.0f;
    dirty = true;
}

void EqSetting::setEnabled (bool shouldBeEnabled) noexcept
{
    enabled = shouldBeEnabled;
    dirty = true;
}

void EqSetting::setOn (bool shouldBeOn) noexcept
{
    on = shouldBeOn;
    dirty = true;
}

void EqSetting::setGain (float newGainDb) noexcept
{
    gain = clampOrLowest (newGainDb, minGainDb, maxGainDb);
    changed = true;
    dirty = true;
}

void EqSetting::setFrequency (float newFrequency) noexcept
{
    frequency = clampOrLowest (newFrequency, minFrequency, maxFrequency);
    changed = true;
    dirty = true;
}

void EqSetting::setQ (float newQ) noexcept
{
    q = clampOrLowest (newQ, minQ, maxQ);
    changed = true;
    dirty = true;
}

void EqSetting::setSlope (int newSlope) noexcept
{
    slope = newSlope;
    changed = true;
    dirty = true;
}

void EqSetting::setChannelMode (int newChannelMode) noexcept
{
    channelMode = newChannelMode;
    dirty = true;
}

void EqSetting::setType (int newType) noexcept
{
    type = newType;

    // A type without slope or gain drops the stale value, so the filter cascade and response do
    // not keep a slope or gain the new type does not use.
    if (! typeHasSlope (newType))
        slope = 0;

    if (! typeHasGain (newType))
        gain = 0.0f;

    // These types leave dynamic mode, and the offset it produced is cleared so it no longer shifts
    // the band's gain.
    if (newType == lowPass || newType > highShelf)
    {
        dynamicEnabled = false;
        gainOffset = 0.0f;
        dynamicChanged = true;
    }

    changed = true;
    dirty = true;
}

void EqSetting::setCutBypass (bool shouldBypass) noexcept
{
    cutBypass = shouldBypass;
    dirty = true;
}

void EqSetting::setDynamicEnabled (bool shouldBeEnabled) noexcept
{
    dynamicEnabled = shouldBeEnabled;
    gainOffset = 0.0f;
    changed = true;
    dynamicChanged = true;
    dirty = true;
}

void EqSetting::setDynamicAutoThreshold (bool shouldBeAuto) noexcept
{
    dynamicAutoThreshold = shouldBeAuto;
    // Clears the offset but does not raise `dirty`; the filter picks up the change only through
    // its own later checks.
    gainOffset = 0.0f;
    changed = true;
    dynamicChanged = true;
}

void EqSetting::setDynamicSideChain (bool shouldUseSideChain) noexcept
{
    dynamicSideChain = shouldUseSideChain;
    dynamicChanged = true;
}

void EqSetting::setDynamicRange (float newRangeDb) noexcept
{
    dynamicRange = clampOrLowest (newRangeDb, minGainDb, maxGainDb);
    dynamicChanged = true;
}

void EqSetting::setDynamicThreshold (float newThreshold) noexcept
{
    dynamicThreshold = newThreshold;
    dynamicChanged = true;
}

void EqSetting::setDynamicAttack (float newAttackSeconds) noexcept
{
    dynamicAttack = newAttackSeconds;
    dynamicChanged = true;
}

void EqSetting::setDynamicRelease (float newReleaseSeconds) noexcept
{
    dynamicRelease = newReleaseSeconds;
    dynamicChanged = true;
}

bool EqSetting::typeHasGain (int bandType) noexcept
{
    return isInMask (bandType, typesWithGain);
}

bool EqSetting::typeHasSlope (int bandType) noexcept
{
    return isInMask (bandType, typesWithSlope);
}

bool EqSetting::typeIsCut (int bandType) noexcept
{
    return isInMask (bandType, typesThatCut);
}
