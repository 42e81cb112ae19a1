#!/usr/bin/env bash
# Checks each man page against its program: every option --help lists is under OPTIONS, the
# page carries the version --version prints, its DESCRIPTION starts with the program's own words
# (not a stray piece of the usage), its SEE ALSO names every other page, and groff renders it
# without a warning. The argument is the list the build writes, one "page<TAB>program" a line;
# an empty list (a build without man pages) skips the test.
set -uo pipefail
list=${1:?usage: man-pages.sh PROGRAMS-LIST}
[[ -s $list ]] || { echo "no man pages were built (help2man missing?)"; exit 77; }

failed=0
fail() { echo "FAIL: $*"; failed=1; }
pages=$(cut -f1 "$list" | xargs -n1 basename | sed 's/\.1\.gz$//')
section() {  # NAME TEXT: the lines of section NAME, without its heading
    awk -v name="$1" '/^\.SH / { on = ($0 == ".SH " name || $0 == ".SH \"" name "\"") ; next } on' <<<"$2"
}
while IFS=$'\t' read -r page program; do
    [[ -n $page ]] || continue
    name=$(basename "$program")
    [[ -f $page ]] || { fail "$name: no man page $page (build the target $name-man)"; continue; }
    text=$(gzip -dc "$page" | sed -e 's/\\f[BIRP]//g' -e 's/\\-/-/g')
    help=$("$program" --help) || { fail "$name --help failed"; continue; }
    version=$("$program" --version | head -n 1) || { fail "$name --version failed"; continue; }

    # Options are the words starting with - on the lines of --help that start with an option.
    options=$(grep -E '^[[:space:]]+-' <<<"$help" | sed -E 's/^[[:space:]]+//; s/  .*//' |
              grep -oE '(^|[[:space:],])--?[[:alnum:]][[:alnum:]-]*' | tr -d ' ,' | sort -u)
    [[ -n $options ]] || fail "$name --help lists no options"
    optionsSection=$(section OPTIONS "$text")
    for option in $options; do
        grep -qE -- "(^|[^[:alnum:]-])${option}([^[:alnum:]-]|\$)" <<<"$optionsSection" ||
            fail "$name: $option is in --help but not under OPTIONS in the man page"
    done
    # The network port names --help gives (socket://HOST:PORT, ...) are on the page too.
    while read -r url; do
        [[ -z $url ]] || grep -qF -- "$url" <<<"$text" ||
            fail "$name: $url is in --help but not in the man page"
    done < <(grep -oE '[a-z0-9-]+://[A-Z]+[]A-Z:[]*' <<<"$help" | sort -u)
    first=$(section DESCRIPTION "$text" | grep -v '^\.PP$' | head -n 1)
    [[ -n $first && $first != .* ]] ||
        fail "$name: DESCRIPTION starts with \"$first\", not with the program's words"
    seeAlso=$(section "SEE ALSO" "$text")
    for other in $pages; do
        [[ $other == "$name" ]] && continue
        grep -qE "^\.BR $other \(1\)" <<<"$seeAlso" || fail "$name: SEE ALSO does not name $other(1)"
    done
    if command -v groff >/dev/null; then
        warnings=$(gzip -dc "$page" | groff -man -Tutf8 -ww -z 2>&1)
        [[ -z $warnings ]] || fail "$name: groff warns: $warnings"
    fi
    grep -E '^\.TH ' <<<"$text" | grep -qF "\"$version\"" ||
        fail "$name: the man page is not for \"$version\""
    echo "$name: $(wc -w <<<"$options") options, \"$version\""
done <"$list"
exit $failed
