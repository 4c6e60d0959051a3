#!/usr/bin/env bash
# Builds everything (library, modules, tests, benchmarks) and runs the whole test suite; then runs
# the unit tests once more built with AddressSanitizer and UndefinedBehaviorSanitizer, which catch
# reads of freed or foreign memory (damaged kits, samples, racing loads) that a plain run can miss,
# and the CLAP module's tests with them (the module loaded, used and unloaded leaks nothing);
# last the thread stress test once more, built with ThreadSanitizer (only it and the library).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
jobs="$(nproc)"

build="$root/build/test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel "$jobs"
ctest --test-dir "$build" --output-on-failure --parallel "$jobs" "$@"

sanitize="$root/build/sanitize"
cmake -S "$root" -B "$sanitize" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIV_SANITIZERS=ON \
    -DKIV_BUILD_MODULES=ON -DKIV_BUILD_BENCH=OFF >/dev/null
cmake --build "$sanitize" --target kivbeat_tests kivbeat_clap_tests --parallel "$jobs"
ctest --test-dir "$sanitize" --output-on-failure --parallel "$jobs" -L "unit|clap" "$@"

tsan="$root/build/tsan"
cmake -S "$root" -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIV_THREAD_SANITIZER=ON \
    -DKIV_BUILD_BENCH=OFF >/dev/null
cmake --build "$tsan" --target kivbeat_stress_tests --parallel "$jobs"
ctest --test-dir "$tsan" --output-on-failure --parallel "$jobs" -L stress "$@"
