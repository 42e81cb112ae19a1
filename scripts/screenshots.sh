#!/usr/bin/env bash
# Renders every window of the tool offscreen into docs/*.png, in Spanish (the windows' language),
# and in English into docs/en-*.png; a caption too wide for its widget is reported and fails the
# run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
build="$root/build"
cmake -S "$root" --preset demo >/dev/null  # in build/
cmake --build "$build" -j "$(nproc)" --target hb27-screenshots hb27-configuration-screenshots
english=$(mktemp -d)
trap 'rm -rf "$english"' EXIT
for lang in es en; do
    out="$root/docs"
    [[ $lang == es ]] || out="$english"
    QT_QPA_PLATFORM=offscreen "$build/tools/screenshots/hb27-screenshots" "$out" --lang "$lang"
    QT_QPA_PLATFORM=offscreen "$build/tools/screenshots/hb27-configuration-screenshots" \
        "$root" "$out" --lang "$lang"
done
for picture in "$english"/*.png; do
    cp "$picture" "$root/docs/en-$(basename "$picture")"
done
cmake --build "$build" -j "$(nproc)" --target hb27-live-screenshot
QT_QPA_PLATFORM=offscreen "$build/tools/screenshots/hb27-live-screenshot" "$root/docs/live-values.png" 30
