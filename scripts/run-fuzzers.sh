#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer on) and
# runs each for the given number of seconds (default 60), starting from its seed corpus in
# fuzz/corpus/<target>/. New inputs and findings are written to build/fuzz/ (the seeds in the
# repository are never changed); an input that runs over a minute is a finding (a hang). Targets
# may be named after the seconds to run only those.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
shift || true
"$root/scripts/install-deps.sh" clang libclang-rt-14-dev

build="$root/build/fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKIV_BUILD_FUZZERS=ON -DKIV_BUILD_MODULES=OFF -DKIV_BUILD_TESTS=OFF -DKIV_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "${KIV_FUZZ_BUILD_JOBS:-$(nproc)}"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for fuzzer in "$build"/fuzz/*Fuzz; do targets+=("$(basename "$fuzzer")"); done
fi

for name in "${targets[@]}"; do
    work="$build/corpus/$name"
    findings="$build/findings/$name"
    mkdir -p "$work" "$findings"
    echo "Fuzzing $name for ${seconds} s"
    (cd "$findings" && "$build/fuzz/$name" -max_total_time="$seconds" -timeout=60 -print_final_stats=1 -rss_limit_mb=4096 \
        "$work" "$root/fuzz/corpus/$name")
done
