#pragma once

// What a host's user leaves behind in a hosted plug-in, as tests of the hosted editor check it: the
// values of its parameters as the host reads them, and the settings file the instance reads when it
// starts (in the test's own home folder).
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <vector>

namespace KivHostedValues
{
    inline std::vector<float> parameterValues (juce::AudioPluginInstance& instance)
    {
        std::vector<float> values;

        for (auto* parameter : instance.getParameters())
            values.push_back (parameter->getValue());

        return values;
    }

    /** The parameters whose value differs from `before`, by name; each is set back, so that what
        runs next starts from the same kit. */
    inline juce::StringArray changedAndSetBack (juce::AudioPluginInstance& instance, const std::vector<float>& before)
    {
        juce::StringArray changed;
        const auto& parameters = instance.getParameters();

        for (int i = 0; i < parameters.size() && i < (int) before.size(); ++i)
            if (parameters[i]->getValue() != before[(size_t) i])
            {
                changed.add (parameters[i]->getName (64) + " = " + parameters[i]->getCurrentValueAsText());
                parameters[i]->setValueNotifyingHost (before[(size_t) i]);
            }

        return changed;
    }

    /** Writes the settings an instance made next reads, these values alone. */
    inline void writeSettings (const std::map<juce::String, juce::String>& values)
    {
        const auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                              .getChildFile (".config/KivoraSoundworks/KIV-Beat.xml");
        juce::XmlElement settings ("PROPERTIES");

        for (const auto& [name, value] : values)
        {
            auto* element = settings.createNewChildElement ("VALUE");
            element->setAttribute ("name", name);
            element->setAttribute ("val", value);
        }

        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (settings.writeTo (file));
    }
}
