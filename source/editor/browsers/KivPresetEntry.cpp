/*
 * Turns a preset file into a KivPresetEntry in two steps. fromFile derives name, sound bank, label
 * and first tag from the file's folder below the presets folder. readMetadata then lets the file's
 * root XML attributes override those fields. getFavoriteKey uses the final sound bank, so a key
 * depends on both steps having run.
 */
#include "editor/browsers/KivPresetEntry.h"

#include "model/KivConstants.h"
#include "model/KivTextLimits.h"
#include "processor/KivOutsideXml.h"

juce::String KivPresetEntry::getRelativeFolder (const juce::String& path, const juce::File& presetsFolder)
{
    const auto parent = juce::File (path).getParentDirectory();

    if (parent == presetsFolder)
        return ".";

    return parent.getRelativePathFrom (presetsFolder);
}

KivPresetEntry KivPresetEntry::fromFile (const juce::File& file, const juce::File& presetsFolder, int index)
{
    KivPresetEntry entry;
    entry.index = index;
    entry.path = file.getFullPathName();
    entry.folder = getRelativeFolder (entry.path, presetsFolder);
    entry.name = file.getFileNameWithoutExtension();

    // Empty parts are kept on purpose: they are part of the folder's meaning ("a//b").
    juce::StringArray parts;
    parts.addTokens (entry.folder, juce::File::getSeparatorString(), {});
    const int n = parts.size();

    // Example: folder "." gives one part, cleared below to an empty bank; "Bank/Lead" gives bank
    // and label "Bank" and tag "Lead"; "A/B/Lead" gives bank "A B" (all but the last part, joined
    // with blanks), label "B" and tag "Lead".
    if (n == 1)
    {
        entry.soundbank = entry.soundbankLabel = parts[0];
        entry.tags.add ({});
    }
    else if (n == 2)
    {
        entry.soundbank = entry.soundbankLabel = parts[0];
        entry.tags.add (parts[1]);
    }
    else if (n >= 3)
    {
        juce::StringArray bank;
        for (int i = 0; i < n - 1; ++i)
            bank.add (parts[i]);

        entry.soundbank = bank.joinIntoString (" ").trim();
        entry.soundbankLabel = parts[n - 2];
        entry.tags.add (parts[n - 1]);
    }
    else
    {
        // Reached only with zero parts, that is an empty folder string; every branch leaves
        // exactly one tag, possibly empty.
        entry.tags.add ({});
    }

    if (entry.soundbank == ".")
        entry.soundbank = {};

    if (entry.soundbankLabel == ".")
        entry.soundbankLabel = {};

    return entry;
}

juce::String KivPresetEntry::readMetadata()
{
    if (path.isEmpty())
        return {};

    const juce::File file (path);

    if (! file.existsAsFile())
        return {};

    const auto parsed = KivOutsideXml::readFile (file);

    if (parsed.root == nullptr)
        return parsed.result.failed() ? parsed.result.getErrorMessage() : juce::String ("The file holds no XML document");

    const auto& root = *parsed.root;

    if (root.hasAttribute (KivConstants::PresetMetadata::author))
        author = KivTextLimits::name (root.getStringAttribute (KivConstants::PresetMetadata::author));

    // An empty or missing sound bank attribute keeps the folder-derived bank and label, while a
    // present author or description attribute overrides even when empty.
    if (const auto bank = KivTextLimits::name (root.getStringAttribute (KivConstants::PresetMetadata::soundBank)); bank.isNotEmpty())
        soundbank = soundbankLabel = bank;

    if (root.hasAttribute (KivConstants::PresetMetadata::tags))
    {
        // A present tags attribute replaces the folder tag even when its text is empty, which
        // leaves no tags at all.
        tags.clear();
        // Split at every blank: a piece between two adjacent blanks is an empty tag.
        if (const auto text = KivTextLimits::text (root.getStringAttribute (KivConstants::PresetMetadata::tags)); text.isNotEmpty())
            tags.addTokens (text, " ", {});

        for (auto& tag : tags)
            tag = KivTextLimits::name (tag);
    }

    if (root.hasAttribute (KivConstants::PresetMetadata::description))
        description = KivTextLimits::text (root.getStringAttribute (KivConstants::PresetMetadata::description));

    return {};
}

juce::String KivPresetEntry::getFavoriteKey() const
{
    // Example: bank "A B", tag "Lead" and name "Saw" give "A B Lead Saw"; with no tags the two
    // blanks stay adjacent.
    return soundbank + " " + (tags.isEmpty() ? juce::String() : tags[0]) + " " + name;
}
