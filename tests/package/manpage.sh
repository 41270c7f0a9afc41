#!/bin/sh
# manpage.sh PAGE FUNCTIONS CHANGELOG: the built manual page of the
# functions, tolmabin(3rexx), against what it is made from: every function
# of FUNCTIONS (package/functions.def) has an entry in its reference (a
# tagged paragraph that begins with the call form, "PCREExec("), its header
# names the version of CHANGELOG's top entry, and man formats it without a
# message at 80 columns and at lintian's 120, with lintian's own command.
# Exits 77 (skipped) where man is not installed.
set -eu
page=$1 functions=$2 changelog=$3
command -v man >/dev/null 2>&1 || { echo "manpage: skipped: man is not installed"; exit 77; }
status=0
# The call forms are the lines after ".TP" that open with a function's name.
tags=$(awk 'tp { print } { tp = ($0 == ".TP") }' "$page")
for name in $(sed -n 's/^TOLMABIN_FUNCTION(\([A-Za-z]*\),.*/\1/p' "$functions"); do
  printf '%s\n' "$tags" | grep -q "^\\\\fB$name(" || { echo "manpage: no entry for $name in $page"; status=1; }
done
want=$(sed -n '1s/^tolmabin (\([^)]*\)).*/\1/p' "$changelog")
head=$(grep -m 1 '^\.TH ' "$page")
case $head in
  ".TH TOLMABIN 3rexx "*" \"TOLMABIN $want\" "*) ;;
  *) echo "manpage: the header is not that of TOLMABIN $want in section 3rexx: $head"; status=1 ;;
esac
for width in 80 120; do
  messages=$(env -i PATH="$PATH" LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=$width \
    man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) || { echo "manpage: man failed at $width columns"; status=1; }
  [ -z "$messages" ] || { echo "manpage: man's messages at $width columns:"; echo "$messages"; status=1; }
done
exit $status
