# Rebuilds and CI runs reuse compiled objects through ccache. The base folder is the parent of the
# checkout, so clones and worktrees side by side share one cache (JUCE itself compiles once).
find_program(KIV_CCACHE ccache)
if(KIV_CCACHE)
    get_filename_component(KIV_CCACHE_BASE "${CMAKE_SOURCE_DIR}/.." ABSOLUTE)
    set(KIV_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${KIV_CCACHE_BASE} CCACHE_NOHASHDIR=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${KIV_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${KIV_LAUNCHER})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${KIV_LAUNCHER})
endif()
