#!/usr/bin/env bash
# Runs every test: installs what is missing, checks the sources' format, builds the Debian package
# the README's way (build/package, without the tests) and checks it, adds the tests to that build
# and runs the suite, then builds and runs it again under AddressSanitizer and
# UndefinedBehaviorSanitizer (build/sanitizers). Each step is a preset of CMakePresets.json.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/deps.sh
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
step() { echo "== $* ($(date +%T))"; }

# The sources follow .clang-format; a file that does not is named here and stops the run.
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

step "the package as the README makes it: configured without the tests, built, checked, packed"
cmake --preset package >/dev/null  # the README's commands ("Install"), as written there
cmake --build --preset package
scripts/package-check.sh build/package
(cd build/package && cpack -G DEB >/dev/null && ls hb27_*.deb)

step "the tests added to the package's build (the programs are not built again) and run"
cmake --preset package -DHB27_BUILD_TESTS=ON >/dev/null
cmake --build --preset package -j "$jobs"
ctest --preset package -j "$jobs"

step "again under AddressSanitizer and UndefinedBehaviorSanitizer"
export HB27_FUZZ_ITERATIONS=100000  # the fuzz tests' long run: 10^5 replies and requests
cmake --preset sanitizers >/dev/null
cmake --build --preset sanitizers -j "$jobs"
ctest --preset sanitizers -j "$jobs"  # ASAN_OPTIONS=detect_leaks=0 (CMakePresets.json)
step "done"
