#!/usr/bin/env bash
# Runs scripts/check-juce-copies.sh on small fixture trees, one case a row: a Debian modules folder
# of one file (with Windows line ends, as Debian's are) and a plugin/juce/ holding a copy of it,
# changed as the case says. Each case gives whether the check passes and a text its output must
# hold (the file and line it names).
set -uo pipefail
script="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-juce-copies.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/check-juce-copies-test.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Debian's file: the timer's stop, as in the copy the project compiles.
debian_text='/*
   This file is part of the JUCE library.
*/

namespace juce
{
    void stop()
    {
        signalThreadShouldExit();
        stopThread (4000);
    }
}'

note='// KIV-Beat: begin: the note on this copy
/*
  KIV-Beat: a copy of Debian'"'"'s JUCE 7.0.5 juce_events/timers/juce_Timer.cpp, compiled in its place.
*/
// KIV-Beat: end'

# The copy as marked: the note, and the one change keeping the line it replaces.
marked="$note
$(sed 's|^        stopThread (4000);$|        // KIV-Beat: begin: waited for, never killed\
        // Debian: stopThread (4000);\
        stopThread (-1);\
        // KIV-Beat: end|' <<< "$debian_text")"

# case name | expected status | text the output must hold | what differs: a sed script for the
# copy ("copy:") or for Debian's file ("debian:"), or Debian's file missing
cases=(
    "marked change|0|/modules: 1).|"
    "unmarked change|1|plugin/juce/juce_events/timers/juce_Timer.cpp:14: not in Debian's file:         signalThreadShouldExit (true);|copy:s/signalThreadShouldExit();/signalThreadShouldExit (true);/"
    "unmarked added line|1|plugin/juce/juce_events/timers/juce_Timer.cpp:12: not in Debian's file: int added;|copy:s/^{\$/{\\nint added;/"
    "replaced line not kept|1|/juce_events/timers/juce_Timer.cpp:10: Debian's line, not in the copy:         stopThread (4000);|copy:/\\/\\/ Debian: stopThread/d"
    "Debian changed a line|1|/juce_events/timers/juce_Timer.cpp:9: Debian's line, not in the copy:         signalThreadShouldExit (true);|debian:s/signalThreadShouldExit();/signalThreadShouldExit (true);/"
    "Debian changed a replaced line|1|plugin/juce/juce_events/timers/juce_Timer.cpp:16: not in Debian's file:         stopThread (4000);|debian:s/stopThread (4000)/stopThread (5000)/"
    "block never ends|1|plugin/juce/juce_events/timers/juce_Timer.cpp:15: the KIV-Beat block begun here never ends|copy:/^        \\/\\/ KIV-Beat: end\$/d"
    "end without begin|1|plugin/juce/juce_events/timers/juce_Timer.cpp:4: a KIV-Beat block ends that never began|copy:1d"
    "no note|1|plugin/juce/juce_events/timers/juce_Timer.cpp: not marked as a copy of Debian's JUCE|copy:s/a copy of Debian's JUCE 7.0.5/a copy of/"
    "Debian file missing|1|juce_events/timers/juce_Timer.cpp is missing|missing"
)

failures=0
for row in "${cases[@]}"; do
    IFS='|' read -r name expected wanted change <<< "$row"
    tree="$work/$name"
    mkdir -p "$tree/modules/juce_events/timers" "$tree/root/plugin/juce/juce_events/timers"
    printf '%s\n' "$debian_text" | sed 's/$/\r/' > "$tree/modules/juce_events/timers/juce_Timer.cpp"
    printf 'add_library(x OBJECT)\n' > "$tree/root/plugin/juce/CMakeLists.txt"
    copy="$tree/root/plugin/juce/juce_events/timers/juce_Timer.cpp"
    printf '%s\n' "$marked" > "$copy"
    debian="$tree/modules/juce_events/timers/juce_Timer.cpp"
    case "$change" in
        "") ;;
        missing) rm "$debian" ;;
        copy:*) sed -i "${change#copy:}" "$copy" ;;
        debian:*) sed -i "${change#debian:}" "$debian" ;;
    esac

    output=$("$script" "$tree/root" "$tree/modules" 2>&1)
    status=$?
    [ "$status" -ne 0 ] && status=1
    if [ "$status" != "$expected" ] || ! grep -qF -- "$wanted" <<< "$output"; then
        printf 'FAILED: %s: exit %s (expected %s), output should hold "%s":\n%s\n\n' \
               "$name" "$status" "$expected" "$wanted" "$output"
        failures=$((failures + 1))
    else
        printf 'ok: %s\n' "$name"
    fi
done

[ "$failures" -eq 0 ] || { echo "$failures of ${#cases[@]} cases failed"; exit 1; }
echo "all ${#cases[@]} cases passed"
