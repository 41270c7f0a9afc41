#!/bin/sh
# expect.sh RXGREP REGINA TOOL WORKDIR
# rxgrep's answers where pcregrep cannot be the judge: error messages and
# exit statuses, the package missing, and the cases where rxgrep goes its
# own way (noted in docs/rxgrep.md).  RXGREP is the build-tree wrapper;
# REGINA and TOOL run the script directly where the wrapper's
# REGINA_ADDON_DIR is in the way.
set -u
rxgrep=$1 regina=$2 tool=$3 work=$4.$$
rm -rf "$work"
mkdir -p "$work/dir" "$work/nopackage" || exit 2
cd "$work" || exit 2
printf 'abc\nxyz\naaa b\n' >a.txt
printf 'foo\nabc abc\n' >b.txt
printf 'from the file named stdin\n' >stdin
printf 'blank name\n' >'with blank.txt'
printf 'this is\nwith\nthis\n' >words.txt
printf 'an error\nerr here\n' >comment.txt
printf 'user \303\251t\303\251 debug out\n' >utf8.txt
printf 'one\ntwo' >nolf.txt
printf '\n' >lf.txt
: >empty.txt
printf 'a\000b\nc\n' >nul.bin
printf 'a\000b\n' >nul.expected
# One line of three million bytes, more than any block the tool reads.
head -c 3000000 /dev/zero | tr '\000' a >huge.txt
printf 'b\n' >>huge.txt
{ printf '1:'; cat huge.txt; } >huge.expected
rows=0 failures=0
input=/dev/null

fail() {
  failures=$((failures + 1))
  echo "FAIL: $*"
  echo "   status $(cat status), expected $expected_status"
  diff -u expected.out out | sed 's/^/   stdout /'
  diff -u expected.err err | sed 's/^/   stderr /'
}

# expect STATUS STDOUT STDERR ARG...: runs rxgrep with the ARGs and the
# file named by $input on standard input.  STDOUT and STDERR are the
# expected texts without their final newline; empty means nothing at all.
expect() {
  expected_status=$1
  if [ -n "$2" ]; then printf '%s\n' "$2" >expected.out; else : >expected.out; fi
  if [ -n "$3" ]; then printf '%s\n' "$3" >expected.err; else : >expected.err; fi
  shift 3
  rows=$((rows + 1))
  "$rxgrep" "$@" <"$input" >out 2>err
  echo $? >status
  if [ "$(cat status)" != "$expected_status" ] || ! cmp -s expected.out out || ! cmp -s expected.err err; then
    fail "rxgrep $*"
  fi
}

# expect_file STATUS FILE ARG...: the output must be the bytes of FILE.
expect_file() {
  expected_status=$1
  cp "$2" expected.out
  : >expected.err
  shift 2
  rows=$((rows + 1))
  "$rxgrep" "$@" <"$input" >out 2>err
  echo $? >status
  if [ "$(cat status)" != "$expected_status" ] || ! cmp -s expected.out out || ! cmp -s expected.err err; then
    fail "rxgrep $*"
  fi
}

usage='usage: rxgrep [OPTION]... PATTERN [FILE]...
Try '"'rxgrep --help'"' for more information.'

# status  stdout  stderr  arguments
# -- bad patterns: the library's message, or what the form lacks
expect 2 '' "rxgrep: bad pattern '/a(/': missing )"                     '/a(/' a.txt
expect 2 '' "rxgrep: bad pattern '/(?<=a+)b/': lookbehind assertion is not fixed length" '/(?<=a+)b/' a.txt
expect 2 '' "rxgrep: bad pattern '/a/q': a flag is not one of i m s x X A E U 8" '/a/q' a.txt
expect 2 '' "rxgrep: bad pattern '/a/g': unknown option bit(s) set"     '/a/g' a.txt  # g belongs to matching; the library refuses it here
expect 2 '' "rxgrep: bad pattern 'abc': write it as /pattern/flags (no closing delimiter found)" abc a.txt
expect 2 '' "rxgrep: bad pattern '': write it as /pattern/flags (no closing delimiter found)" '' a.txt
expect 2 '' "rxgrep: bad pattern '/a(/': missing )"                     -i -w '/a(/' a.txt  # named as written, not as rewritten
expect 2 '' "rxgrep: bad pattern '/a(/': missing )"                     -e /x/ -e '/a(/' a.txt
# -- files that cannot be read; the others are still searched
expect 2 'a.txt:abc
a.txt:aaa b' 'rxgrep: nosuch.txt: No such file or directory'            /a/ nosuch.txt a.txt
expect 2 '' 'rxgrep: dir: Is a directory'                               /a/ dir
expect 2 '' 'rxgrep: a.txt/x: Not a directory'                          /a/ a.txt/x
expect 2 'a.txt:2' 'rxgrep: nosuch.txt: No such file or directory'      -c /a/ a.txt nosuch.txt
expect 2 '' ''                                                          -s /a/ nosuch.txt
expect 0 '' 'rxgrep: nosuch.txt: No such file or directory'            -q /a/ nosuch.txt a.txt  # POSIX: a selected line wins
expect 1 '' ''                                                          -q /zzz/ a.txt
# -- usage
expect 2 '' "rxgrep: no pattern given
$usage"
expect 2 '' "rxgrep: unknown option -z
$usage"                                                                 -z /a/ a.txt
expect 2 '' "rxgrep: unknown option --frobnicate
$usage"                                                                 --frobnicate /a/ a.txt
expect 2 '' "rxgrep: option -e needs a pattern
$usage"                                                                 -e
expect 2 '' "rxgrep: option --count takes no value
$usage"                                                                 --count=3 /a/ a.txt
expect 0 'rxgrep (TOLMABIN package 1.0.2, PCRE 8.39 2016-06-14)' ''     --version
# -- where rxgrep and pcregrep part
expect 0 '2:x' ''                                                       -n -o '/x*/' a.txt  # no "1:" for an empty match
# After the empty match before each e-acute, pcregrep 8.39 steps one byte into
# the character and loses the u of "debug"; matches follow as Perl's /g finds them.
expect 0 'u
u
u' ''                                                                   -o '/x*|u/8' utf8.txt
expect 0 'u
u
u' ''                                                                   -o '/(*UTF8)x*|u/' utf8.txt
expect 0 'a
c
a
c' ''                                                                   -o -e /c/ -e /a/ b.txt  # the leftmost match of all patterns
expect 0 'this is' ''                                                   -w '/is|th/' words.txt  # -w groups the alternation
expect 0 'err here' ''                                                  -w '/err # a comment/x' comment.txt
expect 0 'err here' ''                                                  -x '/err.* # a comment/x' comment.txt
expect 0 'a.txt
b.txt' ''                                                               -l -c /a/ a.txt b.txt  # -l wins over -c
expect 0 'two' ''                                                       /two/ nolf.txt  # the missing LF is supplied
# -- lines and names
expect 0 '2' ''                                                         -c /^/ nolf.txt
expect 0 '1' ''                                                         -c '/^$/' lf.txt
expect 1 '0' ''                                                         -c '//' empty.txt
expect 0 '1' ''                                                         -c '/a{1000}b$/' huge.txt
expect_file 0 huge.expected                                             -n '/^a+b$/' huge.txt
expect_file 0 nul.expected                                              '/a.b/' nul.bin  # a NUL byte is text
expect 0 'from the file named stdin' ''                                 /from/ stdin  # a file, not standard input
expect 0 'with blank.txt:blank name' ''                                 -H /blank/ 'with blank.txt'
expect 0 'a.txt:1' ''                                                   -Hic /ABC/ a.txt
expect 0 'aaa b' ''                                                     -- -a\ - a.txt  # the delimiter is -
expect 0 'aaa b' ''                                                     -e '-a -' a.txt
expect 0 'aaa b' ''                                                     '--regexp=-a -' a.txt
expect 0 'aaa b' ''                                                     '-e-a -' a.txt
input=b.txt
expect 0 '(standard input):abc abc
a.txt:abc' ''                                                           /abc/ - a.txt
expect 0 'abc abc' ''                                                   /abc/
input=/dev/null

# The package cannot be found: a module name that no library has, and a
# libTOLMABIN.so that is some other library.  Regina falls back to its addon
# directory, where an installed copy may live, so the first case renames the
# module in a copy of the script.
rows=$((rows + 1))
sed "s/'TOLMABIN'/'NOSUCHMODULE'/" "$tool" >renamed.rexx
"$regina" -a ./renamed.rexx /a/ a.txt >out 2>err
echo $? >status
expected_status=2
: >expected.out
echo "rxgrep: cannot load the TOLMABIN package: no libTOLMABIN.so in REGINA_ADDON_DIR or Regina's addon directory" >expected.err
if [ "$(cat status)" != 2 ] || ! cmp -s expected.out out || ! cmp -s expected.err err; then
  fail 'rxgrep with the module renamed'
fi
rows=$((rows + 1))
ln -s "$(ldd "$(command -v "$regina")" | sed -n 's/.*libc\.so\.[0-9]* => \([^ ]*\).*/\1/p')" nopackage/libTOLMABIN.so
REGINA_ADDON_DIR=$work/nopackage "$regina" -a "$tool" /a/ a.txt >out 2>err
echo $? >status
echo "rxgrep: cannot load the TOLMABIN package: libTOLMABIN.so has no PCRELoad" >expected.err
if [ "$(cat status)" != 2 ] || ! cmp -s expected.out out || ! cmp -s expected.err err; then
  fail 'rxgrep with libc as libTOLMABIN.so'
fi

# A file without read permission; root reads everything, so as root the
# check runs as nobody when that user can reach the build tree.
printf 'secret\n' >locked.txt
chmod 000 locked.txt
as_user=""
if [ "$(id -u)" -eq 0 ]; then
  chmod 755 "$work"
  as_user="setpriv --reuid=nobody --regid=nogroup --clear-groups"
  # shellcheck disable=SC2086
  if ! $as_user "$rxgrep" -q /abc/ "$work/a.txt" 2>/dev/null; then as_user=skip; fi
fi
if [ "$as_user" = skip ]; then
  echo "note: the unreadable-file row is skipped: nobody cannot run $rxgrep"
else
  rows=$((rows + 1))
  expected_status=2
  # shellcheck disable=SC2086
  $as_user "$rxgrep" /s/ "$work/locked.txt" >out 2>err
  echo $? >status
  echo "rxgrep: $work/locked.txt: Permission denied" >expected.err
  if [ "$(cat status)" != 2 ] || ! cmp -s expected.out out || ! cmp -s expected.err err; then
    fail 'rxgrep on a file without read permission'
  fi
fi

echo "$rows rows, $failures failed"
# Kept after a failure for a look; the process number in its name keeps two
# runs in one build tree apart.
[ "$failures" -eq 0 ] || exit 1
cd / && rm -rf "$work"
