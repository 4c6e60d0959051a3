#!/usr/bin/env bash
# Builds the Release plug-in modules and installs them for the current user.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"

build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DKIV_BUILD_TESTS=OFF -DKIV_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target KivBeat_VST3 KivBeat_VST KivBeat_CLAP --parallel "$(nproc)"

artefacts="$build/plugin/KivBeat_artefacts/Release"
mkdir -p "$HOME/.vst3" "$HOME/.vst" "$HOME/.clap"
rm -rf "$HOME/.vst3/KIV-Beat.vst3"
cp -R "$artefacts/VST3/KIV-Beat.vst3" "$HOME/.vst3/"
cp "$artefacts/VST/KIV-Beat.so" "$HOME/.vst/KIV-Beat.so"
cp "$artefacts/CLAP/KIV-Beat.clap" "$HOME/.clap/KIV-Beat.clap"

echo "Installed VST3: $HOME/.vst3/KIV-Beat.vst3"
echo "Installed VST2: $HOME/.vst/KIV-Beat.so"
echo "Installed CLAP: $HOME/.clap/KIV-Beat.clap"
