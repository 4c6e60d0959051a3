/*
 * Loads a CLAP module the way a host does, stopping at the first step that fails and keeping its
 * message in error. isLoaded is true only once a factory was found. The destructor undoes only the
 * steps that succeeded, calling deinit before dlclose because the entry lives in the module.
 */
#include "clap/ClapTestModule.h"
#include "support/KivBuiltPaths.h"

#include <dlfcn.h>

ClapTestModule::ClapTestModule (const std::string& path)
{
    // RTLD_NOW resolves every symbol at load, so an unresolved one fails here rather than later in
    // a test.
    handle = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);

    if (handle == nullptr)
    {
        error = dlerror();
        return;
    }

    entry = static_cast<const clap_plugin_entry*> (dlsym (handle, "clap_entry"));

    if (entry == nullptr)
    {
        error = "the module has no clap_entry";
        return;
    }

    // Recording the result lets the destructor call deinit only after a successful init.
    entryInitialised = entry->init (path.c_str());

    if (! entryInitialised)
    {
        error = "clap_entry.init failed";
        return;
    }

    factory = static_cast<const clap_plugin_factory*> (entry->get_factory (CLAP_PLUGIN_FACTORY_ID));

    if (factory == nullptr)
        error = "the module has no plug-in factory";
}

ClapTestModule::~ClapTestModule()
{
    if (entryInitialised)
        entry->deinit();

    if (handle != nullptr)
        dlclose (handle);
}

std::string ClapTestModule::builtModulePath()
{
    return KivBuiltPaths::clapModuleFile();
}

void* ClapTestModule::findSymbol (const char* name) const
{
    return handle != nullptr ? dlsym (handle, name) : nullptr;
}
