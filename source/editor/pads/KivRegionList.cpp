/*
 * Reads the file paths out of dropped region-list XML and loads the first accepted one into a
 * mapping. samplePaths checks the size, parses the text and walks the region children;
 * loadRegionListText builds on it and writes parameters only once a path has been accepted.
 */
#include "editor/pads/KivRegionList.h"

#include "editor/pads/KivDropFiles.h"
#include "editor/pads/KivPadFile.h"
#include "model/KivConstants.h"
#include "model/params/Params.h"
#include "processor/KivOutsideXml.h"

juce::StringArray KivRegionList::samplePaths (const juce::String& text)
{
    juce::StringArray paths;
    const auto bytes = text.getNumBytesAsUTF8();

    // Text over the byte cap gives an empty list before any parsing, so loadRegionListText then
    // returns false.
    if ((juce::int64) bytes > KivPadFile::maxBytes)
        return paths;

    const auto parsed = KivOutsideXml::parse (text.toRawUTF8(), bytes);

    if (parsed.root == nullptr)
        return paths;

    // A region without a "filename" child, or whose trimmed path is not accepted, is skipped and
    // the walk goes on, so later regions can still count.
    for (const auto* region : parsed.root->getChildWithTagNameIterator ("region"))
        if (const auto* filename = region->getChildByName ("filename"))
            if (const auto path = filename->getAllSubText().trim(); KivDropFiles::isAudioFile (path))
                paths.add (path);

    return paths;
}

bool KivRegionList::loadRegionListText (const juce::String& text, Params& params, int pad, int mapping)
{
    const auto paths = samplePaths (text);

    // Without an accepted path nothing is written: the truncation and the sample stay as they
    // were.
    if (paths.isEmpty())
        return false;

    params.setMappingParameter (KivConstants::MappingStem::truncateStart, pad, mapping, 0.0f);
    params.setMappingParameter (KivConstants::MappingStem::truncateEnd, pad, mapping, 1.0f);
    params.assignSampleToMapping (pad, mapping, paths[0]);
    return true;
}
