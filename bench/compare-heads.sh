#!/usr/bin/env bash
# Builds one benchmark program at several commits and runs them one after another, so that their
# figures can be read side by side: the program's source is this tree's bench/<Bench>.cpp, copied
# (not committed) into a detached worktree of each commit under a temporary folder; each is built
# in Release-like flags (RelWithDebInfo -O2). The worktrees are removed at the end unless
# KEEP_WORKTREES=1.
#
#   bench/compare-heads.sh <Bench> <commit>... [-- <arguments of the program>]
#   e.g. bench/compare-heads.sh KitLoadBench HEAD 4afe108 df54864 -- --runs 7
#
# ROUNDS=n runs the programs n times in turn (default 1). JOBS sets the build's parallelism
# (default 3).
set -euo pipefail

if [[ $# -lt 2 ]]; then
    sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
fi

bench=$1
shift
commits=()
while [[ $# -gt 0 && $1 != "--" ]]; do
    commits+=("$1")
    shift
done
[[ ${1:-} == "--" ]] && shift

repo=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
source_file="$repo/bench/$bench.cpp"
[[ -f $source_file ]] || { echo "no $source_file" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/compare-heads.XXXXXX")
worktrees=()
cleanup() {
    if [[ ${KEEP_WORKTREES:-0} != 1 ]]; then
        for tree in "${worktrees[@]}"; do
            git -C "$repo" worktree remove --force "$tree" || true
        done
        rm -rf "$work"
    else
        echo "worktrees kept under $work" >&2
    fi
}
trap cleanup EXIT

programs=()
for commit in "${commits[@]}"; do
    hash=$(git -C "$repo" rev-parse --short "$commit^{commit}")
    tree="$work/$hash"
    git -C "$repo" worktree add --detach "$tree" "$hash" >/dev/null
    worktrees+=("$tree")
    cp "$source_file" "$tree/bench/"

    echo "== building $bench at $hash" >&2
    cmake -S "$tree" -B "$tree/build/bench" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
        -DKIV_SANITIZERS=OFF -DKIV_THREAD_SANITIZER=OFF -DKIV_BUILD_MODULES=OFF -DKIV_BUILD_TESTS=OFF \
        -DKIV_BUILD_BENCH=ON >/dev/null
    cmake --build "$tree/build/bench" --target "$bench" --parallel "${JOBS:-3}" >/dev/null
    programs+=("$hash:$tree/build/bench/bench/$bench")
done

for ((round = 1; round <= ${ROUNDS:-1}; ++round)); do
    for entry in "${programs[@]}"; do
        hash=${entry%%:*}
        echo "== $bench at $hash ($(git -C "$repo" log -1 --format=%s "$hash" | cut -c1-80)), round $round"
        "${entry#*:}" "$@"
        echo
    done
done
