#!/usr/bin/env bash
# The programs' --help and --version, and what hb27 says to options it does not know.
# Arguments: the hb27 and hb27-panel-sim programs, and the version they must print.
set -uo pipefail
hb27=${1:?} sim=${2:?} version=${3:?}
failed=0
matches() {  # PATTERN TEXT: the whole text matches the pattern, or both are empty
    if [[ -z $1 ]]; then [[ -z $2 ]]; else printf '%s' "$2" | grep -qzE -- "$1"; fi
}
# expect NAME RC OUT-PATTERN ERR-PATTERN -- COMMAND...: exit code, and extended regexes that
# standard output and standard error must match ('' for empty).
expect() {
    local name=$1 rc=$2 out=$3 err=$4; shift 5
    local o e r
    o=$("$@" 2>/tmp/hb27-cli-err.$$); r=$?; e=$(</tmp/hb27-cli-err.$$); rm -f /tmp/hb27-cli-err.$$
    e=$(grep -v '^QStandardPaths:' <<<"$e")
    if [[ $r -ne $rc ]] || ! matches "$out" "$o" || ! matches "$err" "$e"; then
        printf 'FAIL: %s: exit %s, stdout:\n%s\nstderr:\n%s\n' "$name" "$r" "$o" "$e"
        failed=1
    fi
}
nodisplay=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
offscreen=(env QT_QPA_PLATFORM=offscreen)
v=${version//./\\.}
expect "hb27 --version" 0 "^hb27 $v$" '' -- "${nodisplay[@]}" "$hb27" --version
expect "hb27 -v" 0 "^hb27 $v$" '' -- "${nodisplay[@]}" "$hb27" -v
expect "hb27 --help" 0 '^Usage: hb27 \[options\].*--version' '' -- "${nodisplay[@]}" "$hb27" --help
expect "hb27 -h" 0 '^Usage: hb27 ' '' -- "${nodisplay[@]}" "$hb27" -h
# The ports behind the network, in English unless Spanish is asked for.
expect "hb27 --help names the network ports" 0 \
    '^Usage: hb27 .*Configures PX7.*socket://HOST:PORT .*rfc2217://HOST:PORT .*modbus-tcp://HOST\[:PORT\] ' \
    '' -- "${nodisplay[@]}" "$hb27" --help
expect "hb27 --help --lang en" 0 '^Usage: hb27 .*Configures PX7.*socket://HOST:PORT ' '' -- \
    "${nodisplay[@]}" "$hb27" --help --lang en
expect "hb27 --lang es --help" 0 \
    'Configura los paneles.*socket://HOST:PUERTO .*rfc2217://HOST:PUERTO .*modbus-tcp://HOST\[:PUERTO\].*--lang <código>' \
    '' -- "${nodisplay[@]}" "$hb27" --lang es --help
expect "unknown option" 1 '' "^hb27: Unknown option 'bogus'\.
Try 'hb27 --help'\.$" -- "${offscreen[@]}" "$hb27" --bogus
expect "an argument" 1 '' "^hb27: Unexpected argument 'COM1'\." -- "${offscreen[@]}" "$hb27" COM1
expect "Qt's own option is taken" 1 '' "Unknown option 'x'" -- \
    "${nodisplay[@]}" "$hb27" -platform offscreen -x
expect "hb27-panel-sim --version" 0 "^hb27-panel-sim $v$" '' -- "$sim" --version
expect "hb27-panel-sim --help" 0 '--link PATH' '' -- "$sim" --help
exit $failed
