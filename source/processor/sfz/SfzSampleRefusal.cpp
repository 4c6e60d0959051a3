#include "processor/sfz/SfzSampleRefusal.h"

#include "model/KivFileNameBytes.h"
#include "model/KivFileNameText.h"
#include "model/samples/KivSampleFileCheck.h"
#include "model/samples/KivSampleFileOpener.h"

#include <string>

juce::String SfzSampleRefusal::lineFor (const juce::File& sfzFolder, const juce::String& relativePath,
                                        const juce::String& fullPath)
{
    if (! KivFileNameBytes::existsByBytes (fullPath))
    {
        const auto spelledByBytes = byteSpelling (sfzFolder, relativePath);

        if (spelledByBytes.isNotEmpty() && KivFileNameBytes::existsByBytes (spelledByBytes))
            return KivSampleFileCheck::describe (spelledByBytes, KivFileNameText::whyRefused (spelledByBytes));
    }

    // The sampler read no length from it, and the check says why. It leaves a scrambled file to
    // the loader; that the sampler's key did not decipher it, an opener of no key says in the
    // loader's words.
    if (const auto checked = KivSampleFileCheck::check (fullPath); checked.failed())
        return KivSampleFileCheck::describe (fullPath, checked.getErrorMessage());

    const auto opened = KivSampleFileOpener ({}).openExplained (juce::File (fullPath));

    return KivSampleFileCheck::describe (fullPath, opened.reader == nullptr && opened.problem.isNotEmpty()
                                                       ? KivSampleFileCheck::noDecoderReads (opened.problem)
                                                       : KivSampleFileCheck::holdsNoAudio());
}

juce::String SfzSampleRefusal::byteSpelling (const juce::File& sfzFolder, const juce::String& relativePath)
{
    std::string bytes;

    for (auto p = relativePath.getCharPointer(); ! p.isEmpty();)
    {
        const auto letter = p.getAndAdvance();

        if (letter > 0xff)
            return {};

        bytes += (char) letter;
    }

    const auto name = KivFileNameBytes::fromBytes (bytes.data(), bytes.size());

    if (! KivFileNameBytes::hasEscapes (name))
        return {};

    return sfzFolder.getChildFile (name).getFullPathName();
}
