#!/bin/sh
# agree.sh RXGREP GREP WORKDIR MODE FILE...
# Runs rxgrep and GNU grep -P with the same arguments over the same input
# for every row of the tables below; a row fails when the standard output,
# the exit status or the standard error (with "rxgrep:" read as "grep:")
# differ, byte for byte.  MODE "files" names the FILEs on the command line,
# "stdin" feeds the one FILE on standard input, "tree" searches a directory
# tree made here (the FILEs are not used).  Both run in the C locale, where
# grep -P reads bytes, or in the locale AGREE_LOCALE names (a UTF-8 one,
# with LOCPATH where the locale fixture built it), where both read
# characters.
set -u
rxgrep=$1 grep=$2 work=$3.$$ mode=$4
shift 4
LC_ALL=${AGREE_LOCALE:-C}
export LC_ALL
# Under the sanitizer build the environment preloads AddressSanitizer for
# the library that regina loads; grep and the tools here run without it.
preload=${LD_PRELOAD:-}
unset LD_PRELOAD
unset GREP_COLORS GREP_COLOR
# rxgrep reads lines holding invalid UTF-8 as grep 3.8 does (Debian 12):
# their valid runs are searched, the lines left out of the output.  grep
# 3.10 and later (Debian 13's 3.11) match them with PCRE2's invalid-UTF
# mode instead, and even count one for ^$ where no line is empty; there a
# failing row over the file with such bytes (latin1.txt) in a UTF-8 locale
# is reported and passed over (docs/rxgrep.md).
grep_version=$("$grep" --version | sed -n '1s/.* \([0-9][0-9]*\.[0-9][0-9]*\).*/\1/p')
invalid_utf8_as_3_8=1
case $grep_version in
  3.[0-9]) ;;
  [0-9]*.[0-9]*) invalid_utf8_as_3_8=0 ;;
esac
rm -rf "$work"
mkdir -p "$work/in" || exit 2
names=""
for f in "$@"; do
  name=${f##*/}
  cp "$f" "$work/in/$name" || exit 2
  names="$names $name"
done
names=${names# }
if [ "$mode" = tree ]; then
  # Files to find and files to pass over: links (followed by -R only),
  # a hidden directory, names for --include, --exclude and --exclude-dir.
  cd "$work/in" || exit 2
  mkdir -p tree/sub/deep tree/.hidden tree/skip tree/sub/skip
  printf 'error in a.c\nfine\n' >tree/a.c
  printf 'no match here\n#define ERROR_MAX 3\n' >tree/b.h
  printf 'error: sub\n' >tree/sub/c.c
  printf 'deep error\r\nwith CR\r\n' >tree/sub/deep/d.txt
  printf 'hidden error\n' >tree/.hidden/e.c
  printf 'skipped error\n' >tree/skip/f.c
  printf 'error below skip\n' >tree/sub/skip/g.c
  printf 'bin\000error\n' >tree/sub/h.bin
  ln -s a.c tree/link.c
  ln -s sub tree/sublink
  cd - >/dev/null || exit 2
  names=tree
fi
rows=0 failures=0

# run TOOL ARG...: runs one side with the input of this MODE; leaves its
# output in out.TOOL, its errors in err.TOOL and its status in status.TOOL.
run() {
  tool=$1
  shift
  if [ "$tool" = rx ] && [ -n "$preload" ]; then set -- env LD_PRELOAD="$preload" "$@"; fi
  # $names is split on purpose: a list of plain file names.
  # shellcheck disable=SC2086
  if [ "$mode" = stdin ]; then
    (cd "$work/in" && "$@" <$names) >"$work/out.$tool" 2>"$work/err.$tool"
  else
    (cd "$work/in" && "$@" $names) >"$work/out.$tool" 2>"$work/err.$tool"
  fi
  echo $? >"$work/status.$tool"
}

compare() {
  rows=$((rows + 1))
  sed 's/^rxgrep:/grep:/' "$work/err.rx" >"$work/err.rx.as-grep"
  # grep names itself as it was called.
  sed "s|^$grep:|grep:|" "$work/err.gnu" >"$work/err.gnu.as-grep"
  if cmp -s "$work/out.rx" "$work/out.gnu" && cmp -s "$work/status.rx" "$work/status.gnu" &&
     cmp -s "$work/err.rx.as-grep" "$work/err.gnu.as-grep"; then
    return
  fi
  case "$invalid_utf8_as_3_8 $LC_ALL $names" in
    "0 "*UTF-8*latin1.txt*)
      echo "passed over (grep $grep_version reads invalid UTF-8 as grep 3.8 did not): $*"
      return ;;
  esac
  failures=$((failures + 1))
  echo "FAIL ($LC_ALL $mode $names): $*"
  echo "   status rxgrep $(cat "$work/status.rx"), grep $(cat "$work/status.gnu")"
  diff "$work/err.gnu.as-grep" "$work/err.rx.as-grep" | sed 's/^/   stderr /'
  diff -u "$work/out.gnu" "$work/out.rx" | head -20 | cat -A | cut -c1-200 | sed 's/^/   /'
}

# row OPTIONS PATTERN: the same words to both.  OPTIONS are split at blanks.
row() {
  # shellcheck disable=SC2086
  run rx "$rxgrep" $1 -e "$2"
  # shellcheck disable=SC2086
  run gnu "$grep" -P $1 -e "$2"
  compare "$1 -e $2"
}

# row_word ARGUMENT PATTERN: ARGUMENT as one word, blanks and all.
row_word() {
  run rx "$rxgrep" "$1" -e "$2"
  run gnu "$grep" -P "$1" -e "$2"
  compare "'$1' -e $2"
}

# row_colours GREP_COLORS OPTIONS PATTERN: colour with these settings.
row_colours() {
  GREP_COLORS=$1
  export GREP_COLORS
  row "--color=always $2" "$3"
  unset GREP_COLORS
}

# row_several OPTIONS P1 P2: rxgrep takes two patterns, grep -P only one,
# so it gets their alternation; lines, -o and colour must agree.
row_several() {
  # shellcheck disable=SC2086
  run rx "$rxgrep" $1 -e "$2" -e "$3"
  # shellcheck disable=SC2086
  run gnu "$grep" -P $1 -e "(?:$2)|(?:$3)"
  compare "$1 -e $2 -e $3"
}

# row_fixed_file OPTIONS STRINGS: -F -f with the strings (words split at
# blanks, one per line) against grep -F -f.
row_fixed_file() {
  set -f
  printf '%s\n' $2 >"$work/strings"
  set +f
  # shellcheck disable=SC2086
  run rx "$rxgrep" -F $1 -f "$work/strings"
  # shellcheck disable=SC2086
  run gnu "$grep" -F $1 -f "$work/strings"
  compare "-F $1 -f with $2"
}

# row_fixed_file_no_sort OPTIONS STRINGS: the same with a sort that fails,
# as where rxgrep cannot run sort: its strings then go as a flat list.
row_fixed_file_no_sort() {
  mkdir -p "$work/no-sort"
  printf '#!/bin/sh\nexit 1\n' >"$work/no-sort/sort"
  chmod +x "$work/no-sort/sort"
  set -f
  printf '%s\n' $2 >"$work/strings"
  set +f
  # shellcheck disable=SC2086
  run rx env PATH="$work/no-sort:$PATH" "$rxgrep" -F $1 -f "$work/strings"
  # shellcheck disable=SC2086
  run gnu "$grep" -F $1 -f "$work/strings"
  compare "-F $1 -f with $2, no sort"
}

# row_fixed OPTIONS STRING: -F against grep -F (grep refuses -F with -P).
row_fixed() {
  # shellcheck disable=SC2086
  run rx "$rxgrep" -F $1 -e "$2"
  # shellcheck disable=SC2086
  run gnu "$grep" -F $1 -e "$2"
  compare "-F $1 -e $2"
}

if [ "$mode" = tree ]; then
  # options                                              pattern
  row '-r'                                               'error'
  row '-R'                                               'error'
  row '-r -n -i'                                         'ERROR'
  row '-r -c'                                            'error'
  row '-r -l'                                            'error'
  row '-r -L'                                            'error'
  row '-r -h'                                            'error'
  row '-r --include=*.c'                                 'error'
  row '-r --include=*.c --include=*.h'                   'error'
  row '-r --exclude=*.c'                                 'error'
  row '-r --exclude=*.c --include=a.c'                   'error'   # the last that matches wins
  row '-r --include=a.c --exclude=*.c'                   'error'
  row '-r --exclude-dir=skip'                            'error'   # at every depth
  row '-r --exclude-dir=sub'                             'error'
  row '-r --exclude-dir=.hidden --exclude-dir=deep'      'error'
  row '-R --exclude-dir=sub'                             'error'   # the link to sub is still followed
  row '-r -a'                                            'bin.error'
  row '-r -I'                                            'error'
  row '-r -d skip'                                       'error'
  row '--directories=recurse'                            'error'
  row ''                                                 'error'   # a directory without -r: a message, status 2
  row '-d skip'                                          'error'
  row '-r -o -b --color=always'                          'err\w+'
  echo "$rows rows over the tree, $failures failed"
  [ "$failures" -eq 0 ] || exit 1
  cd / && rm -rf "$work"
  exit 0
fi

# options                    pattern
row ''                       'error'
row '-i'                     'error'
row '--ignore-case --no-ignore-case' 'error'
row ''                       '(?i)error'
row ''                       'ÉTÉ'                     # bytes above 127: only ASCII letters fold
row '-i'                     'été'
row ''                       'zzzz'                    # nothing matches: status 1
row ''                       ''
row ''                       '^'
row ''                       '$'
row ''                       '^$'
row ''                       '^\s+$'
row ''                       '\t'
row ''                       '\r$'                     # a CR before LF stays part of the line
row ''                       'line$'                   # and $ does not match before it
row ''                       '\r.'
row ''                       'a/b'
row ''                       '/usr/'
row ''                       '[[:digit:]]{4}-\d\d'
row ''                       '(?x) \d+ # digits'
row ''                       '\xc3\xa9'
row ''                       '\xff|\xe9'               # bytes that are no UTF-8
row '-w'                     'is'
row '-w'                     'is|th'                   # the alternation is grouped
row '-w'                     'warn\w*'
row '-w -o'                  'x+|error'
row '-x'                     'x+'
row '-x'                     'x|error.*'
row '-x -w'                  'x+'
row '-c'                     '(?i)error'
row '-c'                     '^$'
row '-c'                     'zzzz'
row '-n'                     '\d{3,}'
row '-b'                     'e'
row '-n -b -H'               'x'
row '-v'                     'e'
row '-v'                     ''                        # no line selected
row '-c -v'                  '^\s*$'
row '-n -v'                  '[a-z]'
row '-H'                     'abc'
row '-h'                     'abc'
row '-H -n -c'               'a'
row '-Z -n'                  'a'
row '-Z -c'                  'a'
row '-Z -l'                  'a'
row '--label=LABEL -H'       'a'
row '-o'                     '\d+'
row '-o'                     '[A-Z][a-z]+'
row '-o -n'                  'x+'
row '-o -b'                  'x+'
row '-o -n -H'               '\w+@\w+\.\w+|\d+\.\d+\.\d+\.\d+'
row '-o'                     '(?U)<.+>'
row '-o'                     '<.+>'
row '-o'                     '\G\w'
row '-o'                     'a\Kb'
row '-o'                     '(?<=a)b|^.'              # later searches see the whole line
row '-o'                     '\b\w'
row '-o'                     '\xe2\x82'                # bytes of a character
row '-o -h'                  'x*'                      # empty matches print nothing
row '-o -h'                  '(?=\d)'
row '-o -c'                  'a'
row '-o -v'                  'a'
row '-o -i'                  'ERROR'
row '-l'                     'error'
row '-l'                     'zzzz'
row '-L'                     'zzzz'
row '-L'                     'e'
row '-l -v'                  'e'
row '-l -c'                  'e'                       # -l wins over -c
row '-l -L'                  'e'                       # the last of -l and -L wins
row '-L -l'                  'e'
row '-q'                     'error'
row '-q'                     'zzzz'
row '-q -v'                  ''
row '-s'                     'error'
row '-m 1'                   'e'
row '-m 3 -n'                'e'
row '-m 2 -c'                'e'
row '-m 0'                   'e'
row '-m 2 -v'                'e'
row '-m 2 -o'                '\w+'
row '-m 1 -A 3 -n'           'error'                   # trailing context after the last, matching or not
row '-A 2'                   'error'
row '-B 2 -n'                'error'
row '-C 1 -n'                'x'
row '-C 2 -b'                'warn'
row '-2 -n'                  '\d{4}'
row '-C 1 -v -n'             'e'
row '-C 1 -c'                'e'
row '-C 1 -o'                'x+'                      # no context lines, but the separators
row '-C 1 -o -v -n -b'       'e'                       # -v: the context lines' matches, with -
row '-B 2 -o -v'             'x'
row '-T -n'                  '^'                       # no tab on an empty line
row '-A 1 --group-separator=::' 'error'
row '-A 1 --no-group-separator' 'error'
row '-B 3 -A 0'              '^$'
row '-C 30 -n'               'quick'
row '-a'                     'line'
row '-z'                     'error'                   # NUL ends a record: a file has one or two
row '-z -c'                  '^'
row '-z -o'                  '\d+'
row '-z'                     'line$'                   # $ only at the end of the record
row '-z'                     '^x'
row '--line-buffered -n'     'e'
row '-U'                     'error'
row_several ''               'error'  '^\s*$'
row_several '-c -i'          'warn'   'x'
row_several '-v -n'          'a'      'e'
row_several '-o'             '\d+'    '[A-Z]\w*'
row_several '-o -b'          'x+'     'err'
row_several '-w'             'is'     'the'
row_several '-x'             'x+'     'error.*'
row_several '--color=always' 'error'  'warn\w*'
row_fixed ''                 'a.c'
row_fixed '-i'               'ERROR'
row_fixed '-w'               'is'
row_fixed '-x'               'x'
row_fixed '-o'               '*'
row_fixed '-c'               '\d'
row_fixed '-o -v -C 1 -n -b' 'e'
# several strings, taken as one tree of their common beginnings: a match
# is the leftmost and then the longest
row_fixed_file ''            'err error erro warn x. line'
row_fixed_file '-o'          'err error erro warn x. line'
row_fixed_file '-o -i'       'ERR Error warn'
row_fixed_file '-w -o'       'err error is i'
row_fixed_file '-x -n'       'x error xx'
row_fixed_file '-c -v'       'a e'
row_fixed_file '-o -b'       '$ ^ \ a.c [ ( ) * + ?'         # bytes that PCRE would read
row_fixed_file '-o'          '\xe9 caf\351 bytes'           # not all printable ASCII: a flat list
row_fixed_file '-o -i'       'é ét été'                     # a flat list, the longest string at a place
# former bug: without sort the flat list kept the strings' order, and -o
# took err where grep takes error
row_fixed_file_no_sort '-o'  'err error erro warn x. line'
# colours, byte for byte
row '--color=always'         'error'
row '--color=always -n -H'   'e.r'
row '--color=always -b'      'x+'
row '--color=always -o -b -n' '\w+'
row '--color=always -c -H'   'e'
row '--color=always -l'      'e'
row '--color=always -C 1 -n' 'warn'
row '--color=always -v -A 1' 'e'                       # context lines under -v hold the matches
row '--color=always -i'      'E'
row '--color=always'         'x*'
row '--color=always -Z -n'   'a'
row '--color=always -m 1 -A 2' 'e'
row '--colour=always -w'     'is'
row '--color=never'          'e'
row '--color=auto'           'e'                       # not a terminal
row_colours 'ms=04;32:fn=33:se=35:ln=1:bn=34' '-n -b -H' 'e'
row_colours 'mt=7'                  '-o'             '\d+'
row_colours 'sl=1:cx=2'             '-C 1'           'x'
row_colours 'sl=1:cx=2:rv'          '-v -C 1'        'x'
row_colours 'ne'                    '-n'             'e'
row_colours 'ms=:mc=:fn=:ln=:se='   '-n -H'          'e'
# former bugs
row '-c'                     'that'                    # a plain word was read as a delimited pattern
row '-n'                     'abca'                    # so was this one
row '-l -L'                  'zzzz'
row '-v -o'                  'x'
# the argument of --binary-files or --devices was taken for its word with
# a blank beside it (--binary-files=' text' as binary), where grep refuses
# it (--directories: expect.sh, for its usage lines)
row_word '--binary-files=text '  'error'
row_word '--binary-files= text'  'error'
row_word '--devices=skip '       'error'

echo "$rows rows over $mode $names, $failures failed"
# Kept after a failure for a look; the process number in its name keeps two
# runs in one build tree apart.
[ "$failures" -eq 0 ] || exit 1
cd / && rm -rf "$work"
