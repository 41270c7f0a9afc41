#!/bin/sh
# manpage.sh PAGE SOURCE: the built manual page of the functions,
# tolmabin(3rexx), against what it is made from in the checkout SOURCE:
# tools/man-functions --strict finds no problem in the Markdown (the build
# only warns of one), every function
# of package/functions.def has an entry in its reference (a tagged
# paragraph that begins with the call form, "PCREExec("), its header names
# the version of debian/changelog's top entry, and man formats it without a
# message at 80 columns and at lintian's 120, with lintian's own command.
# Exits 77 (skipped) where man is not installed.
set -eu
page=$1 source=$2
functions=$source/package/functions.def changelog=$source/debian/changelog
status=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
perl "$source/tools/man-functions" "$source" "$work/page" --strict ||
  { echo "manpage: tools/man-functions found problems in the Markdown"; status=1; }
command -v man >/dev/null 2>&1 || { echo "manpage: skipped: man is not installed"; exit 77; }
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
