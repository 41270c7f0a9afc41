#!/bin/sh
# Builds de_DE.ISO-8859-1 into $1 unless it is there already.
set -eu
out=$1
[ -f "$out/de_DE.ISO-8859-1/LC_CTYPE" ] && exit 0
mkdir -p "$out"
# localedef warns about the charmap's non-ASCII names and exits 1 while
# still writing the locale; what counts is that LC_CTYPE exists afterwards.
localedef -i de_DE -f ISO-8859-1 "$out/de_DE.ISO-8859-1" >/dev/null 2>&1 || true
test -f "$out/de_DE.ISO-8859-1/LC_CTYPE"
