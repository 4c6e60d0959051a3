#!/usr/bin/env bash
# Prints what a host's state restore costs the thread that restores it, counted by callgrind: the
# instructions of setStateInformation and all it calls on that thread (the loading workers'
# decoding is not counted), for kits of 128, 256 and 512 samples with long (220-character) paths,
# for one or more builds of KitLoadBench side by side. For each kit size: millions of instructions
# (the median of ROUNDS runs, default 3: the thread's share of the waits on the loading workers
# moves a run by up to 1 %), the ratio to the first build's, and how many times that thread parsed
# a path into a juce::File per sample of the kit (calls of juce::File::parseAbsolutePath).
#
#   bench/restore-cost-callgrind.sh <label>=<KitLoadBench program>...
#   e.g. bench/restore-cost-callgrind.sh before=/tmp/a/build/bench/bench/KitLoadBench now=build/bench/bench/KitLoadBench
#
# Build each program as bench/compare-heads.sh does (KEEP_WORKTREES=1 keeps them). SAMPLES=good or
# undecodable (default good), SIZES="128 256 512" to narrow them.
set -euo pipefail

if [[ $# -lt 1 ]]; then
    sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
fi

samples=${SAMPLES:-good}
sizes=(${SIZES:-128 256 512})
rounds=${ROUNDS:-3}
work=$(mktemp -d "${TMPDIR:-/tmp}/restore-cost.XXXXXX")
trap 'rm -rf "$work"' EXIT

labels=()
declare -A instructions parses

# Sums the "calls=" lines of one callgrind file whose callee's name matches the pattern. Names are
# given once with their number, "(12) name", and by the number alone after that.
calls_to() {
    awk -v pattern="$2" '
        /^c?fn=\(/ {
            id = $0; sub (/^c?fn=/, "", id); name = ""
            if (match (id, /^\([0-9]+\) /)) { name = substr (id, RLENGTH + 1); id = substr (id, 1, RLENGTH - 1) }
            if (name != "") names[id] = name
            if ($0 ~ /^cfn=/) callee = names[id]
            next
        }
        /^calls=/ { split (substr ($0, 7), parts, " "); if (callee ~ pattern) total += parts[1]; next }
        END { print total + 0 }' "$1"
}

for entry in "$@"; do
    label=${entry%%=*}
    program=${entry#*=}
    [[ -x $program ]] || { echo "no program $program" >&2; exit 2; }
    labels+=("$label")

    for size in "${sizes[@]}"; do
        totals=()
        for ((round = 1; round <= rounds; ++round)); do
            out="$work/$label-$size-$round"
            echo "== $label $size ($round of $rounds)" >&2
            valgrind --tool=callgrind --separate-threads=yes --instr-atstart=no \
                '--toggle-collect=KivCore::setStateInformation*' --callgrind-out-file="$out.%p" \
                "$program" --runs 1 restore long "$samples" "$size" >/dev/null 2>"$out.log" \
                || { echo "$label $size failed:" >&2; cat "$out.log" >&2; exit 1; }

            # Thread 1 is the one that made every measured call.
            file=$(ls "$out".*-01 | head -1)
            totals+=("$(awk '/^totals:/ { print $2 }' "$file")")
            parses[$label,$size]=$(calls_to "$file" 'juce::File::parseAbsolutePath')
        done
        instructions[$label,$size]=$(printf '%s\n' "${totals[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int ((NR + 1) / 2)] }')
    done
done

printf '%-8s' samples
for label in "${labels[@]}"; do printf ' | %24s' "$label (M, ratio, parses)"; done
printf '\n'

for size in "${sizes[@]}"; do
    printf '%-8s' "$size"
    first=${instructions[${labels[0]},$size]}
    for label in "${labels[@]}"; do
        value=${instructions[$label,$size]}
        printf ' | %24s' "$(awk -v v="$value" -v f="$first" -v p="${parses[$label,$size]}" -v n="$size" \
            'BEGIN { printf "%.2f  %.3f  %.2f", v / 1e6, v / f, p / n }')"
    done
    printf '\n'
done
