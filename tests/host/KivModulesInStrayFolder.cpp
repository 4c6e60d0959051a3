#include "host/KivModulesInStrayFolder.h"
#include "support/KivByteTree.h"
#include "support/KivBuiltPaths.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

const std::string KivModulesInStrayFolder::folderName = "\xC0" "bc long folder name";

namespace
{
    // Paths of the build, which are UTF-8: the only ones that pass through the test's JUCE.
    std::string builtBundle()
    {
        return juce::File (KivBuiltPaths::vst3BinaryDir()).getParentDirectory().getParentDirectory().getFullPathName().toStdString();
    }

    std::string builtVst2() { return KivBuiltPaths::vst2ModuleFile(); }

    const std::string bundleName = "KIV-Beat.vst3";
    const std::string vst3Binary = "/Contents/x86_64-linux/KIV-Beat.so";
    const std::string vst2Name = "KIV-Beat.so";
}

KivModulesInStrayFolder::KivModulesInStrayFolder()
{
    parentPath = KivByteTree::makeTemporaryFolder ("kivbeat-module-folder-");
    linksPath = KivByteTree::makeTemporaryFolder ("kivbeat-module-links-");

    if (parentPath.empty() || linksPath.empty())
    {
        failure = "no temporary folder";
        return;
    }

    // The bundle goes in whole, the VST2 file beside it: the folder so named holds both modules.
    if (::mkdir (folder().c_str(), 0755) != 0
        || ! KivByteTree::copy (builtBundle(), folder() + "/" + bundleName)
        || ! KivByteTree::copy (builtVst2(), folder() + "/" + vst2Name))
    {
        failure = "could not copy the modules into the folder";
        return;
    }

    if (::symlink ((folder() + "/" + bundleName).c_str(), (linksPath + "/" + bundleName).c_str()) != 0
        || ::symlink ((folder() + "/" + vst2Name).c_str(), (linksPath + "/" + vst2Name).c_str()) != 0)
    {
        failure = "could not link the modules";
        return;
    }

    if (load (false))
        load (true);
}

KivModulesInStrayFolder::~KivModulesInStrayFolder()
{
    // The handles are kept: JUCE's hosting may still hold the modules, and a module unloaded while
    // its threads finish would be another fault than the one looked at here.
    if (! parentPath.empty())
        KivByteTree::remove (parentPath);

    if (! linksPath.empty())
        KivByteTree::remove (linksPath);
}

std::string KivModulesInStrayFolder::binaryInFolder (bool vst2) const
{
    return vst2 ? folder() + "/" + vst2Name : folder() + "/" + bundleName + vst3Binary;
}

std::string KivModulesInStrayFolder::binaryForHosting (bool vst2) const
{
    return vst2 ? linksPath + "/" + vst2Name : linksPath + "/" + bundleName + vst3Binary;
}

bool KivModulesInStrayFolder::load (bool vst2)
{
    // RTLD_LOCAL and RTLD_NOW as JUCE's hosting opens a module: the same object whichever opens it.
    auto* handle = ::dlopen (binaryInFolder (vst2).c_str(), RTLD_NOW | RTLD_LOCAL);

    if (handle == nullptr)
    {
        const auto* reason = ::dlerror();
        failure = std::string ("dlopen from the folder failed: ") + (reason != nullptr ? reason : "");
        return false;
    }

    (vst2 ? vst2Handle : vst3Handle) = handle;
    return true;
}

juce::File KivModulesInStrayFolder::vst3ForHosting() const
{
    return juce::File (linksPath + "/" + bundleName);
}

juce::File KivModulesInStrayFolder::vst2ForHosting() const
{
    return juce::File (linksPath + "/" + vst2Name);
}

bool KivModulesInStrayFolder::loadedFromFolder (bool vst2) const
{
    auto* ours = vst2 ? vst2Handle : vst3Handle;

    if (ours == nullptr)
        return false;

    auto* viaLink = ::dlopen (binaryForHosting (vst2).c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);

    if (viaLink == nullptr)
        return false;

    const auto same = viaLink == ours;
    ::dlclose (viaLink);

    link_map* map = nullptr;
    return same && ::dlinfo (ours, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr
           && std::string (map->l_name) == binaryInFolder (vst2);
}
