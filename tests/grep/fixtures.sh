#!/bin/sh
# fixtures.sh DIR: writes the inputs the agreement tests need besides the
# fixture and the generated corpus, the same bytes on every run: a file in
# CR LF throughout, one with bytes that are no UTF-8, a binary file (a NUL
# byte in its first block, as grep and rxgrep read them), one with runs of
# NUL bytes longer than a block, and one with a
# line far longer than a block.
set -eu
dir=$1
mkdir -p "$dir"
printf 'error at the start\r\nwarning: a line\r\n\r\nx\r\nlast error line\r\n' >"$dir/crlf.txt"
printf 'caf\351 na\357ve\nerror \377\376 bytes\n\351t\351 x\nplain error line\n' >"$dir/latin1.txt"
printf 'text error line\nbin\000ary error\nmore x text\n' >"$dir/binary.dat"
{
  printf 'error first\n'
  head -c 70000 /dev/zero
  printf 'x error after NULs\r\n\000\000line error\000'
  head -c 20000 /dev/zero
  printf 'last x'
} >"$dir/nuls.dat"
{
  printf 'a short error line\n'
  head -c 200000 /dev/zero | tr '\000' x
  printf ' error at the end of a long line\n'
  head -c 70000 /dev/zero | tr '\000' a
  printf '\nwarn last line without LF'
} >"$dir/long.txt"
