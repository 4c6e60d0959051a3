#include "processor/document/KivPresetFileWriter.h"

#include "model/KivConstants.h"
#include "model/KivFileNameText.h"
#include "model/KivShownPath.h"
#include "processor/document/KivKitDocumentText.h"
#include "processor/KivOutsideXml.h"
#include "processor/KivTemporarySave.h"

juce::Result KivPresetFileWriter::write (juce::XmlElement& document, const juce::File& target)
{
    // Before anything is made: by this text the folder would be made under another name.
    if (const auto why = KivFileNameText::whyRefused (target.getFullPathName()); why.isNotEmpty())
        return juce::Result::fail ("Cannot write " + KivShownPath::of (target) + ": " + why);

    if (target.isDirectory())
        return juce::Result::fail ("A folder is in the way: " + KivShownPath::of (target));

    if (! target.getParentDirectory().createDirectory())
        return juce::Result::fail ("Cannot create the folder " + KivShownPath::of (target.getParentDirectory()));

    keepMetadataOf (target, document);

    // Each failure names the operating system's reason: a name too long for the file system,
    // a folder that may not be written to and a full disk all look alike otherwise.
    auto failedStep = KivTemporarySave::Step::write;
    const auto saved = KivTemporarySave::saveStream (target, [&document] (juce::OutputStream& out)
    {
        KivKitDocumentText::writeTo (document, out);
        return true;
    }, &failedStep);

    if (saved.failed())
        return juce::Result::fail ((failedStep == KivTemporarySave::Step::replace ? "Cannot replace " : "Cannot write ")
                                   + KivShownPath::of (target) + ": " + saved.getErrorMessage());

    return juce::Result::ok();
}

void KivPresetFileWriter::keepMetadataOf (const juce::File& existing, juce::XmlElement& document)
{
    // Only a regular file is read, and only through the guarded reader: what sits at the target
    // may be a FIFO, a device or a damaged document, and it is about to be replaced anyway.
    if (! existing.existsAsFile())
        return;

    const auto previous = KivOutsideXml::readFile (existing).root;

    if (previous == nullptr || ! previous->hasTagName (document.getTagName()))
        return;

    namespace Metadata = KivConstants::PresetMetadata;

    for (const auto& name : { Metadata::author, Metadata::soundBank, Metadata::tags, Metadata::description })
        if (previous->hasAttribute (name) && ! document.hasAttribute (name))
            document.setAttribute (name, previous->getStringAttribute (name));
}
