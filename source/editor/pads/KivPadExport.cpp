/*
 * Renders one hit of a pad to a stereo WAV file in a temporary export folder and returns that
 * file, or an empty File on any failure. write checks the rendered audio and the folder, prunes
 * old exports, picks a name and writes the file. The name comes from the pad's name or, when that
 * is empty, from its first mapping. legalStem and fileFor build that name.
 */
#include "editor/pads/KivPadExport.h"

#include "editor/shell/KivFileUtilities.h"
#include "interfaces/IKivProcessor.h"
#include "model/KivPad.h"
#include "model/KivSystemFolders.h"
#include "processor/KivFileNameLimit.h"
#include "processor/KivPadDisplayName.h"

juce::File KivPadExport::folder()
{
    // Never under a temporary folder whose name is not UTF-8: creating it would make the folder
    // of the escapes' own spelling.
    return KivSystemFolders::temporary().getChildFile ("kivbeat-pad-exports");
}

juce::String KivPadExport::legalStem (const juce::String& name)
{
    juce::String stem;

    for (auto c : name)
    {
        // Any other character, and any control character below 32, becomes "_".
        const auto allowed = juce::CharacterFunctions::isLetterOrDigit (c) || juce::String (" -_()+,'&!#=").containsChar (c)
                             || c == '.';
        stem << (allowed && c >= 32 ? juce::String::charToString (c) : juce::String ("_"));
    }

    // For example, "a/b..c" becomes "a_b..c" after the loop above, then "a_b_c".
    while (stem.contains (".."))
        stem = stem.replace ("..", "_");

    stem = stem.substring (0, maxNameLength).trim();

    // Dots are trimmed from both ends, with spaces trimmed again each time; a name left empty
    // becomes "Pad".
    while (stem.startsWithChar ('.') || stem.endsWithChar ('.'))
        stem = stem.trimCharactersAtStart (".").trimCharactersAtEnd (".").trim();

    return stem.isEmpty() ? juce::String ("Pad") : stem;
}

juce::File KivPadExport::fileFor (const juce::String& padName, int padIndex)
{
    // Room is left for the counter a taken name gets ("_000").
    const auto name = KivFileNameLimit::fit (legalStem (padName), "-" + juce::String (padIndex).paddedLeft ('0', 2) + ".wav",
                                             KivFileNameLimit::maxBytesIn (folder()) - 4);
    return getUniqueTempFile (folder().getChildFile (name));
}

void KivPadExport::cleanUp (juce::RelativeTime age)
{
    const auto cutOff = juce::Time::getCurrentTime() - age;

    for (const auto& entry : juce::RangedDirectoryIterator (folder(), false, "*.wav", juce::File::findFiles))
        if (entry.getModificationTime() < cutOff && ! entry.getFile().isSymbolicLink())
            entry.getFile().deleteFile();
}

juce::File KivPadExport::write (IKivProcessor& processor, KivPad& pad)
{
    const auto audio = processor.renderPadHit (pad.index.load());

    // The write below needs at least one sample and two channels, since it reads the left and
    // right channels.
    if (audio.getNumSamples() < 1 || audio.getNumChannels() < 2)
        return {};

    auto dir = folder();

    // Our own folder: something else of that name (a file, a link planted by another user) is
    // not written into.
    if (dir.isSymbolicLink() || (dir.exists() && ! dir.isDirectory()) || ! dir.createDirectory())
        return {};

    cleanUp (juce::RelativeTime::hours (1.0));

    auto name = pad.name;

    if (name.isEmpty())
        if (auto* first = pad.getMapping (0))
            name = getPadDisplayName (*first);

    const auto file = fileFor (name, pad.index.load());

    // The name is checked against the folder once more before anything is written.
    if (file == juce::File() || ! file.isAChildOf (dir))
        return {};

    if (! writeWavFile (file, 0, audio.getNumSamples(), audio.getReadPointer (0), audio.getReadPointer (1),
                        processor.getCurrentSampleRate()))
        return {};

    return file;
}
