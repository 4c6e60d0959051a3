#include "engine/KivPresetFiles.h"

#include "interfaces/IKivProcessorInterface.h"
#include "model/KivConstants.h"

namespace
{
    struct NaturalPathOrder
    {
        static int compareElements (const juce::File& a, const juce::File& b)
        {
            return a.getFullPathName().compareNatural (b.getFullPathName(), false);
        }
    };
}

juce::Array<juce::File> getPresetFiles (IKivProcessorInterface& processor, bool recursive)
{
    const auto folderPath = processor.getPresetFolder();

    // juce::File accepts only absolute paths; anything else names no folder to search.
    if (! juce::File::isAbsolutePath (folderPath))
        return {};

    const juce::File folder (folderPath);

    if (! folder.isDirectory())
        return {};

    auto files = folder.findChildFiles (juce::File::findFiles, recursive,
                                        "*." + KivConstants::FilePattern::presetExtension,
                                        juce::File::FollowSymlinks::noCycles);
    NaturalPathOrder order;
    files.sort (order, true);
    return files;
}

void stepPreset (IKivProcessorInterface& processor, bool recursive, int offset)
{
    const auto files = getPresetFiles (processor, recursive);
    const auto currentPath = processor.getPresetPath();

    int current = -1;

    for (int i = 0; i < files.size(); ++i)
    {
        if (files.getReference (i).getFullPathName().equalsIgnoreCase (currentPath))
        {
            current = i;
            break;
        }
    }

    const auto target = current + offset;

    if (juce::isPositiveAndBelow (target, files.size()))
        processor.loadPreset (files.getReference (target).getFullPathName());
}
