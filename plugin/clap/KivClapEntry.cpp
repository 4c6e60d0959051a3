// The one symbol the module exports: hosts find the plug-in through it.

#include "KivClapFactory.h"

#include <cstring>

namespace
{
    // Everything the library needs is set up per plug-in instance, so the module itself has
    // nothing to prepare or release.
    bool entryInit (const char* modulePath)
    {
        return modulePath != nullptr;
    }

    void entryDeinit() {}

    const void* entryGetFactory (const char* factoryId)
    {
        if (factoryId == nullptr || std::strcmp (factoryId, CLAP_PLUGIN_FACTORY_ID) != 0)
            return nullptr;

        return &KivClapFactory::get();
    }
}

extern "C" __attribute__ ((visibility ("default"))) const clap_plugin_entry clap_entry {
    CLAP_VERSION_1_2,
    entryInit,
    entryDeinit,
    entryGetFactory,
};
