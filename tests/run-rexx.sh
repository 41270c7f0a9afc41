#!/bin/sh
# run-rexx.sh REGINA SUITE HARNESS OUTDIR: appends the shared harness to a
# suite and runs it; the suite's exit code is the test's result.
set -eu
regina=$1 suite=$2 harness=$3 outdir=$4
mkdir -p "$outdir"
program="$outdir/$(basename "$suite")"
cat "$suite" "$harness" > "$program"
cd "$outdir"
exec "$regina" "$program"
