#pragma once

#include <cstring>
#include <type_traits>

// The result of a pure function of a few settings, kept until one of them changes. The voice reads
// its settings from the model on every sample (another thread may move them at any time); with this
// it pays the powers, tangents and roundings that turn them into gains, ratios and frame positions
// only on the samples where a setting actually moved. Keys are compared bit for bit, so the result
// is always the one the function would return for the current settings.
//
// Key must be trivially copyable and without padding (an array or a struct of 32-bit fields).
// Owned by one thread; nothing allocates.
template <typename Key, typename Result>
class KivSettingsMemo
{
public:
    static_assert (std::is_trivially_copyable_v<Key>, "keys are compared and copied as bytes");

    // Forgets the result: the next get computes it again.
    void clear() noexcept { valid = false; }

    template <typename Compute>
    const Result& get (const Key& key, Compute&& compute) noexcept
    {
        if (! valid || std::memcmp (&key, &lastKey, sizeof (Key)) != 0)
        {
            lastKey = key;
            result = compute (key);
            valid = true;
        }

        return result;
    }

private:
    Key lastKey {};
    Result result {};
    bool valid = false;
};
