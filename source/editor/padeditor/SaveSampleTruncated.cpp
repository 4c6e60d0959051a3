#include "editor/padeditor/SaveSampleTruncated.h"

#include "editor/padeditor/KivSamplePosition.h"
#include "editor/shell/KivFileUtilities.h"
#include "editor/shell/KivUserMessageAlert.h"
#include "interfaces/IKivSampler.h"
#include "model/KivConstants.h"
#include "model/KivMapping.h"
#include "model/KivShownPath.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"
#include "processor/KivFileIdentity.h"
#include "processor/KivProperties.h"
#include "processor/KivFileNameLimit.h"
#include "processor/KivTemporarySave.h"

namespace
{
    namespace Stem = KivConstants::MappingStem;

    const juce::String wavExtension { ".wav" };

    bool hasSamples (const KivMapping& m)
    {
        return m.loadedSample.load() != nullptr && m.length.load() > 0;
    }

    int windowFrames (const KivMapping& m)
    {
        return KivSamplePosition::truncateEndOf (m) - KivSamplePosition::truncateStartOf (m) + 1;
    }
}

SaveSampleTruncated::SaveSampleTruncated (const juce::Component& owner, IKivSampler& s, Params& p)
    : report ([&owner] (const juce::String& title, const juce::String& text) { showUserMessageAlertIn (owner, title, text); }),
      sampler (s), params (p)
{
}

SaveSampleTruncated::~SaveSampleTruncated()
{
    // A dialog still open is dropped with its answer.
    chooser.reset();
}

bool SaveSampleTruncated::canTruncate (const KivMapping& m)
{
    const auto length = m.length.load();
    return hasSamples (m)
           && KivSamplePosition::of (m.end.load(), length) - KivSamplePosition::of (m.start.load(), length) >= minimumFrames;
}

bool SaveSampleTruncated::isWindowTooShort (const KivMapping& m)
{
    return hasSamples (m) && windowFrames (m) - 1 < minimumFrames;
}

bool SaveSampleTruncated::canSave (const KivMapping& m)
{
    // Also keeps the marker rescaling away from a window of zero width.
    return hasSamples (m) && juce::File::isAbsolutePath (m.path) && ! isWindowTooShort (m);
}

void SaveSampleTruncated::setParameter (const juce::String& stem, int pad, int mapping, float value)
{
    if (auto* parameter = params.getParameter (makeMappingParameterId (stem, pad, mapping)))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void SaveSampleTruncated::setWindow (int pad, int mapping, float truncateStart, float truncateEnd)
{
    auto& m = sampler.getMapping (pad, mapping);

    // An empty path would drop the sample: the reload needs the file the mapping plays.
    if (m.path.isEmpty())
        return;

    params.undoManager.beginNewTransaction();
    setParameter (Stem::truncateStart, pad, mapping, truncateStart);
    setParameter (Stem::truncateEnd, pad, mapping, truncateEnd);
    params.setSamplePath (pad, mapping, m.path, false, true, true, true);
}

void SaveSampleTruncated::truncate (int pad, int mapping)
{
    auto& m = sampler.getMapping (pad, mapping);

    if (canTruncate (m))
        setWindow (pad, mapping, m.start.load(), m.end.load());
}

void SaveSampleTruncated::undoTruncate (int pad, int mapping)
{
    setWindow (pad, mapping, 0.0f, 1.0f);
}

void SaveSampleTruncated::saveSample (int pad, int mapping, KivMapping& shown, juce::Component& owner)
{
    if (! canSave (shown))
        return;

    // A settings store for the moment: the folder the user last saved samples to.
    const auto folderSetting = KivProperties().getProperty (KivConstants::SettingsKey::currentSamplesPath);
    auto folder = getDefaultFolder (folderSetting);

    if (folder.existsAsFile())
        folder = folder.getParentDirectory();

    KivFileChooserRequest request;
    request.title = "Save File";
    // The sample's own name with the extension of the file written ("bd_01.flac" is proposed as
    // "bd_01.wav", the name the save writes and the overwrite question asks about), perhaps from a
    // file system that takes longer names, or a hidden file's (".hit.wav" is proposed as "hit.wav").
    const juce::File sampleFile (shown.path);
    request.startFolder = folder.getChildFile (KivFileNameLimit::proposal (sampleFile.getFileNameWithoutExtension(),
                                                                           wavExtension, folder));
    request.patterns = "*.wav";
    request.flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                    | juce::FileBrowserComponent::warnAboutOverwriting;
    request.requiredExtension = wavExtension;
    request.parent = KivFileChoosers::dialogParentFor (owner);

    chooser = KivFileChoosers::create();
    chooser->launch (request, [this, pad, mapping] (const juce::Array<juce::File>& files)
    {
        if (files.isEmpty() || files.getFirst().getFullPathName().isEmpty())
            return;

        onFileChosen (files.getFirst(), pad, mapping);
    });
}

juce::Result SaveSampleTruncated::writeFrames (const juce::File& file, const LoadedSample& sample, int first, int last,
                                               float fallbackRate)
{
    const auto length = sample.getLength();

    if (first < 0 || last >= length || last <= first)
        return juce::Result::fail ("the range to save is empty");

    if (file.isDirectory())
        return juce::Result::fail ("a folder is in the way");

    const auto* left = sample.left.getRawDataPointer();
    const auto* right = sample.right.size() >= length ? sample.right.getRawDataPointer() : left;
    const auto rate = sample.sampleRate > 0.0f ? sample.sampleRate : fallbackRate;

    return KivTemporarySave::save (file, [&] (const juce::File& temporary)
    {
        return writeWavFile (temporary, first, last + 1, left, right, rate);
    });
}

bool SaveSampleTruncated::onFileChosen (const juce::File& chosen, int pad, int mapping)
{
    if (chosen == juce::File())
        return false;

    const auto file = KivFileChoosers::withExtension (chosen, wavExtension);
    auto& m = sampler.getMapping (pad, mapping);

    if (! canSave (m))
    {
        report (failureTitle, "The sample can no longer be saved: it has no loaded audio or its range is too short.");
        return false;
    }

    // Writing over the mapping's own file would destroy the audio that an undo brings back. The
    // file is compared by identity: a path through a linked folder, or a hard link, spells the
    // same file in other words.
    if (file == juce::File (m.path) || KivFileIdentity::isSameFile (file, juce::File (m.path)))
    {
        report (failureTitle, "Please choose another file: " + file.getFullPathName()
                                  + " is the sample itself, which must stay as it is.");
        return false;
    }

    if (file.isDirectory())
    {
        report (failureTitle, file.getFullPathName() + " is a folder.");
        return false;
    }

    const auto o = m.truncatestart.load();
    const auto e = m.truncateend.load();
    auto written = juce::Result::fail ("the sample has no loaded audio");

    {
        // The loaded sample belongs to the sampler's container; its lock keeps it from being
        // replaced or purged while it is read.
        const juce::ScopedLock sl (sampler.getLock());

        if (auto* sample = m.loadedSample.load())
            written = writeFrames (file, *sample, KivSamplePosition::of (o, sample->getLength()),
                                   KivSamplePosition::of (e, sample->getLength()), (float) m.sampleRate.load());
    }

    if (written.failed())
    {
        report (failureTitle, "The sample could not be written to " + KivShownPath::of (file) + ": "
                                  + written.getErrorMessage() + ". The mapping is unchanged.");
        return false;
    }

    // One undo step: the window, the markers and the new file together, so an undo gives the
    // original file back with its window and markers. The history must first hold them as they
    // are: a marker the engine put back in order (which it does without a notification) or one
    // dragged a moment ago would otherwise come back as it was before that.
    for (const auto* stem : { &Stem::truncateStart, &Stem::truncateEnd, &Stem::start, &Stem::end, &Stem::loopStart, &Stem::loopEnd })
        params.storeParameterValue (makeMappingParameterId (*stem, pad, mapping));

    params.undoManager.beginNewTransaction();
    setParameter (Stem::truncateStart, pad, mapping, 0.0f);
    setParameter (Stem::truncateEnd, pad, mapping, 1.0f);

    // The markers stay on the same audio in the shorter file.
    const auto span = e - o;

    for (const auto* stem : { &Stem::start, &Stem::end, &Stem::loopStart, &Stem::loopEnd })
        if (auto* parameter = params.getParameter (makeMappingParameterId (*stem, pad, mapping)))
            setParameter (*stem, pad, mapping, juce::jlimit (0.0f, 1.0f, (parameter->convertFrom0to1 (parameter->getValue()) - o) / span));

    params.setSamplePath (pad, mapping, file.getFullPathName(), false, true, true, true);
    return true;
}
