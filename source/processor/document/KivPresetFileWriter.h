#pragma once

#include <juce_core/juce_core.h>

/*  Writes a kit document into a preset file so that a failed save never leaves a half-written
    preset: the text goes into a temporary file beside the target, which then replaces it (one
    that no listing takes for a preset, see KivTemporarySave).

    Saving over an existing preset keeps the metadata the preset browser wrote into its root
    ("author", "soundbank", "tags", "description"), unless the new document brings its own.

    Message thread. */
class KivPresetFileWriter
{
public:
    static juce::Result write (juce::XmlElement& document, const juce::File& target);

private:
    static void keepMetadataOf (const juce::File& existing, juce::XmlElement& document);
};
