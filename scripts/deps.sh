#!/usr/bin/env bash
# Installs the Debian packages the project needs, where any is missing.
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config qt6-base-dev libgl-dev libgtest-dev
          libgmock-dev libmodbus-dev ser2net fonts-dejavu-core)
# The Debian package and its checks: man pages, shlibdeps, desktop entry, AppStream data, lintian
# and the programs' hardening (readelf).
packages+=(help2man dpkg-dev file desktop-file-utils appstream lintian binutils groff-base)
# The device chooser lists serial devices through Qt.
packages+=(qt6-serialport-dev)
# The translations: lupdate and lrelease, and Qt's own Spanish for its dialogs and buttons.
packages+=(qt6-l10n-tools qt6-translations-l10n)
# The live values' trend chart.
# (Its CMake package needs the OpenGL module's, which Debian ships apart.)
packages+=(qt6-charts-dev libqt6opengl6-dev)
# The site file (TOML), the exporter's exposition format and HTTP server, and Prometheus itself
# (promtool for the alert rules, the server for the end-to-end test).
packages+=(libtomlplusplus-dev prometheus-cpp-dev libcpp-httplib-dev prometheus)
# LLVM's linker, quicker than GNU ld for the many test programs (HB27_LLD).
packages+=(lld)
# The commissioning report's tests read its PDF as text and as pictures.
packages+=(poppler-utils)
# The sources' format is checked before the build.
packages+=(clang-format)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    sudo=""
    [[ $(id -u) -eq 0 ]] || sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
