#!/bin/sh
# agree.sh RXGREP PCREGREP WORKDIR MODE FILE...
# Runs rxgrep and pcregrep with the same options over the same input for
# every row of the table below; a row fails when the standard output, the
# exit status or the (expected empty) standard error differ.  MODE "files"
# names the FILEs on the command line, "stdin" feeds the one FILE on
# standard input.  Each tool reads copies of the FILEs in a directory of its
# own under WORKDIR.PID, named there without a directory, so the file-name
# prefixes are short and the same for both.
#
# pcregrep's copies end with LF even where the original does not: pcregrep
# writes a selected last line without the LF it lacks (and so glues it to
# the next file's first line), while rxgrep ends every output line.
set -u
rxgrep=$1 pcregrep=$2 work=$3.$$ mode=$4
shift 4
rm -rf "$work"
mkdir -p "$work/rx" "$work/pc" || exit 2
names=""
for f in "$@"; do
  name=${f##*/}
  cp "$f" "$work/rx/$name" || exit 2
  cp "$f" "$work/pc/$name"
  if [ -s "$f" ] && [ "$(tail -c 1 "$f" | od -An -c | tr -d ' ')" != '\n' ]; then
    echo >>"$work/pc/$name"
  fi
  names="$names $name"
done
names=${names# }
# pcregrep refuses lines longer than its buffer; rxgrep has no such limit.
buffer="--buffer-size=1M"
rows=0 failures=0

# run TOOL ARG...: runs one side with the input of this MODE; leaves its
# output in out.TOOL, its errors in err.TOOL and its status in status.TOOL.
run() {
  tool=$1
  shift
  # $names is split on purpose: a list of plain file names.
  # shellcheck disable=SC2086
  if [ "$mode" = stdin ]; then
    (cd "$work/$tool" && "$@" <$names) >"$work/out.$tool" 2>"$work/err.$tool"
  else
    (cd "$work/$tool" && "$@" $names) >"$work/out.$tool" 2>"$work/err.$tool"
  fi
  echo $? >"$work/status.$tool"
}

compare() {
  cd "$work" || exit 2
  rows=$((rows + 1))
  if cmp -s out.rx out.pc && cmp -s status.rx status.pc && [ ! -s err.rx ] && [ ! -s err.pc ]; then
    return
  fi
  failures=$((failures + 1))
  echo "FAIL ($mode $names): $*"
  echo "   status rxgrep $(cat status.rx), pcregrep $(cat status.pc)"
  sed 's/^/   rxgrep stderr: /' err.rx
  sed 's/^/   pcregrep stderr: /' err.pc
  diff -u out.pc out.rx | head -20 | sed 's/^/   /'
}

# row OPTIONS RXGREP-PATTERN PCREGREP-PATTERN [PCREGREP-OPTIONS]
# OPTIONS go to both tools (split at blanks); the patterns say the same in
# each tool's language: flags become inline options for pcregrep, A becomes
# \G (anchored at every start position), 8 becomes pcregrep's -u, which
# also makes it step over whole characters after an empty match.
row() {
  # shellcheck disable=SC2086
  run rx "$rxgrep" $1 "$2"
  # shellcheck disable=SC2086
  run pc "$pcregrep" $buffer ${4:-} $1 -e "$3"
  compare "$1 $2"
}

# row2 OPTIONS RX1 PC1 RX2 PC2: two patterns given with -e; a line is
# selected when either matches.
row2() {
  # shellcheck disable=SC2086
  run rx "$rxgrep" $1 -e "$2" -e "$4"
  # shellcheck disable=SC2086
  run pc "$pcregrep" $buffer $1 -e "$3" -e "$5"
  compare "$1 -e $2 -e $4"
}

# options         rxgrep pattern             pcregrep pattern
row ''            '/error/'                  'error'
row ''            '/error/i'                 '(?i)error'
row '-i'          '/error/'                  'error'
row '-i'          'iabci'                    'abc'            # delimiter i: -i must not become part of the text
row ''            '/ÉTÉ/i'                   '(?i)ÉTÉ'        # bytes above 127, no UTF-8: only ASCII letters fold
row ''            '/zzzz/'                   'zzzz'           # nothing matches: status 1
row ''            '//'                       ''
row ''            '/^/'                      '^'
row ''            '/$/'                      '$'
row ''            '/^$/'                     '^$'
row ''            '/^\s+$/'                  '^\s+$'
row ''            '/\t/'                     '\t'
row ''            '/\r$/'                    '\r$'            # a CR before LF stays part of the line
row ''            '/\r./'                    '\r.'            # and so does a lone CR
row ''            '/a/b/'                    'a/b'            # the last slash closes the pattern
row ''            '#/usr/#'                  '/usr/'
row ''            '/[[:digit:]]{4}-\d\d/'    '[[:digit:]]{4}-\d\d'
row ''            '/ \d+ # digits/x'         '(?x) \d+ # digits'
row ''            '/^e.*r$/m'                '(?m)^e.*r$'
row ''            '/c$/E'                    'c$'
row ''            '/\xc3\xa9/'               '\xc3\xa9'
row ''            '/^.{3}$/8'                '^.{3}$'   -u    # three characters, not three bytes
row '-w'          '/is/'                     'is'
row '-w'          '/warn\w*/'                'warn\w*'
row '-x'          '/x+/'                     'x+'
row '-x'          '/x|error.*/'              'x|error.*'      # -x groups the alternation
row '-c'          '/error/i'                 '(?i)error'
row '-c'          '/^$/'                     '^$'
row '-c'          '/zzzz/'                   'zzzz'
row '-n'          '/\d{3,}/'                 '\d{3,}'
row '-v'          '/e/'                      'e'
row '-v'          '//'                       ''               # no line selected
row '-c -v'       '/^\s*$/'                  '^\s*$'
row '-n -v'       '/[a-z]/'                  '[a-z]'
row '-H'          '/abc/'                    'abc'
row '-h'          '/abc/'                    'abc'
row '-H -n -c'    '/a/'                      'a'
row '-o'          '/\d+/'                    '\d+'
row '-o'          '/[A-Z][a-z]+/'            '[A-Z][a-z]+'
row '-o -n'       '/x+/'                     'x+'
row '-o -n -H'    '/\w+@\w+\.\w+|\d+\.\d+\.\d+\.\d+/' '\w+@\w+\.\w+|\d+\.\d+\.\d+\.\d+'
row '-o'          '/<.+>/U'                  '(?U)<.+>'
row '-o'          '/<.+>/'                   '<.+>'
row '-o'          '/\w/A'                    '\G\w'           # every start position anchored
row '-o'          '/a\Kb/'                   'a\Kb'
row '-o'          '/(?<=a)b|^./'             '(?<=a)b|^.'     # later searches see the whole line
row '-o'          '/\b\w/'                   '\b\w'
row '-o'          '/(?![ -~])../8'           '(?![ -~])..' -u # characters, not bytes
row '-o'          '/\xe2\x82/'               '\xe2\x82'       # without 8, bytes of a character
row '-o -h'       '/x*/'                     'x*'             # empty matches print nothing
row '-o -h'       '/a|/'                     'a|'
row '-o -h'       '/(?=\d)/'                 '(?=\d)'
row '-o -c'       '/a/'                      'a'
row '-o -v'       '/a/'                      'a'
row '-l'          '/error/'                  'error'
row '-l'          '/zzzz/'                   'zzzz'
row '-L'          '/zzzz/'                   'zzzz'
row '-L'          '/e/'                      'e'
row '-l -v'       '/e/'                      'e'
row '-q'          '/error/'                  'error'
row '-q'          '/zzzz/'                   'zzzz'
row '-q -v'       '//'                       ''
row2 ''           '/error/' 'error'          '/^\s*$/' '^\s*$'
row2 '-c -i'      '/warn/' 'warn'            '/x/' 'x'
row2 '-v -n'      '/a/' 'a'                  '/e/' 'e'

echo "$rows rows over $mode $names, $failures failed"
# Kept after a failure for a look; the process number in its name keeps two
# runs in one build tree apart.
[ "$failures" -eq 0 ] || exit 1
cd / && rm -rf "$work"
