# One CTest entry per GoogleTest suite of a test binary, instead of one per case.
#
# Why: many suites build something expensive once for all their cases (a whole kit of 47 000
# parameters takes seconds, a loaded plug-in module more); with one process per case that cost
# was paid by every case and dominated the run. Cases of a suite run one after another in one
# process; the suites of all binaries still run side by side under `ctest --parallel`.
# Each case still gets a fresh HOME (tests/support/TestMain.cpp), so cases stay independent.
#
# The suites are listed when CTest runs (the binary's --gtest_list_tests), so a new suite or case
# needs no CMake run. Entries are named "<prefix><Suite>", e.g. "unit/EnginePresets", so
# `ctest -R EnginePresets` and `ctest -L unit` keep working.
#
#   kiv_add_test_suites(<target> PREFIX <prefix> LABELS <label>...
#                       [TIMEOUT <seconds>] [ENVIRONMENT <VAR=value>...]
#                       [SHARDS <Suite>=<count>...] [COST <seconds>] [COSTS <Suite>=<seconds>...]
#                       [SUITE_LABELS <regex>=<label>...])
#
# SUITE_LABELS gives the suites whose name matches the regular expression that label instead of
# LABELS (the editor suites of the module and CLAP tests are labelled "editor").
# SHARDS splits a long suite into that many entries (GoogleTest's own sharding), so one slow
# suite does not hold up the end of a parallel run; each part builds the suite's fixture once.
# COSTS gives a suite's rough run time (seconds, in the sanitizer build, all its parts together):
# CTest starts the costliest entries first. A clean clone has no timings of earlier runs, and
# CTest would otherwise start entries in the order they are listed, the module and CLAP suites
# last, so on two cores the longest suite ran alone at the end while the other core sat idle.
# COST is the cost of every other suite of the binary (0 when not given).

set(KIV_TEST_SUITES_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/KivTestSuitesAtTestTime.cmake")

function(kiv_add_test_suites target)
    cmake_parse_arguments(ARG "" "PREFIX;TIMEOUT;COST" "LABELS;ENVIRONMENT;SHARDS;COSTS;SUITE_LABELS" ${ARGN})

    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 1200)
    endif()

    set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites-$<CONFIG>.cmake")
    string(REPLACE ";" "|" environment "${ARG_ENVIRONMENT}")
    string(REPLACE ";" "|" labels "${ARG_LABELS}")
    string(REPLACE ";" "|" shards "${ARG_SHARDS}")
    string(REPLACE ";" "|" costs "${ARG_COSTS}")

    if(NOT ARG_COST)
        set(ARG_COST 0)
    endif()
    string(REPLACE ";" "|" suite_labels "${ARG_SUITE_LABELS}")

    file(GENERATE OUTPUT "${include_file}" CONTENT
"set(KIV_SUITES_BINARY [==[$<TARGET_FILE:${target}>]==])
set(KIV_SUITES_PREFIX [==[${ARG_PREFIX}]==])
set(KIV_SUITES_LABELS [==[${labels}]==])
set(KIV_SUITES_TIMEOUT [==[${ARG_TIMEOUT}]==])
set(KIV_SUITES_ENVIRONMENT [==[${environment}]==])
set(KIV_SUITES_SHARDS [==[${shards}]==])
set(KIV_SUITES_COST [==[${ARG_COST}]==])
set(KIV_SUITES_COSTS [==[${costs}]==])
set(KIV_SUITES_SUITE_LABELS [==[${suite_labels}]==])
set(KIV_SUITES_WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==])
include([==[${KIV_TEST_SUITES_SCRIPT}]==])
")

    # CTest reads the file of the configuration it runs (single-configuration generators: one).
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES
                 "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites-${CMAKE_BUILD_TYPE}.cmake")
endfunction()
