#pragma once

#include "clap/abi/ClapCoreAbi.h"

/** The module's plug-in factory: one plug-in, KIV-Beat. */
namespace KivClapFactory
{
    /** The identifier hosts store in their projects; it never changes. */
    constexpr const char* pluginId = "com.kivorasoundworks.kivbeat";

    const clap_plugin_factory& get();
}
