#!/usr/bin/env bash
# Renders every window of the tool offscreen into docs/*.png, in Spanish (the windows' language),
# and in English into docs/en-*.png; a caption too wide for its widget is reported and fails the
# run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
build="$root/build/demo"
tools="$build/tools/screenshots"
cmake -S "$root" --preset demo >/dev/null  # in build/demo
cmake --build "$build" -j "$(nproc)" --target hb27-screenshots hb27-configuration-screenshots \
    hb27-live-screenshot hb27-monitor-screenshot
english=$(mktemp -d)
trap 'rm -rf "$english"' EXIT
export QT_QPA_PLATFORM=offscreen
for lang in es en; do
    out="$root/docs"
    [[ $lang == es ]] || out="$english"
    "$tools/hb27-screenshots" "$out" --lang "$lang"
    "$tools/hb27-configuration-screenshots" "$root" "$out" --lang "$lang"
    "$tools/hb27-live-screenshot" "$out/live-values.png" 30 --lang "$lang"
    "$tools/hb27-monitor-screenshot" "$out/monitor.png" --lang "$lang"
done
for picture in "$english"/*.png; do
    cp "$picture" "$root/docs/en-$(basename "$picture")"
done
