#pragma once

// Small preset folders made by the tests: documents with a root element, optional descriptive
// attributes and a child, written with CR LF line ends like the kit documents.
#include "interfaces/IKivLoadPresetBrowser.h"

#include <juce_core/juce_core.h>

namespace PresetFixtures
{
    inline juce::File makeFolder (const juce::String& name)
    {
        auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (name);
        folder.deleteRecursively();
        folder.createDirectory();
        return folder;
    }

    /** Writes folder/relativePath with the given root attributes ("name=value" pairs, already escaped). */
    inline juce::File writePreset (const juce::File& folder, const juce::String& relativePath, const juce::String& attributes = {})
    {
        auto file = folder.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<KIVBEAT version=\"2\""
                              + (attributes.isEmpty() ? juce::String() : " " + attributes)
                              + " keep='x &amp; y'>\r\n  <PAD index=\"0\"/>\r\n</KIVBEAT>\r\n");
        return file;
    }

    /** The processor's preset interface: a load stores the path and the file's name. */
    struct FakePresets : public IKivLoadPresetBrowser
    {
        void loadPreset (const juce::String& p) override { loads.add (p); path = p; name = juce::File (p).getFileNameWithoutExtension(); }
        juce::String getPresetPath() override { return path; }
        juce::String getPresetName() override { return name; }
        void setPresetPath (const juce::String& p) override { path = p; }
        void setPresetName (const juce::String& n) override { name = n; }

        juce::StringArray loads;
        juce::String path, name;
    };
}
