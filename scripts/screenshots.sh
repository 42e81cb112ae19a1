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
    hb27-live-screenshot hb27-monitor-screenshot hb27-site-screenshot hb27-doctor-screenshot \
    hb27ctl hb27-panel-sim
english=$(mktemp -d)
reports=$(mktemp -d)
trap 'rm -rf "$english" "$reports"' EXIT
export QT_QPA_PLATFORM=offscreen
for lang in es en; do
    out="$root/docs"
    [[ $lang == es ]] || out="$english"
    "$tools/hb27-screenshots" "$out" --lang "$lang"
    "$tools/hb27-configuration-screenshots" "$root" "$out" --lang "$lang"
    "$tools/hb27-live-screenshot" "$out/live-values.png" 30 --lang "$lang"
    "$tools/hb27-monitor-screenshot" "$out/monitor.png" --lang "$lang"
    "$tools/hb27-site-screenshot" "$out/site.png" --lang "$lang"
    "$tools/hb27-doctor-screenshot" "$out/doctor.png" --lang "$lang" >/dev/null
done
for picture in "$english"/*.png; do
    cp "$picture" "$root/docs/en-$(basename "$picture")"
done

# The commissioning report's first page in each language (docs/report-es.png, report-en.png):
# hb27ctl's report of the example panel on a simulated line, as pdftoppm renders it.
"$build/sim/hb27-panel-sim" --link "$reports/com1" --load "$root/docs/example-panel.json" \
    --control none >/dev/null 2>&1 &
sim=$!
for _ in $(seq 50); do [[ -e $reports/com1 ]] && break; sleep 0.1; done
for lang in es en; do
    HB27_COM1="$reports/com1" HB27_LOCK_DIR="$reports" "$build/cli/hb27ctl" report --quiet \
        --lang "$lang" --by "Ana Pérez" --note "Vestíbulo / lobby" --out "$reports/$lang.pdf"
    pdftoppm -r 70 -png -f 1 -l 1 -singlefile "$reports/$lang.pdf" "$root/docs/report-$lang"
done
kill "$sim"
