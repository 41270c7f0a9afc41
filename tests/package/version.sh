#!/bin/sh
# version.sh CHANGELOG REGINA RXGREP MANPAGE: the version of debian/changelog's
# top entry, the one place it is written, must be what PCRERxVersion
# returns (the library of REGINA_ADDON_DIR), what RXGREP --version prints
# and what the built manual page's header names.  The Debian package's
# version is checked against the same entry by deb.sh.
set -eu
changelog=$1 regina=$2 rxgrep=$3 manpage=$4
want=$(sed -n '1s/^tolmabin (\([0-9][0-9.]*\)) .*/\1/p' "$changelog")
[ -n "$want" ] || { echo "no version in the first line of $changelog: $(head -n 1 "$changelog")"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/version.rexx" <<'REXX'
call RxFuncAdd 'PCRELoad', 'TOLMABIN', 'PCRELoad'
call PCRELoad
say PCRERxVersion()
REXX
# In a sanitizer build TOLMABIN_PRELOAD names the runtime that regina, which
# loads the sanitized library, must preload.
preloaded() {
  if [ -n "${TOLMABIN_PRELOAD:-}" ]; then LD_PRELOAD=$TOLMABIN_PRELOAD "$@"; else "$@"; fi
}
status=0
got_library=$(preloaded timeout -s KILL 30 "$regina" "$work/version.rexx" 2>&1) || true
got_rxgrep=$(preloaded timeout -s KILL 30 sh "$rxgrep" --version 2>&1 | head -n 1) || true
got_manpage=$(sed -n '1s/^\.TH .*"TOLMABIN \([^"]*\)".*/\1/p' "$manpage")
# columns: what shows the version | what it shows | what it must show (a case pattern)
for row in "PCRERxVersion()|$got_library|$want" \
           "rxgrep --version|$got_rxgrep|rxgrep (TOLMABIN package $want, PCRE *)" \
           "rxgrep(1) header|$got_manpage|$want"; do
  what=${row%%|*} rest=${row#*|}
  got=${rest%%|*} pattern=${rest#*|}
  # shellcheck disable=SC2254 # the pattern's * is meant
  case $got in
    $pattern) ;;
    *) echo "$what shows \"$got\", debian/changelog's top entry is $want"; status=1 ;;
  esac
done
exit $status
