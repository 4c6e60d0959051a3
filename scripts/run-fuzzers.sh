#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer on) and
# runs each for the given number of seconds (default 60). Findings are written to build/fuzz/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
"$root/scripts/install-deps.sh" clang libclang-rt-14-dev

build="$root/build/fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKIV_BUILD_FUZZERS=ON -DKIV_BUILD_MODULES=OFF -DKIV_BUILD_TESTS=OFF -DKIV_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)"

for fuzzer in "$build"/fuzz/*Fuzz; do
    echo "Fuzzing $(basename "$fuzzer") for ${seconds} s"
    (cd "$build" && "$fuzzer" -max_total_time="$seconds" -print_final_stats=1)
done
