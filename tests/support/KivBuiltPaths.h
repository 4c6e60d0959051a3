#pragma once

/*  Where this build put the plug-in modules, and where the sources keep the fuzz corpora.

    The definitions are generated into the build folder (tests/CMakeLists.txt), one small file per
    test program, instead of being passed as compiler definitions: a definition holding a path of
    this clone made every object of the program differ from clone to clone, so a fresh clone
    compiled the whole program again (JUCE's core among it) where ccache could have reused it.
    Only the generated file now differs. Each program defines only the paths it uses.
*/
namespace KivBuiltPaths
{
    /** The folder of the VST3 module's binary (Contents/x86_64-linux inside the bundle). */
    const char* vst3BinaryDir();
    /** The VST2 module file. */
    const char* vst2ModuleFile();
    /** The CLAP module file. */
    const char* clapModuleFile();
    /** fuzz/corpus of the source tree. */
    const char* fuzzCorpusDir();
    /** tests/fixtures of the source tree: documents written by earlier builds. */
    const char* fixturesDir();
    /** The stand-in for the desktop's file dialog programs (support/KivDialogStandIn.cpp). */
    const char* dialogStandIn();
}
