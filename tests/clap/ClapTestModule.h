#pragma once

// A CLAP module opened the way a host opens one: dlopen, clap_entry, init, the plug-in factory.
#include "clap/abi/ClapExtensionAbi.h"

#include <string>

class ClapTestModule
{
public:
    explicit ClapTestModule (const std::string& path);
    ~ClapTestModule();

    ClapTestModule (const ClapTestModule&) = delete;
    ClapTestModule& operator= (const ClapTestModule&) = delete;

    /** The module file as the build wrote it. */
    static std::string builtModulePath();

    bool isLoaded() const { return factory != nullptr; }
    const std::string& loadError() const { return error; }

    const clap_plugin_entry& getEntry() const { return *entry; }
    const clap_plugin_factory& getFactory() const { return *factory; }

    /** Looks a symbol up in the module's dynamic symbol table. */
    void* findSymbol (const char* name) const;

private:
    void* handle = nullptr;
    const clap_plugin_entry* entry = nullptr;
    const clap_plugin_factory* factory = nullptr;
    bool entryInitialised = false;
    std::string error;
};
