#!/usr/bin/env bash
# Fails when an include points up the layers of the product code. From the bottom:
#   engine/dsp  (pure signal processing: includes no other project code)
#   interfaces  (what the model and engine call; includes only interfaces/)
#   model       (may include engine/dsp and interfaces, never processor/, editor/ or plugin/)
#   engine      (may include model, interfaces; never processor/, editor/ or plugin/)
#   processor, then editor, then plugin.
# GUI modules (juce_gui_basics, juce_gui_extra, juce_opengl, juce_audio_utils, JuceHeader.h) are
# included only by source/editor/ and plugin/. Takes the repository root (default: this checkout).
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root"

failed=0
includes_in() { # folder, extended regex of forbidden include paths
    [ -d "$1" ] || return 0
    grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.mm' \
        "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($2)" "$1" || true
}
report() { # message, offending lines
    if [ -n "$2" ]; then
        printf '%s\n%s\n' "$1" "$2" >&2
        failed=1
    fi
}

report "model/ and engine/ must not include processor/, editor/ or plugin/ code:" \
    "$(includes_in source/model 'processor/|editor/|plugin/|clap/'; includes_in source/engine 'processor/|editor/|plugin/|clap/')"
report "model/ may include only engine/dsp/ of the engine:" \
    "$(includes_in source/model 'engine/' | grep -v 'include[[:space:]]*["<]engine/dsp/' || true)"
report "engine/dsp/ holds pure signal processing and includes no other project code:" \
    "$(includes_in source/engine/dsp '(model|engine|interfaces|processor|editor|plugin|clap)/' | grep -v 'include[[:space:]]*["<]engine/dsp/' || true)"
report "processor/ must not include editor/ or plugin/ code (the editor reaches it through KivCoreFrontEnd):" \
    "$(includes_in source/processor 'editor/|plugin/|clap/')"
report "interfaces/ includes only other interfaces:" \
    "$(includes_in source/interfaces '(model|engine|processor|editor|plugin|clap)/')"

gui='juce_gui_basics|juce_gui_extra|juce_opengl|juce_audio_utils|JuceHeader\.h'
gui_outside_editor="$(find source -path source/editor -prune -o -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.mm' \) -print0 |
    xargs -0 grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]([^\">]*/)?($gui)" || true)"
report "GUI modules are included only under source/editor/ and plugin/:" "$gui_outside_editor"

if [ "$failed" -ne 0 ]; then
    echo "Include layering check failed." >&2
    exit 1
fi
echo "Include layering check passed."
