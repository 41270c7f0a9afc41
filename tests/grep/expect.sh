#!/bin/sh
# expect.sh RXGREP REGINA TOOL WORKDIR
# rxgrep's answers where GNU grep cannot be the judge: its own messages
# and options, the package missing, library errors on a line, and the
# cases where rxgrep goes its own way (the differences in docs/rxgrep.md).  RXGREP is the build-tree wrapper;
# REGINA and TOOL run the script directly where the wrapper's
# REGINA_ADDON_DIR is in the way.
set -u
rxgrep=$1 regina=$2 tool=$3 work=$4.$$
# The answers below are those of the C locale, whatever the caller's.
LC_ALL=C
export LC_ALL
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

# expect_full STATUS STDERR ARG...: rxgrep writing to /dev/full.
expect_full() {
  expected_status=$1
  : >expected.out
  : >out
  if [ -n "$2" ]; then printf '%s\n' "$2" >expected.err; else : >expected.err; fi
  shift 2
  rows=$((rows + 1))
  "$rxgrep" "$@" <"$input" >/dev/full 2>err
  echo $? >status
  if [ "$(cat status)" != "$expected_status" ] || ! cmp -s expected.err err; then
    fail "rxgrep $* >/dev/full"
  fi
}

# The library's own words differ by backend: PCRE 8.39 and PCRE2.
cat >versions.rexx <<'EOF'
call RxFuncAdd 'PCRELoad', 'TOLMABIN', 'PCRELoad'
call PCRELoad
say PCRERxVersion() PCREVersion()
EOF
versions=$("$regina" ./versions.rexx)
package_version=${versions%% *}
pcre_version=${versions#* }
case $pcre_version in
  8.*) missing_paren='missing )' ;;
  *) missing_paren='missing closing parenthesis' ;;
esac
usage="Usage: rxgrep [OPTION]... PATTERNS [FILE]...
Try 'rxgrep --help' for more information."
printf 'ab\n' >ab.txt
printf 'aaa\n' >aaa.txt
printf 'xab\n' >xab.txt
printf 'caf\351\nok\n' >latin1.txt
printf 'first a line\n%s\nlast a line\n' "$(head -c 40 /dev/zero | tr '\000' a)b" >limit.txt
printf 'a\r\nb\n' >crlf-pattern.txt
printf 'a\n' >pattern-a.txt
# A NUL far behind the first block: the lines before it are text.
{ printf 'a line before\n'; head -c 100000 /dev/zero | tr '\000' x; printf '\na\000b\na line after\n'; } >late-nul.bin

# status  stdout  stderr  arguments
# -- bad patterns: the library's message as grep -P gives its own
expect 2 '' "rxgrep: $missing_paren"                                        'a(' a.txt
expect 2 '' 'rxgrep: numbers out of order in {} quantifier'           'a{2,1}' a.txt  # the same words in PCRE 8.39 and PCRE2
expect 2 '' "rxgrep: $missing_paren"                                        -w 'a(' a.txt  # about the pattern as written
expect 2 '' "rxgrep: $missing_paren"                                        -e x -e 'a(' a.txt
# -- --delimited: the package's /pattern/flags form
expect 0 'abc
aaa b' ''                                                              --delimited '/A/i' a.txt
expect 0 'aaa b' ''                                                    --delimited -x '/a+ b/' a.txt
expect 0 'abc' ''                                                      --delimited '#^ab#' a.txt
expect 2 '' "rxgrep: bad pattern '/a(/': $missing_paren"                    --delimited '/a(/' a.txt
expect 2 '' "rxgrep: bad pattern '/a/q': a flag is not one of i m s x X A E U 8" --delimited '/a/q' a.txt
expect 2 '' "rxgrep: bad pattern 'abc': write it as /pattern/flags (no closing delimiter found)" --delimited abc a.txt
expect 1 '' ''                                                         abca a.txt  # a plain pattern, not the delimited bc
# -- files that cannot be read; the others are still searched
expect 2 'a.txt:abc
a.txt:aaa b' 'rxgrep: nosuch.txt: No such file or directory'           a nosuch.txt a.txt
expect 2 '' 'rxgrep: dir: Is a directory'                              a dir
expect 2 '' 'rxgrep: a.txt/x: Not a directory'                         a a.txt/x
expect 2 '' ''                                                         -s a nosuch.txt
expect 0 '' 'rxgrep: nosuch.txt: No such file or directory'           -q a nosuch.txt a.txt  # a selected line wins
expect 1 '' ''                                                         -q zzz a.txt
# -- usage, in getopt's words
expect 2 '' "$usage"
expect 2 '' "rxgrep: invalid option -- 'j'
$usage"                                                                -j a a.txt
expect 2 '' "rxgrep: unrecognized option '--frobnicate'
$usage"                                                                --frobnicate a a.txt
expect 2 '' "rxgrep: option requires an argument -- 'e'
$usage"                                                                -e
expect 2 '' "rxgrep: option '--regexp' requires an argument
$usage"                                                                --regexp
expect 2 '' "rxgrep: option '--count' doesn't allow an argument
$usage"                                                                --count=3 a a.txt
expect 2 '' "rxgrep: option '--co' is ambiguous; possibilities: '--count' '--context' '--color' '--colour'
$usage"                                                                --co a a.txt
expect 2 '' "rxgrep: invalid argument 'sometimes' for '--color'
Valid arguments are:
  - 'always'
  - 'yes'
  - 'force'
  - 'never'
  - 'no'
  - 'none'
  - 'auto'
  - 'tty'
  - 'if-tty'
$usage"                                                                --color=sometimes a a.txt
expect 2 '' 'rxgrep: x: invalid context length argument'               -A x a a.txt
expect 2 '' 'rxgrep: invalid max count'                                -m x a a.txt
expect 2 '' 'rxgrep: unknown binary-files type'                        --binary-files=maybe a a.txt
# former bug: a word with a blank beside it was taken for the word, and
# --directories='read ' then read directories as -r does
expect 1 '' "rxgrep: invalid argument 'read ' for '--directories'
Valid arguments are:
  - 'read'
  - 'recurse'
  - 'skip'
$usage"                                                                '--directories=read ' a a.txt
expect 2 '' 'rxgrep: only PCRE patterns are supported (-P, the default; -F for strings)' -E a a.txt
expect 2 '' 'rxgrep: nosuch.txt: No such file or directory'            -f nosuch.txt a.txt
expect 0 "rxgrep (TOLMABIN package $package_version, PCRE $pcre_version)" '' --version
expect 0 '1:abc
3:aaa b' ''                                                            --line-n --col=never a a.txt  # abbreviations
expect 0 '1:abc' ''                                                    a a.txt -n -m1  # options after the operands
expect 0 'aaa b' ''                                                    -- '-?a b' a.txt
expect 0 'aaa b' ''                                                    -e '-?a b' a.txt
expect 0 'aaa b' ''                                                    '--regexp=-?a b' a.txt
expect 0 'aaa b' ''                                                    '-e-?a b' a.txt
expect 0 'abc
aaa b' ''                                                              -f pattern-a.txt a.txt
expect 0 'abc' ''                                                      -e 'zzz
bc' a.txt  # a newline parts two patterns
# -- library errors on a line: the lines before it, a message, status 2
expect 2 'first a line' "rxgrep: limit.txt: exceeded PCRE's backtracking limit" '(a+)+$|first' limit.txt
expect 2 '' 'rxgrep: latin1.txt: line 1 is not valid UTF-8'            '(*UTF8)ok' latin1.txt
expect 2 '' 'rxgrep: latin1.txt: line 1 is not valid UTF-8'            --delimited '/ok/8' latin1.txt
# -- where rxgrep and grep part (docs/rxgrep.md, differences)
expect 0 'ab' ''                                                       -o '|ab' ab.txt  # grep: nothing
expect 0 'ab' ''                                                       -o -e '|ab' -e zz ab.txt  # the same with a second pattern
expect 0 'a
a
a' ''                                                                  -o 'a*?' aaa.txt
expect 0 'a
a
a' ''                                                                  -o -e 'a*?' -e zz aaa.txt
expect 0 'x
ab' ''                                                                 -o 'x*|ab' xab.txt  # grep: x
expect 0 'a
c
a
c' ''                                                                  -o -e c -e a b.txt  # the leftmost match of all patterns
expect 0 'abc
abc' ''                                                                -o -e ab -e abc b.txt  # the longest of those that begin there
expect 0 'abc
abc' ''                                                                -o -e abc -e ab b.txt
expect 0 'a line before' 'rxgrep: late-nul.bin: binary file matches' a late-nul.bin  # text until the block with the NUL
# -- write errors: grep 3.8 loses that of a count or a name under
# --line-buffered (its status 0 or 1); rxgrep reports every one
expect_full 2 'rxgrep: write error: No space left on device'          --line-buffered -c a a.txt
expect_full 2 'rxgrep: write error: No space left on device'          --line-buffered -l a a.txt
expect_full 2 'rxgrep: write error: No space left on device'          --line-buffered -L zzz a.txt
expect_full 0 ''                                                       --line-buffered -q a a.txt  # -q writes nothing
# -- lines and names
expect 0 'two' ''                                                      two nolf.txt  # the missing LF is supplied
expect 0 '2' ''                                                        -c '^' nolf.txt
expect 0 '1' ''                                                        -c '^$' lf.txt
expect 1 '0' ''                                                        -c '' empty.txt
expect 0 '1' ''                                                        -c 'a{1000}b$' huge.txt
expect_file 0 huge.expected                                            -n '^a+b$' huge.txt
expect_file 0 nul.expected                                             -a 'a.b' nul.bin  # -a: a NUL byte is text
expect 0 'from the file named stdin' ''                                from stdin  # a file, not standard input
expect 0 'with blank.txt:blank name' ''                                -H blank 'with blank.txt'
expect 0 'a.txt:1' ''                                                  -Hic ABC a.txt
input=b.txt
expect 0 '(standard input):abc abc
a.txt:abc' ''                                                          abc - a.txt
expect 0 'abc abc' ''                                                  abc
expect 0 'b.txt:abc abc' ''                                            -H --label=b.txt abc
input=/dev/null

# The package cannot be found: a module name that no library has, and a
# libTOLMABIN.so that is some other library.  Regina falls back to its addon
# directory, where an installed copy may live, so the first case renames the
# module in a copy of the script.
rows=$((rows + 1))
sed "s/'TOLMABIN'/'NOSUCHMODULE'/" "$tool" >renamed.rexx
"$regina" -a ./renamed.rexx a a.txt >out 2>err
echo $? >status
expected_status=2
: >expected.out
echo "rxgrep: cannot load the TOLMABIN package: no libTOLMABIN.so in REGINA_ADDON_DIR or Regina's addon directory" >expected.err
if [ "$(cat status)" != 2 ] || ! cmp -s expected.out out || ! cmp -s expected.err err; then
  fail 'rxgrep with the module renamed'
fi
rows=$((rows + 1))
ln -s "$(ldd "$(command -v "$regina")" | sed -n 's/.*libc\.so\.[0-9]* => \([^ ]*\).*/\1/p')" nopackage/libTOLMABIN.so
REGINA_ADDON_DIR=$work/nopackage "$regina" -a "$tool" a a.txt >out 2>err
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
  if ! $as_user "$rxgrep" -q abc "$work/a.txt" 2>/dev/null; then as_user=skip; fi
fi
if [ "$as_user" = skip ]; then
  echo "note: the unreadable-file row is skipped: nobody cannot run $rxgrep"
else
  rows=$((rows + 1))
  expected_status=2
  # shellcheck disable=SC2086
  $as_user "$rxgrep" s "$work/locked.txt" >out 2>err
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
