#!/usr/bin/env bash
# Renders every window of the tool offscreen into docs/*.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
build="$root/build"
cmake -S "$root" --preset demo >/dev/null  # in build/
cmake --build "$build" -j "$(nproc)" --target hb27-screenshots
QT_QPA_PLATFORM=offscreen "$build/tools/screenshots/hb27-screenshots" "$root/docs"
cmake --build "$build" -j "$(nproc)" --target hb27-configuration-screenshots
QT_QPA_PLATFORM=offscreen "$build/tools/screenshots/hb27-configuration-screenshots" "$root" "$root/docs"
