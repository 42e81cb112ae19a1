#!/usr/bin/env bash
# Runs every test: installs what is missing, checks the sources' format, builds, runs the suite, then builds and runs it again
# under AddressSanitizer and UndefinedBehaviorSanitizer.
# After the first run it makes the Debian package and checks it (scripts/package-check.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

# The sources follow .clang-format; a file that does not is named here and stops the run.
(cd "$root" && git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror)

run() {  # configure preset (CMakePresets.json), its build folder
    local preset=$1 dir=$2
    cmake -S "$root" --preset "$preset" >/dev/null
    cmake --build "$dir" -j "$jobs"
    ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 600
}

# The first build is the one the package is made from: installed under /usr, hardened.
run package "$root/build"  # -DCMAKE_INSTALL_PREFIX=/usr -DHB27_DEB_HARDENING=ON
"$root/scripts/package-check.sh" "$root/build"
echo "== again under AddressSanitizer and UndefinedBehaviorSanitizer =="
export HB27_FUZZ_ITERATIONS=100000  # the fuzz tests' long run: 10^5 replies and requests
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 run sanitizers "$root/build-asan"
