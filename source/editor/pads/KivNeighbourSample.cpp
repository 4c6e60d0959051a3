/*
 * Looks for the file `steps` places after the given file among the sample files in the same
 * folder, sorted and wrapping around. It returns the path unchanged when the path is empty or
 * relative, the folder is missing, or the folder holds no samples.
 */
#include "editor/pads/KivNeighbourSample.h"

#include "model/KivConstants.h"

juce::String getNeighbourSampleFile (const juce::String& path, int steps)
{
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return path;

    const juce::File file (path);
    const auto folder = file.getParentDirectory();

    if (! folder.isDirectory())
        return path;

    auto files = folder.findChildFiles (juce::File::findFiles, false, KivConstants::FilePattern::samples);

    if (files.isEmpty())
        return path;

    files.sort();
    // A file that is not in the list gives index -1, which is raised to 0, so counting starts at
    // the first file.
    const auto here = juce::jmax (0, files.indexOf (file));
    // The sum is taken in 64 bits so large step counts cannot overflow. For example, with 5 files,
    // here 3 and steps 4, the result is (3 + 4) % 5 = 2.
    const auto next = (int) (((juce::int64) here + (juce::int64) juce::jmax (0, steps)) % files.size());
    return files.getReference (next).getFullPathName();
}
