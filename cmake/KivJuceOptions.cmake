# JUCE options shared by every target that compiles JUCE's modules: the product needs neither a
# web view nor libcurl, and decodes MP3 with JUCE's own decoder.
set(KIV_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_MP3AUDIOFORMAT=1
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0)

# JUCE's modules compiled once for the library and the test host (see plugin/juce/CMakeLists.txt):
# all but juce_audio_processors and juce_audio_utils, which host plug-ins in the test host.
set(KIV_JUCE_SHARED_MODULES
    juce_audio_basics juce_audio_devices juce_audio_formats juce_core juce_data_structures
    juce_events juce_graphics juce_gui_basics juce_gui_extra)
set(KIV_JUCE_SHARED_SOURCES "")
foreach(module IN LISTS KIV_JUCE_SHARED_MODULES)
    list(APPEND KIV_JUCE_SHARED_SOURCES "${JUCE_MODULES_DIR}/${module}/${module}.cpp")
endforeach()

# What kivbeat_juce_shared compiles: the same modules, with juce_core, juce_events and juce_gui_basics from the
# project's copies of their unity sources (plugin/juce/<module>/), each of which compiles mended
# files of JUCE's in place of Debian's: juce_core's directory listing, special folders, working
# folder, environment and module path (names and paths taken from the system by their bytes),
# juce_events' timer (its thread waited for at shutdown, never killed) and juce_gui_basics' keyboard
# focus (given to what asked for it last, also when the window system hands the window its focus
# after the request).
# KIV_JUCE_SHARED_SOURCES stays the list of Debian's sources that no other target compiles.
set(KIV_JUCE_MENDED_MODULES juce_core juce_events juce_gui_basics)
set(KIV_JUCE_SHARED_BUILT_SOURCES ${KIV_JUCE_SHARED_SOURCES})
set(KIV_JUCE_MENDED_SOURCES "")
foreach(module IN LISTS KIV_JUCE_MENDED_MODULES)
    list(TRANSFORM KIV_JUCE_SHARED_BUILT_SOURCES
         REPLACE "^${JUCE_MODULES_DIR}/${module}/${module}.cpp$" "${PROJECT_SOURCE_DIR}/plugin/juce/${module}/${module}.cpp")
    list(APPEND KIV_JUCE_MENDED_SOURCES "${PROJECT_SOURCE_DIR}/plugin/juce/${module}/${module}.cpp")
endforeach()
