#!/usr/bin/env bash
# Every test's name reads as words: no parameter printed as a byte dump, none so long that
# ctest pads every line of the log out to it (160 keeps its lines well under 300 characters).
set -uo pipefail
exe=$1
src=$2
build=$(dirname "$exe")
source "$src/tests/e2e/common.bash"

names=$(ctest --test-dir "$build" -N | sed -nE 's/^ *Test +#[0-9]+: //p')
check "ctest lists the tests" test "$(wc -l <<<"$names")" -gt 100
dumps=$(grep -E 'byte object|GetParam|#' <<<"$names")
check "no test name holds a parameter's bytes" test -z "$dumps"
[ -z "$dumps" ] || head -n 5 <<<"$dumps" >&2
long=$(awk 'length > 160' <<<"$names")
check "no test name is longer than 160 characters" test -z "$long"
[ -z "$long" ] || head -n 5 <<<"$long" >&2
finish
