#!/usr/bin/env bash
# Checks each man page against its program: every option --help lists is in the page, and the
# page carries the version --version prints. The argument is the list the build writes, one
# "page<TAB>program" a line; without it (no help2man) the test is skipped.
set -uo pipefail
list=${1:?usage: man-pages.sh PROGRAMS-LIST}
[[ -s $list ]] || { echo "no man pages were built (help2man missing?)"; exit 77; }

failed=0
fail() { echo "FAIL: $*"; failed=1; }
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
    for option in $options; do
        grep -qE -- "(^|[^[:alnum:]-])${option}([^[:alnum:]-]|\$)" <<<"$text" ||
            fail "$name: $option is in --help but not in the man page"
    done
    grep -E '^\.TH ' <<<"$text" | grep -qF "\"$version\"" ||
        fail "$name: the man page is not for \"$version\""
    echo "$name: $(wc -w <<<"$options") options, \"$version\""
done <"$list"
exit $failed
