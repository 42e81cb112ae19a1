#!/usr/bin/env bash
# Makes the Debian package from a finished build (default: build/package), checks its fields and
# files, that this machine has everything it depends on, that its desktop entry and AppStream data
# validate, that the programs are hardened as Debian's own and carry no RUNPATH, what lintian says,
# and runs the programs from the package unpacked into a throw-away root.
# The build is configured for the package: cmake --preset package (-DCMAKE_INSTALL_PREFIX=/usr
# -DHB27_DEB_HARDENING=ON).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/package}
work=$(mktemp -d "${TMPDIR:-/tmp}/hb27-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "package check: $*" >&2; exit 1; }

cache=$build/CMakeCache.txt
[[ -f $cache ]] || fail "$build is no build folder"
setting() { sed -n "s/^$1:[A-Z]*=//p" "$cache"; }
[[ $(setting CMAKE_INSTALL_PREFIX) == /usr ]] ||
    fail "the build installs under $(setting CMAKE_INSTALL_PREFIX), a package under /usr:" \
         "configure it with cmake --preset package (-DCMAKE_INSTALL_PREFIX=/usr -DHB27_DEB_HARDENING=ON)"
[[ $(setting HB27_DEB_HARDENING) == ON ]] ||
    fail "the build lacks Debian's hardening flags: configure it with cmake --preset package"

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
         share/icons/hicolor/scalable/apps/hb27.svg share/doc/hb27/README.md.gz \
         share/doc/hb27/copyright share/doc/hb27/changelog.Debian.gz share/hb27/example-panel.json; do
    [[ -f $usr/$f ]] || fail "the package lacks /usr/$f"
done
# The README's pictures lie where its links lead; the files the man pages name are there.
for picture in $(gzip -dc "$usr/share/doc/hb27/README.md.gz" | grep -oE '\]\([^)]+\.png\)' |
                 sed -E 's/^\]\(//; s/\)$//' | sort -u); do
    [[ -f $usr/share/doc/hb27/$picture ]] || fail "the README shows $picture, not in the package"
done
for named in $(gzip -dc "$usr"/share/man/man1/*.1.gz | sed 's/\\-/-/g' |
               grep -oE '/usr/share/[[:alnum:]/._-]*hb27[[:alnum:]/._-]*' | sed 's/[.]$//' | sort -u); do
    [[ -e $work/root$named ]] || fail "a man page names $named, not in the package"
done
# Nothing made up: no placeholder address in the package's fields or files.
if dpkg-deb -f "$deb" | grep -qi 'example\.\(com\|org\|net\)' ||
   grep -rqiE 'example\.(com|org|net)' "$usr/share/metainfo" "$usr/share/doc/hb27/copyright"; then
    fail "the package carries a placeholder address (example.com): set HB27_HOMEPAGE and the rest"
fi
# Hardened programs, found through the system's library paths only.
for program in "$usr"/bin/*; do
    if readelf -d "$program" | grep -qE '\((RPATH|RUNPATH)\)'; then
        fail "$(basename "$program") has a RUNPATH: $(readelf -d "$program" | grep -E 'R(UN)?PATH')"
    fi
    readelf -d "$program" | grep -q 'BIND_NOW' || fail "$(basename "$program") is not linked with -z now"
    readelf -lW "$program" | grep -q 'GNU_RELRO' || fail "$(basename "$program") has no RELRO"
done
for size in 16 24 32 48 64 128 256; do
    [[ -f $usr/share/icons/hicolor/${size}x$size/apps/hb27.png ]] || fail "no ${size}px icon"
done
for program in "$usr"/bin/*; do
    [[ -f $usr/share/man/man1/$(basename "$program").1.gz ]] ||
        fail "no man page for $(basename "$program")"
done
desktop-file-validate "$usr/share/applications/hb27.desktop"
# Without a distributor's domain the AppStream id is the project's bare name, which the validator
# warns of (it wants a reverse domain name); anything else it says fails the check.
appstreamcli validate --no-net --pedantic "$usr"/share/metainfo/*.metainfo.xml >"$work/appstream.log" 2>&1 ||
    if [[ -n $(setting HB27_APPSTREAM_DOMAIN) ]] ||
       grep -E '^[EWIP]: ' "$work/appstream.log" | grep -qv ' cid-desktopapp-is-not-rdns '; then
        cat "$work/appstream.log" >&2
        fail "the AppStream data do not validate"
    fi

# Debian's own checker: no error and no hardening tag. A maintainer without a mail address is
# the one error taken, as no address is made up: whoever distributes the package sets
# HB27_MAINTAINER to "Name <address>".
if command -v lintian >/dev/null; then
    lintian --allow-root --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || true
    cat "$work/lintian.log"
    grep -q 'hardening' "$work/lintian.log" && fail "lintian reports a hardening tag"
    if grep -E '^E: ' "$work/lintian.log" | grep -qvE ': malformed-contact (Maintainer|Changed-By)'; then
        fail "lintian reports an error"
    fi
    if grep -q ': malformed-contact' "$work/lintian.log"; then
        echo "package check: the maintainer has no mail address: set HB27_MAINTAINER to" \
             "\"Name <address>\" for a package others install" >&2
    fi
else
    echo "package check: lintian is not installed (scripts/deps.sh installs it), not run" >&2
fi

# The programs run from the unpacked package, without a display.
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"; }
[[ $(run "$usr/bin/hb27" --version) == "hb27 ${version%-*}" ]] || fail "hb27 --version"
run "$usr/bin/hb27" --help | grep -q -- --version || fail "hb27 --help"
run "$usr/bin/hb27-panel-sim" --help | grep -q -- --link || fail "hb27-panel-sim --help"
if [[ -x $usr/bin/hb27ctl ]]; then
    run "$usr/bin/hb27ctl" --version | grep -q "${version%-*}" || fail "hb27ctl --version"
fi
echo "package check: $(basename "$deb") ($(dpkg-deb -f "$deb" Installed-Size) KiB installed) is fine"
