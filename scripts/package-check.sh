#!/usr/bin/env bash
# Makes the Debian package from a finished build (default: build/), checks its fields and files,
# that this machine has everything it depends on, that its desktop entry and AppStream data
# validate, and runs the programs from the package unpacked into a throw-away root.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
work=$(mktemp -d "${TMPDIR:-/tmp}/hb27-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "package check: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log") ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }
debs=("$work"/out/hb27_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "expected one hb27_*.deb, found: ${debs[*]}"
deb=${debs[0]}

for field in Package Version Architecture Maintainer Section Depends Description; do
    [[ -n $(dpkg-deb -f "$deb" "$field") ]] || fail "the package has no $field"
done
version=$(dpkg-deb -f "$deb" Version)
# Every run-time dependency (worked out by shlibdeps) is installed here.
dpkg-checkbuilddeps -d "$(dpkg-deb -f "$deb" Depends)" /dev/null ||
    fail "dependencies not installed here: $(dpkg-deb -f "$deb" Depends)"

dpkg -x "$deb" "$work/root"
usr=$work/root/usr
for f in bin/hb27 bin/hb27-panel-sim share/applications/hb27.desktop \
         share/icons/hicolor/scalable/apps/hb27.svg share/doc/hb27/README.md \
         share/doc/hb27/copyright share/doc/hb27/changelog.Debian.gz; do
    [[ -f $usr/$f ]] || fail "the package lacks /usr/$f"
done
for size in 16 24 32 48 64 128 256; do
    [[ -f $usr/share/icons/hicolor/${size}x$size/apps/hb27.png ]] || fail "no ${size}px icon"
done
for program in "$usr"/bin/*; do
    [[ -f $usr/share/man/man1/$(basename "$program").1.gz ]] ||
        fail "no man page for $(basename "$program")"
done
desktop-file-validate "$usr/share/applications/hb27.desktop"
appstreamcli validate --no-net --pedantic "$usr"/share/metainfo/*.metainfo.xml ||
    fail "the AppStream data do not validate"

# The programs run from the unpacked package, without a display.
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"; }
[[ $(run "$usr/bin/hb27" --version) == "hb27 ${version%-*}" ]] || fail "hb27 --version"
run "$usr/bin/hb27" --help | grep -q -- --version || fail "hb27 --help"
run "$usr/bin/hb27-panel-sim" --help | grep -q -- --link || fail "hb27-panel-sim --help"
if [[ -x $usr/bin/hb27ctl ]]; then
    run "$usr/bin/hb27ctl" --version | grep -q "${version%-*}" || fail "hb27ctl --version"
fi
echo "package check: $(basename "$deb") ($(dpkg-deb -f "$deb" Installed-Size) KiB installed) is fine"
