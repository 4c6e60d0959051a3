#!/usr/bin/env bash
# Builds everything (library, modules, tests, benchmarks) and runs the whole test suite but the
# unit tests; then builds with AddressSanitizer and UndefinedBehaviorSanitizer, at the same
# optimisation, and runs there what those add to: the unit tests (reads of freed or foreign memory from damaged kits, samples and racing loads, which a
# plain run can miss), the CLAP module's tests (a module loaded, used and unloaded leaks nothing),
# the module tests that open and close editors in a host (an editor closed again and again leaves
# nothing behind and no timer of it touches freed memory) and the validator's pattern (state
# restores racing the message loop); last the thread stress test once more, built with
# ThreadSanitizer (only it and the library). The in-process editor tests and the screenshots run
# only in the plain build: what an editor's life leaves behind is what the open-and-close tests
# look for, and one more build of every editor test would cost more than the rest of the stage.
# The unit tests run only in the sanitizer build: they test the library, which is the same code
# built with the same flags there, and a second plain run of them cost a third of the plain stage
# on a two-core machine without finding anything the sanitizer run does not. The CLAP and module
# tests run in both, because the plain build's modules are the ones a host loads.
# Every stage fails when its selection finds no test at all (--no-tests=error): a stage that ran
# nothing must never pass as one that ran its tests.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# Includes that point up the layers fail before anything is built.
"$root/scripts/check-layering.sh" "$root"
"$root/scripts/install-deps.sh"
jobs="$(nproc)"
# Line tables and function names are all a failure report or a sanitizer's stack needs; full debug
# information (every local variable of JUCE) made the objects several times larger, and each of
# the three builds' thirty-odd links and the shared compiler cache paid for it.
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo
       "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")

build="$root/build/test"
cmake -S "$root" -B "$build" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$build" --parallel "$jobs"
ctest --test-dir "$build" --output-on-failure --no-tests=error --parallel "$jobs" -E "^unit/" "$@"

sanitize="$root/build/sanitize"
cmake -S "$root" -B "$sanitize" -G Ninja "${flags[@]}" -DKIV_SANITIZERS=ON \
    -DKIV_BUILD_MODULES=ON -DKIV_BUILD_BENCH=OFF >/dev/null
cmake --build "$sanitize" --target kivbeat_tests kivbeat_clap_tests kivbeat_host_tests --parallel "$jobs"
# AddressSanitizer records the stack of every allocation and release, 30 frames by default; a
# processor makes hundreds of thousands of allocations, and 8 frames still lead from a report to
# the code that allocated (the caller's own ASAN_OPTIONS win).
# Entries are "<label>/<Suite>", or "<label>/<Suite>#<part>" for a suite run in parts
# (cmake/KivTestSuites.cmake); the CLAP editor suite is labelled "editor", so this selects by
# name: every unit and CLAP suite, and two module suites.
ASAN_OPTIONS="${ASAN_OPTIONS:-malloc_context_size=8}" \
ctest --test-dir "$sanitize" --output-on-failure --no-tests=error --parallel "$jobs" \
    -R "^(unit/|clap/|module/HostEditorTest(#[0-9]+)?$|module/ValidatorPattern(#[0-9]+)?$)" "$@"

tsan="$root/build/tsan"
cmake -S "$root" -B "$tsan" -G Ninja "${flags[@]}" -DKIV_THREAD_SANITIZER=ON \
    -DKIV_BUILD_BENCH=OFF >/dev/null
cmake --build "$tsan" --target kivbeat_stress_tests --parallel "$jobs"
ctest --test-dir "$tsan" --output-on-failure --no-tests=error --parallel "$jobs" -L stress "$@"
