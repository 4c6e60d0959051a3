#include "processor/KivFileNameLimit.h"

#include <unistd.h>

int KivFileNameLimit::maxBytesIn (const juce::File& folder)
{
    // pathconf answers for an existing path only; the nearest existing parent tells the same
    // file system in nearly every case.
    auto existing = folder;

    while (! existing.isDirectory() && existing.getParentDirectory() != existing)
        existing = existing.getParentDirectory();

    const auto limit = ::pathconf (existing.getFullPathName().toRawUTF8(), _PC_NAME_MAX);
    return limit > 0 ? (int) juce::jmin ((long) 4096, limit) : defaultMaxBytes;
}

juce::String KivFileNameLimit::fit (const juce::String& stem, const juce::String& extension, int maxBytes)
{
    const auto room = (int) maxBytes - (int) extension.getNumBytesAsUTF8();

    if ((int) stem.getNumBytesAsUTF8() <= room)
        return stem + extension;

    juce::String cut;
    size_t used = 0;

    for (auto c : stem)
    {
        const auto bytes = juce::CharPointer_UTF8::getBytesRequiredFor (c);

        if ((int) (used + bytes) > room)
            break;

        cut << juce::String::charToString (c);
        used += bytes;
    }

    return cut.trimEnd() + extension;
}

juce::String KivFileNameLimit::proposal (const juce::String& name, const juce::String& extension, const juce::File& folder)
{
    return proposal (name, extension, maxBytesIn (folder));
}

juce::String KivFileNameLimit::proposal (const juce::String& name, const juce::String& extension, int maxBytes)
{
    juce::String legal;

    for (auto c : name)
        if (c >= 32 && c != 127 && c != '/')
            legal << juce::String::charToString (c);

    // A name that starts with a dot (".Kick", ".kivbeat") would be a hidden file that no chooser
    // lists afterwards: the dots go, and the spaces before and between them, which would
    // otherwise start the name. A bare extension is hidden too.
    legal = legal.trimCharactersAtStart (". ");

    for (const auto& stem : { legal, fallbackStem })
        if (const auto fitted = fit (stem, extension, maxBytes);
            fitted.dropLastCharacters (extension.length()).removeCharacters (". ").isNotEmpty())
            return fitted;

    return {};
}
