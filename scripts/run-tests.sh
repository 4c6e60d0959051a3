#!/usr/bin/env bash
# The test command: two stages, each a build folder of its own, each building only what it runs,
# and a third on request.
#
#   scripts/run-tests.sh [--stage plain|sanitize|tsan]... [-R REGEX] [-E REGEX] [-L LABEL]
#                        [--jobs N] [-- <other ctest options>]
#
#   --stage   run only this stage (repeat it for more); without it sanitize and tsan run
#   -R -E -L  narrow every stage's own selection to the entries whose name matches (-R), whose
#             name does not match (-E), whose label matches (-L); the stage keeps its own selection
#   --jobs    build and test jobs (default: the cores this process may use)
#   --        what follows goes to every ctest call as it is (e.g. --repeat until-fail:3); the
#             selection options above may not, since ctest keeps only the last of each
#
# sanitize (build/sanitize): every test program and the plug-in modules, built with AddressSanitizer
#   and UndefinedBehaviorSanitizer (the product at the same optimisation as a release, the test
#   programs' own sources at -Og, for half their compile time), and every entry run there:
#   the unit tests (reads of freed or foreign memory from damaged kits, samples and racing loads,
#   which a plain run can miss), the editor tests in process (an editor's life leaves nothing
#   behind, and no timer of it touches freed memory), the screenshots, the module and CLAP tests
#   (the modules built with the same sanitizers and loaded by a host built with them: a module
#   loaded, used and unloaded leaks nothing) and the thread stress test.
# tsan (build/tsan): the thread stress test once more, built with ThreadSanitizer (only it and the
#   library, whose editor it leaves out but for the two pieces the stress test loads).
# plain (build/test): the same programs and entries as sanitize, built without sanitizers. Run only
#   when asked for (--stage plain): a plain build shows nothing the sanitizer build does not, and
#   building the library, JUCE and every test a third time was most of a first run's time on CI's
#   two cores; its tests run several times as fast, so it is the quick one while working on a test.
#
# A stage also fails when its tests leave a process of theirs running once ctest has ended (a
# child a test forked and never reaped, a server it started): the stage names each one by pid and
# command line and kills it ("left N processes behind"). The tests' processes are told apart by a
# marker in their environment that is unique to the run, never by name, so another run of the
# command beside this one, in this checkout or another, is left alone.
#
# Every stage runs even when an earlier one failed; the command fails when any stage failed and
# ends with one line per stage. A stage fails when its own selection finds no test at all
# (--no-tests=error): a stage that ran nothing must never pass as one that ran its tests. When it
# is the filter given here that leaves a stage nothing, the stage is reported as such and does not
# fail; a filter that matches nothing in any stage that ran fails the command.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

usage() {
    sed -n '5,13s/^# \{0,1\}//p' "$0" >&2
    exit 2
}

stages_known=(sanitize tsan plain)
stages_default=(sanitize tsan)
stages_asked=()
filter=()
passthrough=()
jobs=""
while [ $# -gt 0 ]; do
    case "$1" in
        --stage)
            [ $# -ge 2 ] || usage
            case "$2" in
                plain|sanitize|tsan) stages_asked+=("$2") ;;
                *) echo "unknown stage: $2 (sanitize, tsan or plain)" >&2; exit 2 ;;
            esac
            shift ;;
        -R|-E|-L)
            [ $# -ge 2 ] || usage
            filter+=("$1" "$2")
            shift ;;
        --jobs)
            [ $# -ge 2 ] || usage
            jobs="$2"
            shift ;;
        --)
            shift
            passthrough=("$@")
            break ;;
        -h|--help) usage ;;
        *) echo "unknown argument: $1" >&2; usage ;;
    esac
    shift
done

for option in "${passthrough[@]}"; do
    case "$option" in
        -R|-E|-L|-LE|-I|--tests-regex|--exclude-regex|--label-regex|--label-exclude|--tests-information)
            echo "give $option before --: after it, it would replace each stage's own selection" >&2
            exit 2 ;;
    esac
done

if [ ${#stages_asked[@]} -eq 0 ]; then
    stages_asked=("${stages_default[@]}")
fi
wanted() {
    local stage
    for stage in "${stages_asked[@]}"; do
        [ "$stage" = "$1" ] && return 0
    done
    return 1
}

# Includes that point up the layers fail before anything is built.
"$root/scripts/check-layering.sh" "$root" || exit 1
"$root/scripts/install-deps.sh" || exit 1
# So do copies of Debian's JUCE sources (plugin/juce/) that no longer match the installed JUCE
# outside their marked changes: compiled, they would put old code in the place of Debian's.
"$root/scripts/check-juce-copies.sh" "$root" || exit 1
jobs="${jobs:-$(nproc)}"

# Line tables and function names are all a failure report or a sanitizer's stack needs; full debug
# information (every local variable of JUCE) made the objects several times larger, and each of
# the three builds' links and the shared compiler cache paid for it. No stage builds the
# benchmarks: no test runs them (scripts/build-and-install.sh does not either; build them in a
# folder of your own to take their figures).
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo
       "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
       -DKIV_BUILD_BENCH=OFF)

declare -A verdict seconds_of

# What every process a stage's tests start carries in its environment (children inherit it, and so
# do theirs): this run's own value, so the check below finds only this run's processes.
run_marker="KIV_TEST_RUN=$$.$(date +%s%N).$RANDOM"

# The pids of the running processes that carry the marker, one a line. A zombie shows no
# environment: it has ended, and its parent (or init) reaps it.
marked_processes() {
    grep -lsxzF -- "$1" /proc/[0-9]*/environ | sed 's|^/proc/\([0-9]*\)/environ$|\1|'
}

# Waits until no process carries the marker or the deadline (seconds from now) passes; prints
# the pids still there.
marked_after() {
    local marker="$1" deadline=$(( $(date +%s) + $2 )) pids
    pids=$(marked_processes "$marker")
    while [ -n "$pids" ] && [ "$(date +%s)" -lt "$deadline" ]; do
        sleep 0.1
        pids=$(marked_processes "$marker")
    done
    echo $pids
}

# Reports and ends what a stage's tests left running; prints how many. A test process that a
# timeout killed takes a moment to take its X server with it (the server's parent-death signal),
# so the processes get a few seconds to end before they count as left behind. They are asked to
# end first (an X server then removes its lock file and socket), then killed.
end_left_behind() {
    local marker="$1" pids pid
    pids=$(marked_after "$marker" 5)
    for pid in $pids; do
        echo "left behind: pid $pid: $(tr '\0' ' ' < "/proc/$pid/cmdline" 2>/dev/null)" >&2
        kill -TERM "$pid" 2>/dev/null
    done
    if [ -n "$pids" ]; then
        for pid in $(marked_after "$marker" 2); do
            kill -KILL "$pid" 2>/dev/null
        done
    fi
    wc -w <<< "$pids"
}

# The names of a build's entries that the given ctest selection finds, one a line.
entry_names() {
    local build="$1"
    shift
    ctest --test-dir "$build" -N "$@" | sed -n 's/^ *Test *#[0-9]*: //p'
}
filter_matched=0

# run_stage <name> <build folder> <targets, comma-separated> <cmake options...> -- <selection...>
run_stage() {
    local name="$1" build="$2" targets="$3"
    shift 3
    local configure=() selection=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do configure+=("$1"); shift; done
    shift
    selection=("$@")
    local start
    start=$(date +%s)
    echo "=== stage $name: $build"

    local target_list=()
    IFS=',' read -r -a target_list <<< "$targets"
    if ! cmake -S "$root" -B "$build" -G Ninja "${flags[@]}" "${configure[@]}" >/dev/null \
        || ! cmake --build "$build" --target "${target_list[@]}" --parallel "$jobs"; then
        verdict[$name]="failed (build)"
        seconds_of[$name]=$(( $(date +%s) - start ))
        return
    fi

    local count
    count=$(ctest --test-dir "$build" -N "${selection[@]}" | sed -n 's/^Total Tests: //p')
    if [ "${count:-0}" -eq 0 ]; then
        # Its own selection is empty: that is the stage's fault whatever the filter.
        verdict[$name]="failed (its selection finds no test)"
        seconds_of[$name]=$(( $(date +%s) - start ))
        return
    fi

    local narrowed=()
    if [ ${#filter[@]} -gt 0 ]; then
        # CTest keeps only the last -R, -E and -L: the stage's entries that the filter keeps are
        # named in one -R of their own instead, which CTest then runs alone.
        local own kept
        own=$(entry_names "$build" "${selection[@]}")
        kept=$(grep -Fxf <(entry_names "$build" "${filter[@]}") <<< "$own" || true)
        if [ -z "$kept" ]; then
            verdict[$name]="nothing to run: the filter matches none of its $count entries"
            seconds_of[$name]=$(( $(date +%s) - start ))
            return
        fi
        if [ "$kept" != "$own" ]; then
            count=$(wc -l <<< "$kept")
            narrowed=(-R "^($(sed 's/[][\\.*^$+?(){}|]/\\&/g' <<< "$kept" | paste -sd'|' -))\$")
            selection=()
        fi
        filter_matched=1
    fi

    local failed_log="$build/Testing/Temporary/LastTestsFailed.log" marker="$run_marker.$name"
    rm -f "$failed_log"
    if env "${stage_environment[@]}" "$marker" \
        ctest --test-dir "$build" --output-on-failure --no-tests=error --parallel "$jobs" \
              "${selection[@]}" "${narrowed[@]}" "${passthrough[@]}"; then
        verdict[$name]="passed ($count $( [ "$count" = 1 ] && echo entry || echo entries))"
    elif [ -s "$failed_log" ]; then
        local suites
        suites=$(sed 's/^[0-9]*://' "$failed_log" | paste -sd' ' -)
        verdict[$name]="failed ($(wc -l < "$failed_log") of $count: $suites)"
    else
        verdict[$name]="failed (ctest)"
    fi

    local left
    left=$(end_left_behind "$marker")
    if [ "$left" -gt 0 ]; then
        local what="left $left $( [ "$left" = 1 ] && echo process || echo processes) behind"
        case "${verdict[$name]}" in
            "failed ("*) verdict[$name]="${verdict[$name]%)}; $what)" ;;
            *) verdict[$name]="failed ($what)" ;;
        esac
    fi
    seconds_of[$name]=$(( $(date +%s) - start ))
}

# Every test program, so the modules are built too (the module and CLAP tests depend on them).
every_test_program="kivbeat_tests,kivbeat_editor_tests,kivbeat_screenshots,kivbeat_stress_tests,kivbeat_host_tests,kivbeat_clap_tests"

stage_environment=()
if wanted sanitize; then
    # AddressSanitizer records the stack of every allocation and release, 30 frames by default; a
    # processor makes hundreds of thousands of allocations, and 8 frames still lead from a report
    # to the code that allocated (the caller's own ASAN_OPTIONS win).
    stage_environment=("ASAN_OPTIONS=${ASAN_OPTIONS:-malloc_context_size=8}")
    run_stage sanitize "$root/build/sanitize" "$every_test_program" \
        -DKIV_SANITIZERS=ON -DKIV_THREAD_SANITIZER=OFF -DKIV_BUILD_MODULES=ON --
    stage_environment=()
fi

if wanted tsan; then
    run_stage tsan "$root/build/tsan" "kivbeat_stress_tests" \
        -DKIV_SANITIZERS=OFF -DKIV_THREAD_SANITIZER=ON \
        -- -L stress
fi

if wanted plain; then
    run_stage plain "$root/build/test" "$every_test_program" \
        -DKIV_SANITIZERS=OFF -DKIV_THREAD_SANITIZER=OFF -DKIV_BUILD_MODULES=ON --
fi

echo
echo "=== stages"
status=0
for stage in "${stages_known[@]}"; do
    if ! wanted "$stage"; then
        if [ "$stage" = plain ]; then
            printf '%-9s not run (only on request: --stage plain)\n' "$stage"
        else
            printf '%-9s not run (not asked for)\n' "$stage"
        fi
        continue
    fi
    seconds=${seconds_of[$stage]}
    printf '%-9s %s, %dm%02ds\n' "$stage" "${verdict[$stage]}" $((seconds / 60)) $((seconds % 60))
    case "${verdict[$stage]}" in
        failed*) status=1 ;;
    esac
done
if [ ${#filter[@]} -gt 0 ] && [ "$filter_matched" = 0 ] && [ "$status" = 0 ]; then
    echo "the filter (${filter[*]}) matches no entry of any stage that ran"
    status=1
fi
exit "$status"
