#!/bin/sh
# binaries.sh RXGREP GREP WORKDIR LOCALES
# rxgrep -r against GNU grep -P over a tree of what a user's disk holds
# besides text: gzip files, an ELF program, a compiled Python module,
# Latin-1 text, lines with every kind of invalid UTF-8.  The tree is made
# here, the same bytes every run (gzip -n, a small C program built with the
# C compiler the build needs; the .pyc is written by printf, as python3 is
# no test dependency).  Every row runs in C.UTF-8, in the en_US.UTF-8 that
# tests/make-locale.sh built in LOCALES, and in C; a row fails when the
# standard output, the standard error (rxgrep's name read as grep's) or
# the status differ, byte for byte.  No byte sequence may end a search.
set -u
rxgrep=$1 grep=$2 work=$3.$$ locales=$4
LOCPATH=$locales
export LOCPATH
unset LANG LC_CTYPE LC_MESSAGES GREP_COLORS GREP_COLOR
preload=${LD_PRELOAD:-}
unset LD_PRELOAD
rows=0 failures=0
rm -rf "$work"
mkdir -p "$work/in/tree/gz" "$work/in/tree/bin" "$work/in/tree/py/__pycache__" "$work/in/tree/text" || exit 2
cd "$work/in/tree" || exit 2

# gzip: a changelog as Debian ships them, small ones as in /usr/share/doc.
printf 'pkg (1.0-1) unstable; urgency=low\n\n  * Fix an error in the parser.\n  * ERROR messages are clearer.\n\n -- A Person <a@b.c>  Mon, 01 Jan 2024 00:00:00 +0000\n' >changelog
gzip -n -9 -c changelog >gz/changelog.Debian.gz
printf 'x\n' | gzip -n -c >gz/tiny.gz
seq 1 3000 | sed 's/$/ error line/' | gzip -n -c >gz/many.gz
rm changelog

# An ELF program with strings a grep finds.
cat >prog.c <<'SRC'
#include <stdio.h>
static const char message[] = "error: no input\nwarning: Error \303\244 here";
int main(int argc, char **argv) { (void)argv; if (argc > 5) puts(message); return 0; }
SRC
cc=${CC:-cc}
command -v "$cc" >/dev/null 2>&1 || cc=gcc
"$cc" -O1 -o bin/prog prog.c || exit 2
rm prog.c

# A compiled module of Python 3.11: magic, flags, a source date and size,
# then a marshalled code object with its strings.
printf '\247\r\r\n\000\000\000\000\000\000\000\000\020\000\000\000' >py/__pycache__/mod.cpython-311.pyc
printf '\343\000\000\000\000\000\000\000\000\000\000\000\000\003\000\000\000\363\024\000\000\000\227\000' >>py/__pycache__/mod.cpython-311.pyc
printf '\332\005error\332\017raise_an_Error\251\001\116\051\002\332\003\303\244\303\266\372\010mod.py\n' >>py/__pycache__/mod.cpython-311.pyc
printf 'def raise_an_Error():\n    raise ValueError("error")\n' >py/mod.py

# Latin-1 text, and text with each kind of invalid UTF-8 on lines of its
# own, at a line's start and end, and a last line without its LF.
printf 'Fehler: ung\374ltige Eingabe\nerror: caf\351 ferm\351\nplain error line\n\351t\351 error\nno match\n' >text/latin1.txt
printf 'error \303\244 fine\n\303\211RROR upper\nx\n' >text/utf8.txt
{
  printf 'a\342\202b error\n'          # truncated
  printf 'a\300\257b error\n'          # overlong
  printf 'a\355\240\200b error\n'      # surrogate
  printf 'a\364\220\200\200b error\n'  # above U+10FFFF
  printf 'a\365\200\200\200b error\n'  # F5
  printf 'a\376b\377 error\n'          # FE FF
  printf '\377error at the start\n'
  printf '\342\202error after a truncated start\n'
  printf 'error at the end\377\n'
  printf 'Wort\377Wort W\377\n'
  printf 'valid \360\237\230\200 error\n'
  printf '\r\nerror\r\n'
  printf 'last error\342\202'
} >text/invalid.txt
printf 'a\000error\000\377b\n' >text/nul.txt
# Files the package reads in several calls and blocks of 1 MiB: more
# lines selected than one call gives, one in 50 with a Latin-1 byte, some
# lines across the edge of the first block; and one whose NUL comes after
# the first call's block, amid empty lines, so that where grep and rxgrep
# call the file binary (each in blocks of its own size) no line of their
# blocks is selected or printed by -o.
e9=$(printf '\351')
seq 1 30000 | sed "s/\$/ error line with text to make it long enough/; 7~50s/long/l${e9}ng/" >text/many.txt
{
  seq 1 30000 | sed 's/$/ error line with text to make it long enough/'
  head -c 200000 /dev/zero | tr '\000' '\n'
  printf '\000\n'
  head -c 200000 /dev/zero | tr '\000' '\n'
  seq 1 100 | sed 's/$/ error after the NUL/'
} >text/late_nul.txt

# run TOOL ARG...: out.TOOL, err.TOOL, status.TOOL, in the tree's parent.
run() {
  tool=$1
  shift
  if [ "$tool" = rx ] && [ -n "$preload" ]; then set -- env LD_PRELOAD="$preload" "$@"; fi
  (cd "$work/in" && timeout -s KILL 60 "$@") >"$work/out.$tool" 2>"$work/err.$tool"
  echo $? >"$work/status.$tool"
}

# judge WHAT: compares the last runs of rxgrep and grep (output, status,
# messages with the program's name taken out) and reports WHAT on a
# difference.
judge() {
  sed 's/^rxgrep:/grep:/' "$work/err.rx" >"$work/err.rx.as-grep"
  sed "s|^$grep:|grep:|" "$work/err.gnu" >"$work/err.gnu.as-grep"
  if cmp -s "$work/out.rx" "$work/out.gnu" && cmp -s "$work/status.rx" "$work/status.gnu" &&
     cmp -s "$work/err.rx.as-grep" "$work/err.gnu.as-grep"; then
    return
  fi
  failures=$((failures + 1))
  echo "FAIL ($LC_ALL): $1"
  echo "   status rxgrep $(cat "$work/status.rx"), grep $(cat "$work/status.gnu")"
  diff "$work/err.gnu.as-grep" "$work/err.rx.as-grep" | head -10 | sed 's/^/   stderr /'
  diff -u "$work/out.gnu" "$work/out.rx" | head -20 | cat -A | cut -c1-200 | sed 's/^/   /'
}

# row OPTIONS PATTERN: the same words to both, over the tree.
row() {
  rows=$((rows + 1))
  # shellcheck disable=SC2086
  run rx "$rxgrep" $1 -e "$2" tree
  # shellcheck disable=SC2086
  run gnu "$grep" -P $1 -e "$2" tree
  judge "$1 -e $2"
}

# row_stdin OPTIONS PATTERN FILE: the same with FILE of the tree as
# standard input.
row_stdin() {
  rows=$((rows + 1))
  # shellcheck disable=SC2086
  run rx sh -c '"$@" <"$0"' "tree/$3" "$rxgrep" $1 -e "$2"
  # shellcheck disable=SC2086
  run gnu sh -c '"$@" <"$0"' "tree/$3" "$grep" -P $1 -e "$2"
  judge "$1 -e $2 < $3"
}

# grep 3.10 and later (Debian 13's 3.11) count a line for ^$ in a file
# with no empty line ("caf\351"), where grep 3.8 and rxgrep count none
# (docs/rxgrep.md, differences): in a UTF-8 locale that row is held to a
# grep before 3.10 alone.
case $("$grep" --version | sed -n '1s/.* //p') in
  [0-2].*|3.[0-9]) grep_reads_invalid_lines_as_3_8=1 ;;
  *) grep_reads_invalid_lines_as_3_8=0 ;;
esac

for LC_ALL in C.UTF-8 en_US.UTF-8 C; do
  export LC_ALL
  # options            pattern
  row '-r -c -i'         'error'
  row '-r -l'            'error'
  row '-r -L'            'error'
  row '-r -n'            'error'
  row '-r -n -i'         'ERROR'
  row '-r -o -i -b'      'err[a-z]*'
  row '-r -o'            '[^x]+'
  row '-r -o -b'         '\w+'
  row '-r -c'            '^'
  if [ "$LC_ALL" = C ] || [ "$grep_reads_invalid_lines_as_3_8" = 1 ]; then row '-r -c' '^$'; fi
  row '-r -c'            '^e'
  row '-r -c'            'r$'
  row '-r -c -w'         'Wort'
  row '-r -n'            '\bW\b'
  row '-r -c -x'         'error'
  row '-r -c -v'         'error'
  row '-r -n -a'         'error'
  row '-r -n -I'         'error'
  row '-r -h -n'         '(?<=a)b|(?<!a)b'
  row '-r -c'            'a.b'
  row '-r -c -i'         'ä|ö|\xE4'
  row '-r -o -a'         '.error.'
  row '-r -q'            'zzz'
  row '-r -m 1 -c'       'error'
  row '-r'               'error'
  row '-r -h -m 25000 -n' 'error'
  row_stdin '-n'         'error'  text/many.txt
  row_stdin '-c -i'      'l.ng'   text/many.txt
  row_stdin '-n'         'error'  text/late_nul.txt
  row_stdin '-c'         'error'  text/late_nul.txt
done
echo "$rows rows, $failures failed"
[ "$failures" -eq 0 ] || exit 1
cd / && rm -rf "$work"
exit 0
