#!/bin/sh
# faults.sh RXGREP GREP WORKDIR LOCALES
# rxgrep against GNU grep -P where things go wrong and outside the C
# locale: real faults (a full device, a closed standard output, a FIFO
# without a writer, a directory, an unreadable file, a file that is its own
# output, names too long), the environment (GREP_COLOR, GREP_COLORS) and
# the locale.  Every row runs under LC_ALL=C and again under the
# en_US.UTF-8 that tests/make-locale.sh built in LOCALES (LOCPATH); a row
# fails when the standard output, the standard error (with rxgrep's name
# read as grep's) or the exit status differ, byte for byte.  Runs as root
# read everything: the rows of an unreadable directory run as the user
# nobody through setpriv, and are skipped with a message without it.
set -u
rxgrep=$1 grep=$2 work=$3.$$ locales=$4
LOCPATH=$locales
export LOCPATH
unset LANG LC_CTYPE LC_MESSAGES GREP_COLORS GREP_COLOR
# Under the sanitizer build the environment preloads AddressSanitizer for
# the library that regina loads; grep and the tools here run without it.
preload=${LD_PRELOAD:-}
unset LD_PRELOAD
rows=0 failures=0

# The inputs, made afresh for every run: a run may write into them.
make_inputs() {
  rm -rf "$work/in"
  mkdir -p "$work/in" && cd "$work/in" || exit 2
  printf 'x\nab\nno 0 here\n' >a.txt
  printf 'a\nb\nc\na\nb\na\n' >ctx.txt
  printf 'a0\nb\n' >self.txt
  printf 'line 1 one\nline 2 two\nline 3 one\nline 4 one\nline 5 two\n' >walk.txt
  printf '\303\251\n\303\211t\303\251 x\nabc\n' >utf8.txt
  printf 'ok\nab\377cd\nzz\na\351b\n' >invalid.txt
  printf 'a\000b\n' >nul.pat
  printf 'xa\000by\nplain\n' >nul.txt
  printf 'one\nab\n' >two.pat
  seq 1 3000 >many.txt
  seq 1 30000 >more.txt
  printf '*.bin\n\n2*\n' >globs.txt
  mkdir dir
  mkfifo fifo
  long=$(printf 'n%.0s' $(seq 300))
  # A tree whose binary file comes first in the directory: its NUL test
  # once clobbered the list of files still to search.
  mkdir -p tree/sub tree/skip tree/sub/skip
  printf 'pcre\000bin\n' >tree/0.bin
  printf 'PCRE one\n' >tree/1.txt
  printf 'pcre sub\n' >tree/sub/2.txt
  printf 'pcre skipped\n' >tree/skip/3.txt
  printf 'pcre skipped below\n' >tree/sub/skip/4.txt
  # A path longer than Regina's stream names, of short parts.
  deep=tree/deep/$(printf 'dddddddddd/%.0s' $(seq 28))
  mkdir -p "$deep"
  printf 'pcre deep\n' >"${deep}5.txt"
  # Trouble in a walk: a directory that cannot be read, a link loop.
  mkdir -p walk/locked walk/sub
  printf 'x locked\n' >walk/locked/in.txt
  printf 'x sub\n' >walk/sub/in.txt
  printf 'x secret\n' >walk/secret.txt
  ln -s .. walk/sub/loop
  chmod 000 walk/locked walk/secret.txt
  # Links that lead nowhere: -R names them, -r passes them over.
  mkdir links
  printf 'x here\n' >links/a.txt
  ln -s nowhere links/e
  printf 'a\n\nb\n' >empty-line.txt
  printf 'yes\nno\nyes\nyes\nyes\nyes\nno\nyes yes\n' >yes-no.txt
  # Names for the globs of --include, as fnmatch reads them.
  mkdir globs
  for name in a.c B.c 1.c ']x' '[x' 'a]b' 'x-y' '-a' '!a' ab.c; do
    printf 'hit\n' >"globs/$name"
  done
  printf 'hit\n' >"globs/$(printf '\303\251.c')"
  printf 'hit\n' >"globs/$(printf 'b\351.c')"
}

# The tree deeper than PATH_MAX (4096 bytes): 80 directories of 60
# characters, made once (mkdir -p cannot take the path whole).
make_deep() {
  mkdir -p "$work/deep" && (
    cd "$work/deep" || exit 2
    part=$(printf 'd%.0s' $(seq 60))
    for _ in $(seq 80); do mkdir "$part" && cd -P "$part" || exit 2; done
    printf 'deep x\n' >in.txt
  ) || exit 2
}

# run TOOL SHAPE ARG...: one side in the inputs' directory; out.TOOL,
# err.TOOL, status.TOOL.  SHAPE says where the output goes and what comes
# in: plain (stdin /dev/null), full (/dev/full), closed (no standard
# output), gone (a pipe whose reader has gone: perl, part of every Debian
# system, makes it), ignored (the same with SIGPIPE ignored), late (SIGPIPE
# ignored, the reader gone after the first byte), nostdin (no standard
# input), deep (in the tree deeper than PATH_MAX), inwalk (in walk), self (appended to self.txt, which is then the output
# compared), stdin (self.txt on standard input and appended to), walk (walk.txt on
# standard input, searched three times with the ARGs and then the rest
# read by cat), nobody (as the user nobody, where root cannot be denied).
run() {
  tool=$1 shape=$2
  shift 2
  if [ "$tool" = rx ] && [ -n "$preload" ]; then set -- env LD_PRELOAD="$preload" "$@"; fi
  make_inputs
  # A tool that blocks on the FIFO is stopped: status 124 then differs.
  set -- timeout -s KILL 20 "$@"
  case $shape in
    plain) "$@" </dev/null >"$work/out.$tool" 2>"$work/err.$tool" ;;
    full) "$@" >/dev/full 2>"$work/err.$tool"; echo $? >"$work/status.$tool"; : >"$work/out.$tool"; return ;;
    closed) "$@" 2>"$work/err.$tool" >&-; echo $? >"$work/status.$tool"; : >"$work/out.$tool"; return ;;
    gone) perl -e 'pipe(R, W) or die; close R; open(STDOUT, ">&W") or die; close W; exec @ARGV' "$@" \
            2>"$work/err.$tool"; echo $? >"$work/status.$tool"; : >"$work/out.$tool"; return ;;
    ignored) perl -e '$SIG{PIPE} = "IGNORE"; pipe(R, W) or die; close R; open(STDOUT, ">&W") or die; close W; exec @ARGV' "$@" \
            2>"$work/err.$tool"; echo $? >"$work/status.$tool"; : >"$work/out.$tool"; return ;;
    late) perl -e '$SIG{PIPE} = "IGNORE"; pipe(R, W) or die; if (fork) { close W; sysread R, $b, 1; close R; wait; exit($? >> 8) }
            close R; open(STDOUT, ">&W") or die; close W; exec @ARGV' "$@" \
            2>"$work/err.$tool"; echo $? >"$work/status.$tool"; : >"$work/out.$tool"; return ;;
    nostdin) "$@" <&- >"$work/out.$tool" 2>"$work/err.$tool" ;;
    deep) (cd "$work/deep" && "$@") </dev/null >"$work/out.$tool" 2>"$work/err.$tool" ;;
    inwalk) (cd walk && "$@") </dev/null >"$work/out.$tool" 2>"$work/err.$tool" ;;
    self) "$@" >>self.txt 2>"$work/err.$tool"; echo $? >"$work/status.$tool"; cp self.txt "$work/out.$tool"; return ;;
    stdin) "$@" <self.txt >>self.txt 2>"$work/err.$tool"; echo $? >"$work/status.$tool"; cp self.txt "$work/out.$tool"; return ;;
    walk) { "$@"; "$@"; "$@"; echo rest; cat; } <walk.txt >"$work/out.$tool" 2>"$work/err.$tool" ;;
    nobody) setpriv --reuid=65534 --regid=65534 --clear-groups "$@" </dev/null >"$work/out.$tool" 2>"$work/err.$tool" ;;
  esac
  echo $? >"$work/status.$tool"
}

compare() {
  rows=$((rows + 1))
  sed "s/^rxgrep:/grep:/; s/^Usage: rxgrep /Usage: grep /; s/'rxgrep --help'/'grep --help'/" \
    "$work/err.rx" >"$work/err.rx.as-grep"
  sed "s|^$grep:|grep:|; s|^timeout:|grep:|" "$work/err.gnu" >"$work/err.gnu.as-grep"
  if cmp -s "$work/out.rx" "$work/out.gnu" && cmp -s "$work/status.rx" "$work/status.gnu" &&
     cmp -s "$work/err.rx.as-grep" "$work/err.gnu.as-grep"; then
    return
  fi
  failures=$((failures + 1))
  echo "FAIL ($label): $*"
  echo "   status rxgrep $(cat "$work/status.rx"), grep $(cat "$work/status.gnu")"
  diff "$work/err.gnu.as-grep" "$work/err.rx.as-grep" | cut -c1-200 | sed 's/^/   stderr /'
  diff -u "$work/out.gnu" "$work/out.rx" | head -20 | cat -A | cut -c1-200 | sed 's/^/   /'
}

# row SHAPE ARG...: the same ARGs to both, grep with -P in front.
row() {
  shape=$1
  shift
  # shellcheck disable=SC2046
  run rx "$shape" "$rxgrep" "$@"
  run gnu "$shape" "$grep" -P "$@"
  compare "$shape: $*"
}

# row_env SETTING SHAPE ARG...: a row with one more variable set.
row_env() {
  setting=$1
  shift
  # shellcheck disable=SC2163
  export "$setting"
  row "$@"
  unset "${setting%%=*}"
}

# row_two ARG...: rxgrep given two patterns by -e, grep -E the same: grep's
# rule for the matches of several patterns (leftmost, then longest), which
# grep -P cannot show since it takes one pattern only.
row_two() {
  run rx plain "$rxgrep" "$@"
  run gnu plain "$grep" -E "$@"
  compare "two patterns: $*"
}

rows_of_every_locale() {
  # shape   options and operands
  row plain -r -l -i pcre tree              # a binary file first in the walk
  row plain -r -c pcre tree
  row self 0 self.txt                       # the input is also the output
  row self -n 0 a.txt self.txt
  row self -s 0 self.txt
  row self -c 0 self.txt                    # -c, -l, -q and -m 1 write no line of it
  row self -l 0 self.txt
  row self -m1 0 self.txt
  row self -m2 0 self.txt
  row stdin 0
  row full x a.txt                          # write errors
  row full -c x a.txt
  row full -q x a.txt                       # -q writes nothing
  row full zzz a.txt                        # nothing to write
  row full -o . a.txt ctx.txt walk.txt utf8.txt
  row full -n '' many.txt                   # more than one write
  row closed x a.txt
  row closed zzz a.txt
  row gone x a.txt                          # SIGPIPE: no word, status 141
  row gone -n '' many.txt
  # write errors in every output mode
  row full --line-buffered x a.txt
  row full --line-buffered -n '' many.txt
  row closed --line-buffered x a.txt
  row full -l x a.txt
  row closed -c x a.txt
  row closed -l x a.txt
  row full -L zzz a.txt
  row closed -L zzz a.txt
  row full -L x a.txt                       # nothing to write
  row closed -q x a.txt
  row full --line-buffered -q x a.txt
  row ignored x a.txt                       # SIGPIPE ignored: "Broken pipe", status 2
  row ignored -c x a.txt
  row ignored -l x a.txt
  row ignored -q x a.txt
  row ignored -n '' many.txt
  row ignored --line-buffered x a.txt
  row ignored -r -c pcre tree               # after find has run
  row late -n '' more.txt                   # the reader gone after a byte, more than a pipe holds
  row nostdin x                             # standard input closed
  row nostdin -c x - a.txt
  row nostdin -q x
  row nostdin --label=in -H x
  row nostdin -v ''                         # no file is opened
  row plain x "$long" a.txt                 # a name part longer than the system takes
  row plain -r pcre tree/deep               # a path longer than Regina's stream names
  row plain -H pcre tree/deep/dddddddddd/dddddddddd/dddddddddd/dddddddddd/dddddddddd/dddddddddd/dddddddddd/dddddddddd/dddddddddd/dddddddddd/dddddddddd/dddddddddd/dddddddddd/dddddddddd/dddddddddd/dddddddddd/dddddddddd/dddddddddd/dddddddddd/dddddddddd/dddddddddd/dddddddddd/dddddddddd/dddddddddd/dddddddddd/dddddddddd/dddddddddd/dddddddddd/5.txt
  row plain -a -f nul.pat nul.txt           # a NUL byte in a pattern of -f
  row plain -a -o -f nul.pat nul.txt
  row plain -f dir a.txt
  row plain -f two.pat -f dir a.txt
  row plain -C0 a ctx.txt                   # separators with no context lines
  row plain -A0 -n a ctx.txt
  row plain -B0 b ctx.txt
  row plain -C0 -c a ctx.txt
  row plain -r --exclude-dir=skip/ pcre tree
  row plain -r --exclude-dir=sub// pcre tree
  row plain -r --exclude-from=globs.txt pcre tree
  row plain -r --exclude-from=nosuch.txt pcre tree
  row plain -y PCRE tree/1.txt
  row plain -m0 x fifo a.txt                # no file is opened
  row plain -v '' fifo nosuch.txt
  row plain -v -e '' -e '' fifo             # repeated patterns are one
  row plain -v -c '' fifo
  row plain -v -x '' nosuch.txt             # -x, -w and -L open the files
  row plain -v -w '' nosuch.txt
  row plain -v -L '' nosuch.txt
  row plain -v '' -e x nosuch.txt           # an empty operand is no file
  row plain -n -b -v -C 1 -o 'y.s' yes-no.txt  # -o -v: the context lines' matches
  row plain -v -o -A 1 --color=always y yes-no.txt
  row plain -u -b a ctx.txt                 # obsolete: a warning, no effect
  row plain --unix-byte-offsets -s -c a ctx.txt nosuch.txt
  row plain -R x links                      # a link that leads nowhere
  row plain -r x links
  row inwalk -R x                           # a looping link named without ./
  row deep -r x                             # a path longer than PATH_MAX
  row deep -r -c -H x .
  for glob in '[[:alpha:]].c' '[[:upper:]].c' '[[=a=]].c' '[\]]*' '*[[.].]]*' '[]x]*' '[!]x]*' \
              '[^a]*' '[a-]*' '[[:digit:][:upper:]]*' '[[.-.]]*' '?.c' '??.c' \
              '[[:alpha:]' '[' 'a\' '[[:foo:]]*' '[[.hyphen.]]*' '[z-a]*' '[!a-z]*' '*.c'; do
    row plain -r -l --include="$glob" hit globs
  done
  row plain -r -c --exclude='[[:upper:][:digit:]]*' --exclude='*[\]]*' hit globs
  row plain -r -c --exclude-dir='[[:alpha:]]lobs' hit globs
  row plain -m0 -c x fifo
  row plain -f /dev/null fifo a.txt
  row plain -c -f /dev/null fifo
  row plain -v -c -f /dev/null a.txt
  row walk -m1 one                          # -m leaves standard input after the last selected line
  row walk -m1 -n -A1 one
  row walk -m1 -c one
  row walk -m2 -o 'l\w+'
  row_env 'GREP_COLOR=1;32' plain --color=always a ctx.txt
  row_env 'GREP_COLOR=1;32' plain a ctx.txt  # not in effect: no warning
  row_env 'GREP_COLOR=x' plain --color=always a ctx.txt
  row_env 'GREP_COLOR=4' plain --color=always -v -C1 b ctx.txt
  row_env 'GREP_COLORS=ms=\033[31m:fn=32' plain --color=always -H a ctx.txt
  row_env 'GREP_COLORS=fn=32:ms=x:ln=33' plain --color=always -H -n a ctx.txt
  row_env 'GREP_COLORS=MS=4:ln=33' plain --color=always -n a ctx.txt
  row plain -T a ctx.txt                    # --initial-tab
  row plain -T -n '' empty-line.txt         # no tab on an empty line
  row plain -T -H -C1 b empty-line.txt
  row plain -T -n -b -H x a.txt             # -n counts one more for the width
  row plain -T -H -n -b a ctx.txt
  row plain -T -o -b -n 'a|b' ctx.txt
  row plain -T -c -H a ctx.txt
  row plain --initial-tab -Z -H -n a ctx.txt
  row plain -D skip x fifo a.txt            # --devices
  row plain --devices=skip x /dev/null a.txt
  row plain -D read x /dev/null a.txt
  row plain -D sideways x a.txt
  row plain -d sideways x a.txt
  row plain -T -n '^1$|^2999$' many.txt
  row stdin -T -n -b 0
  # Locale: characters in UTF-8, bytes in C.
  row plain '^.$' utf8.txt
  row plain -o '\w+' utf8.txt               # \w stays ASCII in grep 3.8
  row plain -i 'été' utf8.txt
  row plain -c -i 'ÉTÉ' utf8.txt
  row plain -o '[^x ]+' utf8.txt
  row plain -x '..' utf8.txt
  row plain -o '\p{Lu}\p{Ll}+' utf8.txt    # Unicode properties in UTF-8 mode
  row plain -w -o 't.' utf8.txt             # -w's \w is ASCII too
  row plain -c '\xe9' utf8.txt              # a code point in UTF-8, a byte in C
  row plain -x -i 'É' utf8.txt
  # Invalid UTF-8 in a UTF-8 locale: searched around, never an error.
  row plain 'ab|cd|z' invalid.txt
  row plain -c 'ab|cd|z' invalid.txt
  row plain -o 'ab|cd|z|a|b' invalid.txt
  row plain -n -b 'z' invalid.txt
  row plain -v 'zz' invalid.txt
  row plain -I 'ab' invalid.txt
  row plain -a 'ab' invalid.txt
  row plain -c 'a$|^b|a.b' invalid.txt      # ^ and $ only at the ends of the line
  row plain -c '\bb|\bcd' invalid.txt
  row plain -l 'cd' invalid.txt a.txt
  row plain --color=always 'ab|z' invalid.txt
  row_two -o -e ab -e abc a.txt ctx.txt     # the longest of the matches that begin first
  row_two --color=always -e b -e ab a.txt
  # former bugs
  row plain -r -l pcre tree                 # the NUL test wrote into the list of files
}

cd / || exit 2
rm -rf "$work"
mkdir -p "$work" || exit 2
make_deep
for locale in C en_US.UTF-8; do
  LC_ALL=$locale label=$locale
  export LC_ALL
  rows_of_every_locale
done
# Rows of one locale each: a UTF-8 locale named by LANG and by LC_CTYPE, a
# locale that cannot be set (grep is then in the C locale, also when only
# another category fails), and a multibyte locale that is not UTF-8.
unset LC_ALL
for settings in LANG=en_US.UTF-8 LC_CTYPE=en_US.UTF-8 LANG=xx_YY.UTF-8 LC_CTYPE=ja_JP.EUC-JP \
                'LANG=en_US.UTF-8 LC_TIME=xx_YY' 'LC_ALL=C LANG=en_US.UTF-8'; do
  label=$settings
  # shellcheck disable=SC2163,SC2086
  export $settings
  row plain '^.$' utf8.txt
  row plain -c 'ab|cd|z' invalid.txt
  for setting in $settings; do unset "${setting%%=*}"; done
done

# Trouble in a walk, as a user that root's rights do not cover.
for locale in C en_US.UTF-8; do
  LC_ALL=$locale label=$locale
  export LC_ALL
  if command -v setpriv >/dev/null && setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null &&
     setpriv --reuid=65534 --regid=65534 --clear-groups test -r "$rxgrep"; then
    row nobody -r x walk
    row nobody -R x walk
    row nobody -r -s x walk
    row nobody x walk/locked/in.txt walk/sub/in.txt
    row nobody -c x walk/secret.txt walk/sub/in.txt
    row nobody -q x walk/secret.txt walk/sub/in.txt  # -q: a match wins over the trouble
  else
    echo "skipped: the rows as the user nobody (no setpriv, or nobody cannot reach the build tree)"
  fi
  row plain -R x walk                       # root reads walk/locked
done

echo "$rows rows, $failures failed"
[ "$failures" -eq 0 ] || exit 1
cd / && chmod -R u+rwx "$work" && rm -rf "$work"
exit 0
