#include "processor/samples/KivSampleCollector.h"

#include "model/KivFileNameText.h"
#include "model/KivKitShape.h"
#include "model/KivSampler.h"
#include "model/params/Params.h"
#include "model/samples/LoadedSample.h"
#include "processor/samples/KivFolderAccess.h"

namespace
{
    bool sameBytes (const juce::File& a, const juce::File& b)
    {
        if (a.getSize() != b.getSize())
            return false;

        juce::FileInputStream first (a), second (b);

        if (! first.openedOk() || ! second.openedOk())
            return false;

        constexpr int chunk = 65536;
        juce::HeapBlock<char> bufferA (chunk), bufferB (chunk);

        for (;;)
        {
            const auto readA = first.read (bufferA, chunk);
            const auto readB = second.read (bufferB, chunk);

            if (readA != readB || std::memcmp (bufferA, bufferB, (size_t) readA) != 0)
                return false;

            if (readA < chunk)
                return true;
        }
    }
}

KivSampleCollector::KivSampleCollector (Params& p, KivSampler& s)
    : params (p), sampler (s)
{
}

juce::Result KivSampleCollector::copyTo (const juce::File& folder)
{
    // The copies would be written, and the kit pointed, under another name than the folder's.
    if (const auto why = KivFileNameText::whyRefused (folder.getFullPathName()); why.isNotEmpty())
        return juce::Result::fail ("Cannot write into " + KivFileNameText::readable (folder.getFullPathName()) + ": " + why);

    if (folder == juce::File() || (! folder.isDirectory() && ! folder.createDirectory()) || ! canCreateFilesIn (folder))
        return juce::Result::fail ("Cannot write into " + folder.getFullPathName());

    juce::StringArray failed;

    for (int p = 0; p < KivKitShape::numPads; ++p)
    {
        for (int m = 0; m < KivKitShape::mappingsPerPad; ++m)
        {
            // A load on a worker may replace the mapping's sample and free the old one, and
            // writes the path, both under the sampler's lock: what is read of them is read
            // under it, and the file is copied after it is released.
            juce::String path;
            {
                const juce::ScopedLock sl (sampler.getLock());
                const auto& mapping = sampler.getMapping (p, m);
                const auto* loaded = mapping.loadedSample.load();

                if (loaded == nullptr || loaded->errorText.isNotEmpty() || mapping.missing.load())
                    continue;

                path = mapping.path;
            }

            if (path.isEmpty() || ! juce::File::isAbsolutePath (path) || ! juce::File (path).existsAsFile())
                continue;

            const auto copy = copyOne (juce::File (path), folder);

            if (copy == juce::File())
            {
                failed.addIfNotAlreadyThere (path);
                continue;
            }

            if (copy.getFullPathName() != path)
                params.setSamplePath (p, m, copy.getFullPathName(), false, true, true, true);
        }
    }

    if (failed.isEmpty())
        return juce::Result::ok();

    return juce::Result::fail ("These samples could not be copied:\n" + failed.joinIntoString ("\n"));
}

// The copy of the source in the folder: an identical file of the same name is reused, a
// different one is left alone and the copy gets a numbered name. None when copying failed.
juce::File KivSampleCollector::copyOne (const juce::File& source, const juce::File& folder)
{
    auto target = folder.getChildFile (source.getFileName());

    if (target == source)
        return source;

    if (target.existsAsFile())
    {
        if (sameBytes (source, target))
            return target;

        target = target.getNonexistentSibling (true);
    }

    return source.copyFileTo (target) ? target : juce::File();
}
