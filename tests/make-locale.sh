#!/bin/sh
# Builds de_DE.ISO-8859-1, en_US.UTF-8 and ja_JP.EUC-JP (a multibyte
# locale that is not UTF-8) into $1, each unless it is there already.
set -eu
out=$1
mkdir -p "$out"
for pair in de_DE:ISO-8859-1 en_US:UTF-8 ja_JP:EUC-JP; do
  source=${pair%%:*} charmap=${pair#*:}
  name=$source.$charmap
  [ -f "$out/$name/LC_CTYPE" ] && continue
  # localedef warns about the charmap's non-ASCII names and exits 1 while
  # still writing the locale; what counts is that LC_CTYPE exists afterwards.
  localedef -i "$source" -f "$charmap" "$out/$name.$$" >/dev/null 2>&1 || true
  test -f "$out/$name.$$/LC_CTYPE"
  # Renamed whole, so that a test running meanwhile never finds half a locale.
  mv "$out/$name.$$" "$out/$name" 2>/dev/null || rm -rf "$out/$name.$$"
done
test -f "$out/de_DE.ISO-8859-1/LC_CTYPE"
