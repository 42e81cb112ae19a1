#!/usr/bin/env bash
# Builds the tool and the simulated panel and starts the tool on COM1 wired to the simulated panel,
# which holds the example configuration docs/example-panel.json (display lines with digits,
# formats and alarms, brightness and its switch times, three slave meters and what they report,
# status flags, recalibration), so every screen shows believable values at once; the registers
# the four lines show move (a swing across line I's alarm band, a ramp, a step past line III's
# band, a slow swing), so "Valores en vivo" has something to follow. Closing the tool's main
# window stops both. Extra arguments go to the simulated panel (for example --fault noreply@all, or
# --load FILE for another configuration; see hb27-panel-sim --help).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
build="$root/build/demo"
cmake -S "$root" --preset demo >/dev/null  # in build/demo
cmake --build "$build" -j "$(nproc)" --target hb27 hb27-panel-sim

run=$(mktemp -d "${TMPDIR:-/tmp}/hb27-demo.XXXXXX")
"$build/sim/hb27-panel-sim" --link "$run/COM1" --load "$root/docs/example-panel.json" \
    --signal 7500=sine:45:40:120:0.3 --signal 7502=ramp:0:9.99:60 \
    --signal 7504=step:412:980:40 --signal 7520=sine:50:20:300:1 "$@" &
sim=$!
trap 'kill "$sim" 2>/dev/null; wait "$sim" 2>/dev/null; rm -rf "$run"' EXIT
for _ in $(seq 50); do [[ -e "$run/COM1" ]] && break; sleep 0.1; done
[[ -e "$run/COM1" ]] || { echo "the simulated panel did not start" >&2; exit 1; }

echo "Simulated panel on $run/COM1 (address 1, 8n2, 9600 baud); the tool's COM1 is wired to it."
HB27_COM1="$run/COM1" "$build/app/hb27"
