#include "processor/document/KivPresetFileWriter.h"

#include "model/KivConstants.h"
#include "processor/document/KivKitDocumentText.h"
#include "processor/KivOutsideXml.h"
#include "processor/KivTemporarySave.h"

juce::Result KivPresetFileWriter::write (juce::XmlElement& document, const juce::File& target)
{
    if (target.isDirectory())
        return juce::Result::fail ("A folder is in the way: " + target.getFullPathName());

    if (! target.getParentDirectory().createDirectory())
        return juce::Result::fail ("Cannot create the folder " + target.getParentDirectory().getFullPathName());

    keepMetadataOf (target, document);

    KivTemporarySave temporary (target);

    // Each failure names the operating system's reason: a name too long for the file system,
    // a folder that may not be written to and a full disk all look alike otherwise.
    if (! temporary.isOpen())
        return juce::Result::fail ("Cannot write " + target.getFullPathName() + ": " + temporary.problem());

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk())
            return juce::Result::fail ("Cannot write " + target.getFullPathName() + ": " + out.getStatus().getErrorMessage());

        KivKitDocumentText::writeTo (document, out);
        out.flush();

        if (out.getStatus().failed())
            return juce::Result::fail ("Cannot write " + target.getFullPathName() + ": " + out.getStatus().getErrorMessage());
    }

    if (! temporary.replaceTarget())
        return juce::Result::fail ("Cannot replace " + target.getFullPathName() + ": " + temporary.problem());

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
