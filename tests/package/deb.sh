#!/bin/sh
# deb.sh DEB SOURCE: checks the Debian package that scripts/package made
# from the checkout SOURCE: that it holds exactly the files and links listed
# below, where they belong and with their modes (nothing else); that its
# version is the one of debian/changelog's top entry; its dependencies
# (computed ones for PCRE and the C library, Regina, and no interpreter
# library); and that this release's lintian reports no error and no
# warning.  Exits non-zero on any finding.  scripts/test runs it; so does
# its run inside the release check.
set -eu
deb=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# Regina's addon directory: where Debian's Regina keeps its own function
# package, libregutil.so.
regutil=$(dpkg -L libregina3 2>/dev/null | grep '/regina-rexx/[^/]*/libregutil\.so$' | head -n 1)
[ -n "$regutil" ] || { echo "deb.sh: libregina3 has no regina-rexx/*/libregutil.so"; exit 1; }
addon=$(dirname "$regutil")

# mode, path (and "-> target" for a link), one a line; the directories are
# left out.
cat >"$work/expected" <<LIST
-rw-r--r-- $addon/libtolmabin.so
lrwxrwxrwx $addon/libTOLMABIN.so -> libtolmabin.so
-rwxr-xr-x /usr/bin/rxgrep
-rw-r--r-- /usr/share/doc/tolmabin/changelog.gz
-rw-r--r-- /usr/share/doc/tolmabin/copyright
-rw-r--r-- /usr/share/man/man1/rxgrep.1.gz
-rw-r--r-- /usr/share/man/man3/tolmabin.3rexx.gz
LIST
# The documents of debian/tolmabin.docs; dh_compress compresses those of
# more than 4 KiB (find's -size +4k) and leaves the smaller ones as they are.
while read -r doc; do
  [ -n "$doc" ] || continue
  name=/usr/share/doc/tolmabin/$(basename "$doc")
  [ "$(wc -c <"$source/$doc")" -le 4096 ] || name=$name.gz
  echo "-rw-r--r-- $name"
done <"$source/debian/tolmabin.docs" >>"$work/expected"
# dpkg-deb -c: "lrwxrwxrwx root/root 0 2026-01-01 00:00 ./usr/lib/x/libTOLMABIN.so -> libtolmabin.so"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { mode = $1; $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); sub(/^\./, ""); print mode " " $0 }' |
  sort -k 2 >"$work/contents"
sort -k 2 "$work/expected" >"$work/expected.sorted"
if ! cmp -s "$work/expected.sorted" "$work/contents"; then
  echo "deb.sh: the package's files differ from the list (< expected, > in the package):"
  diff "$work/expected.sorted" "$work/contents" || true
  status=1
fi
owner=$(dpkg-deb -c "$deb" | awk '$2 != "root/root" { print $6 }')
[ -z "$owner" ] || { echo "deb.sh: not owned by root: $owner"; status=1; }

want_version=$(sed -n '1s/^tolmabin (\([^)]*\)).*/\1/p' "$source/debian/changelog")
version=$(dpkg-deb -f "$deb" Version)
[ "$version" = "$want_version" ] ||
  { echo "deb.sh: the package's version is $version, debian/changelog's top entry $want_version"; status=1; }
case $(basename "$deb") in
  "tolmabin_${want_version}_$(dpkg --print-architecture).deb") ;;
  *) echo "deb.sh: the package's file name is $(basename "$deb")"; status=1 ;;
esac

depends=$(dpkg-deb -f "$deb" Depends)
# The PCRE library by its Debian name, libpcre3 or libpcre2-8-0.
for want in libc6 'libpcre[0-9-]*' regina-rexx; do
  case ", $depends," in
    *", "$want" "* | *", "$want","*) ;;
    *) echo "deb.sh: Depends lacks $want: $depends"; status=1 ;;
  esac
done
case $depends in
  *regina3* | *libstdc++*) echo "deb.sh: Depends names a library the package must not need: $depends"; status=1 ;;
esac

# Every tag lintian shows (informational ones too) is printed; errors and
# warnings fail.  lintian warns about running as root on stderr.
if ! lintian --fail-on error,warning --display-info "$deb" >"$work/lintian" 2>"$work/lintian.err"; then
  echo "deb.sh: lintian $(dpkg-query -W -f='${Version}' lintian) found errors or warnings:"
  cat "$work/lintian" "$work/lintian.err"
  status=1
else
  echo "deb.sh: lintian $(dpkg-query -W -f='${Version}' lintian): no error, no warning$( [ -s "$work/lintian" ] && printf '; also:\n%s' "$(cat "$work/lintian")")"
fi
[ "$status" -eq 0 ] && echo "deb.sh: $(basename "$deb"): files, version, dependencies and lintian as they must be"
exit $status
