#!/usr/bin/env bash
# Builds everything (library, modules, tests, benchmarks) and runs the whole test suite; then runs
# the unit tests once more built with AddressSanitizer and UndefinedBehaviorSanitizer, which catch
# reads of freed or foreign memory (damaged kits, samples, racing loads) that a plain run can miss,
# and the CLAP module's tests and the editor tests with them (a module loaded, used and unloaded, and
# an editor opened and closed again and again, leak nothing and touch nothing freed);
# last the thread stress test once more, built with ThreadSanitizer (only it and the library).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# Includes that point up the layers fail before anything is built.
"$root/scripts/check-layering.sh" "$root"
"$root/scripts/install-deps.sh"
jobs="$(nproc)"

build="$root/build/test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel "$jobs"
ctest --test-dir "$build" --output-on-failure --parallel "$jobs" "$@"

sanitize="$root/build/sanitize"
cmake -S "$root" -B "$sanitize" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIV_SANITIZERS=ON \
    -DKIV_BUILD_MODULES=ON -DKIV_BUILD_BENCH=OFF >/dev/null
cmake --build "$sanitize" --parallel "$jobs"
ctest --test-dir "$sanitize" --output-on-failure --parallel "$jobs" -L "unit|clap|editor" "$@"
ctest --test-dir "$sanitize" --output-on-failure -L module -R ValidatorPattern "$@"

tsan="$root/build/tsan"
cmake -S "$root" -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIV_THREAD_SANITIZER=ON \
    -DKIV_BUILD_BENCH=OFF >/dev/null
cmake --build "$tsan" --target kivbeat_stress_tests --parallel "$jobs"
ctest --test-dir "$tsan" --output-on-failure --parallel "$jobs" -L stress "$@"
