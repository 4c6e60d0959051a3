#pragma once

// The built VST3 bundle and VST2 module copied, by their bytes, into a folder whose name is not
// UTF-8 ("\xC0bc long folder name", a Latin-1 "À" as an old archive unpacks it) and loaded from
// there by their bytes, as a host that scans that folder loads them: the module's own code sees
// that folder (dladdr names the file a module was first loaded from).
//
// The test program hosts them with its own JUCE, which cannot be handed that path: a juce::String
// of it writes past a block before anything loads (pluginval and any JUCE host given such a path
// crash the same way). So each module is dlopen'ed here from the byte path first; JUCE's hosting
// is then given a UTF-8 link to the same file in another folder, and the dynamic loader, finding
// that file already loaded, hands JUCE the module loaded from the folder so named rather than
// loading it again. loadedFromFolder() checks that this is what JUCE got.
#include <juce_core/juce_core.h>

#include <string>

class KivModulesInStrayFolder
{
public:
    /** The folder's name: a stray byte at the start, long enough that an overrun shows. */
    static const std::string folderName;

    /** Makes the folders, copies the modules and loads them; error() says what failed. */
    KivModulesInStrayFolder();

    /** Removes the folders; the modules stay loaded (mapped) until the process ends. */
    ~KivModulesInStrayFolder();

    KivModulesInStrayFolder (const KivModulesInStrayFolder&) = delete;
    KivModulesInStrayFolder& operator= (const KivModulesInStrayFolder&) = delete;

    const std::string& error() const { return failure; }

    /** The folder the folder so named is in (a fresh temporary folder holding only it). */
    const std::string& parent() const { return parentPath; }

    /** The folder so named, as bytes. */
    std::string folder() const { return parentPath + "/" + folderName; }

    /** The UTF-8 links JUCE's hosting is given: the bundle and the VST2 file. */
    juce::File vst3ForHosting() const;
    juce::File vst2ForHosting() const;

    /** True when the module JUCE's hosting loads from the link is the one loaded from the folder so
        named: the loader gives the link's path the same handle, and that handle's file is the byte
        path. */
    bool loadedFromFolder (bool vst2) const;

private:
    std::string binaryInFolder (bool vst2) const;
    std::string binaryForHosting (bool vst2) const;
    bool load (bool vst2);

    std::string parentPath, linksPath, failure;
    void* vst3Handle = nullptr;
    void* vst2Handle = nullptr;
};
