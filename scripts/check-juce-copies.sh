#!/usr/bin/env bash
# Fails when a copy of one of Debian's JUCE sources under plugin/juce/ differs from the installed
# file anywhere but in its marked changes: the build compiles the copy in place of Debian's file,
# so an update of Debian's JUCE would otherwise leave the old code compiled in silently.
#
#   scripts/check-juce-copies.sh [ROOT] [MODULES_DIR]
#
# ROOT is the repository (default: this checkout); MODULES_DIR is where Debian installs JUCE's
# modules (default: the JUCE_MODULES_DIR of the installed JUCEConfig.cmake, which the build's
# find_package(JUCE) reads too).
#
# How a copy is marked:
# - Every file under plugin/juce/ but CMakeLists.txt is such a copy, at the same path as Debian's
#   file under the modules folder, and says so in a note at its top:
#   "a copy of Debian's JUCE 7.0.5 <path under the modules folder>".
# - Each change, that note included, is one block of whole lines between a line
#   `// KIV-Beat: begin` (any words may follow: say why) and a line `// KIV-Beat: end`, each with
#   any indentation. Blocks do not nest.
# - Inside a block, each of Debian's lines that the change replaces is kept, in Debian's order, as
#   a comment `// Debian: ` put after that line's own indentation: Debian's `        stopThread (4000);`
#   is kept as `        // Debian: stopThread (4000);`, an empty line as `// Debian:` with nothing
#   after it. Every other line of a block is the project's own.
# The check rebuilds Debian's file from the copy (the lines outside the blocks, and the kept
# `// Debian:` lines in place of each block) and compares it with the installed file line by line,
# ignoring only Windows line ends (Debian's files have them). So a changed line outside a block,
# a block that does not keep what it replaced, and a line Debian changed under a block all fail,
# each named with its line.
set -uo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
modules="${2:-}"

if [ -z "$modules" ]; then
    configs=(/usr/lib/*/cmake/JUCE-*/JUCEConfig.cmake /usr/lib/cmake/JUCE-*/JUCEConfig.cmake)
    for config in "${configs[@]}"; do
        [ -f "$config" ] || continue
        modules=$(sed -n 's/^set(JUCE_MODULES_DIR "\([^"]*\)".*/\1/p' "$config" | head -n 1)
        [ -n "$modules" ] && break
    done
    if [ -z "$modules" ]; then
        echo "JUCE copies check failed: no JUCEConfig.cmake of Debian's JUCE names its modules folder" \
             "(is juce-modules-source installed?)" >&2
        exit 1
    fi
fi

copies_dir="$root/plugin/juce"
work=$(mktemp -d "${TMPDIR:-/tmp}/check-juce-copies.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Writes Debian's file as the copy says it is to $work/rebuilt and, line for line, the copy's line
# each of its lines came from to $work/lines; prints any fault of the marks and fails on one.
rebuild() { # copy, its name for messages
    tr -d '\r' < "$1" | awk -v name="$2" -v lines="$work/lines" -v faults="$work/faults" '
        function fault(line, what) { printf "%s:%d: %s\n", name, line, what > faults; bad = 1 }
        /^[ \t]*\/\/ KIV-Beat: begin([ \t:]|$)/ {
            if (inside)
                fault(FNR, "a KIV-Beat block begins inside the one begun at line " begun)
            inside = 1; begun = FNR; next
        }
        /^[ \t]*\/\/ KIV-Beat: end[ \t]*$/ {
            if (! inside)
                fault(FNR, "a KIV-Beat block ends that never began")
            inside = 0; next
        }
        inside {
            if (match ($0, /^[ \t]*\/\/ Debian:/)) {
                indent = $0; sub (/[^ \t].*$/, "", indent)
                kept = substr ($0, RLENGTH + 1)
                if (kept != "") { sub (/^ /, "", kept); kept = indent kept }
                print kept; print FNR > lines
            }
            next
        }
        { print; print FNR > lines }
        END {
            if (inside)
                fault(begun, "the KIV-Beat block begun here never ends")
            exit bad
        }' > "$work/rebuilt"
    local status=$?
    [ -f "$work/faults" ] && cat "$work/faults" && rm -f "$work/faults"
    return $status
}

failed=0
checked=0
fail() {
    printf '%s\n' "$@" >&2
    failed=1
}

while IFS= read -r -d '' copy; do
    relative="${copy#"$copies_dir"/}"
    name="plugin/juce/$relative"
    [ "$relative" = CMakeLists.txt ] && continue

    path=$(tr -d '\r' < "$copy" | sed -n "s/.*a copy of Debian's JUCE [0-9][0-9.]* \([^ ,]*\).*/\1/p" | head -n 1)
    if [ -z "$path" ]; then
        fail "$name: not marked as a copy of Debian's JUCE (no \"a copy of Debian's JUCE <version> <path>\" note);" \
             "  every file under plugin/juce/ but CMakeLists.txt must be one"
        continue
    fi
    if [ "$path" != "$relative" ]; then
        fail "$name: its note names $path, but a copy must sit at Debian's path under plugin/juce/ ($relative)"
        continue
    fi
    debian="$modules/$path"
    if [ ! -f "$debian" ]; then
        fail "$name: Debian's file $debian is missing: the copy stands for a file the installed JUCE" \
             "  no longer has (was Debian's JUCE updated?)"
        continue
    fi

    checked=$((checked + 1))
    if ! marks=$(rebuild "$copy" "$name"); then
        fail "$marks"
        continue
    fi

    tr -d '\r' < "$debian" > "$work/debian"
    if ! diff -q "$work/debian" "$work/rebuilt" > /dev/null; then
        fail "$name: differs from Debian's $debian outside its KIV-Beat blocks (was Debian's JUCE updated," \
             "  or is a change not marked?):"
        diff --unchanged-line-format= \
             --old-line-format="debian %dn %L" --new-line-format="copy %dn %L" \
             "$work/debian" "$work/rebuilt" |
            awk -v name="$name" -v debian="$debian" -v lines="$work/lines" '
                BEGIN { while ((getline line < lines) > 0) copyLine[++n] = line }
                {
                    side = $1; number = $2
                    text = $0; sub (/^[a-z]+ [0-9]+ /, "", text)
                    if (++shown > 40) { more++; next }
                    if (side == "copy")
                        printf "  %s:%d: not in Debian'"'"'s file: %s\n", name, copyLine[number], text
                    else
                        printf "  %s:%d: Debian'"'"'s line, not in the copy: %s\n", debian, number, text
                }
                END { if (more) printf "  ... and %d more lines\n", more }' >&2
    fi
done < <(find "$copies_dir" -type f -print0 | sort -z)

if [ "$failed" -ne 0 ]; then
    echo "JUCE copies check failed: each copy under plugin/juce/ must equal Debian's file in $modules" \
         "outside its '// KIV-Beat: begin' ... '// KIV-Beat: end' blocks (see scripts/check-juce-copies.sh)." >&2
    exit 1
fi
echo "JUCE copies check passed (copies checked against $modules: $checked)."
