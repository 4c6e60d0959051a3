#!/usr/bin/env bash
# Runs the test command the way CI's worst case does: on a clean clone of the committed HEAD,
# limited to two cores (taskset), with a CPU-bound load on the same two cores beside it. Use it
# before calling a test change done: a test that only passes on an idle machine fails here.
#
#   scripts/ci-worst-case.sh [--cold] [--runs N] [--cores LIST] [--keep]
#
#   --cold     compile with an empty ccache of its own, as a machine that never built this
#              (otherwise the shared cache is used, as CI's warm runs do)
#   --runs N   run N times one after another on fresh clones, stopping at the first failure
#   --cores    the cores to run on (default 0,1)
#   --keep     keep the clones and logs (otherwise only the logs are kept)
#
# Prints the wall time of every run and of each of its stages; the logs are in the folder it names.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

cold=0
runs=1
cores="0,1"
keep=0
while [ $# -gt 0 ]; do
    case "$1" in
        --cold) cold=1 ;;
        --runs) runs="$2"; shift ;;
        --cores) cores="$2"; shift ;;
        --keep) keep=1 ;;
        *) echo "unknown option: $1" >&2; exit 2 ;;
    esac
    shift
done

command -v taskset >/dev/null || { echo "taskset (util-linux) is needed" >&2; exit 2; }

commit="$(git -C "$root" rev-parse HEAD)"
if [ -n "$(git -C "$root" status --porcelain --untracked-files=no)" ]; then
    echo "note: uncommitted changes are not part of the run (it tests $commit)" >&2
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/kivbeat-ci-worst-case.XXXXXX")"
logs="$work/logs"
mkdir -p "$logs"

# One busy loop per core, pinned to the same cores as the run.
burners=()
stop_burners() {
    for pid in "${burners[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${burners[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    burners=()
}
trap stop_burners EXIT
IFS=',' read -r -a core_list <<< "$cores"
for _ in "${core_list[@]}"; do
    taskset -c "$cores" sh -c 'while :; do :; done' &
    burners+=("$!")
done

echo "commit $commit, cores $cores, load: ${#burners[@]} busy loops on the same cores, $( [ $cold = 1 ] && echo 'cold ccache' || echo 'warm ccache')"
echo "logs: $logs"

status=0
for run in $(seq 1 "$runs"); do
    clone="$work/run$run/KIV-Beat"
    git clone --quiet --no-hardlinks "$root" "$clone"
    git -C "$clone" checkout --quiet --detach "$commit"

    environment=()
    if [ "$cold" = 1 ]; then
        mkdir -p "$work/run$run/ccache"
        environment=(CCACHE_DIR="$work/run$run/ccache")
    fi

    start=$(date +%s)
    if env "${environment[@]}" taskset -c "$cores" "$clone/.ci/run" > "$logs/run$run.log" 2>&1; then
        result="passed"
    else
        result="FAILED"
        status=1
    fi
    seconds=$(( $(date +%s) - start ))
    printf 'run %d: %s in %dm%02ds (log %s)\n' "$run" "$result" $((seconds / 60)) $((seconds % 60)) "$logs/run$run.log"
    # The test command's own last lines: each stage's verdict and wall time.
    sed -n '/^=== stages$/,$p' "$logs/run$run.log" | sed 1d

    if [ "$keep" = 0 ]; then
        rm -rf "$work/run$run"
    fi

    if [ "$status" != 0 ]; then
        grep -E "^[0-9]+% tests passed|The following tests FAILED|\*\*\*(Failed|Timeout)|Failed +[0-9.]+ sec" "$logs/run$run.log" | tail -30 || true
        break
    fi
done

exit "$status"
