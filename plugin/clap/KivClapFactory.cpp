/*
 * Exposes the module's plug-in factory, which offers a single instrument and sampler plug-in. A
 * static descriptor and three callbacks sit in one constant table that get() returns. A host
 * counts the plug-ins, asks for descriptor 0, then calls createPlugin with that descriptor's id.
 */
#include "KivClapFactory.h"

#include "KivClapPlugin.h"

#include <cstring>

namespace
{
    // Null-terminated, as the descriptor's features array requires.
    constexpr const char* features[] = { "instrument", "sampler", nullptr };

    constexpr clap_plugin_descriptor descriptor {
        CLAP_VERSION_1_2,
        KivClapFactory::pluginId,
        "KIV-Beat",
        "KIV-Kivora Soundworks",
        "",
        "",
        "",
        "2.9.1",
        "",
        features,
    };

    std::uint32_t getPluginCount (const clap_plugin_factory*)
    {
        return 1;
    }

    const clap_plugin_descriptor* getPluginDescriptor (const clap_plugin_factory*, std::uint32_t index)
    {
        // Only index 0 exists, which matches the count of 1; any other index returns null.
        return index == 0 ? &descriptor : nullptr;
    }

    const clap_plugin* createPlugin (const clap_plugin_factory*, const clap_host* host, const char* pluginId)
    {
        // A missing host or id, an incompatible host CLAP version or any other identifier makes
        // creation fail with null.
        if (host == nullptr || pluginId == nullptr || ! clap_version_is_compatible (host->clap_version)
            || std::strcmp (pluginId, descriptor.id) != 0)
            return nullptr;

        // Nothing here keeps the new instance; the host receives only its clap_plugin table.
        return (new KivClapPlugin (*host, descriptor))->getClapPlugin();
    }

    constexpr clap_plugin_factory factory { getPluginCount, getPluginDescriptor, createPlugin };
}

const clap_plugin_factory& KivClapFactory::get()
{
    return factory;
}
