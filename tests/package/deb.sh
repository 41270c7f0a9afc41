#!/bin/sh
# deb.sh CPACK CMAKE BUILD WORK VERSION REQUIRED: makes the Debian package
# of the build tree in WORK and checks its name, that it holds exactly the
# files and links the install rules install with the documentation
# (REQUIRED, one installed path a line, among them), and its dependencies: computed ones for PCRE and the C
# library, Regina, and no interpreter library.
set -eu
cpack=$1 cmake=$2 build=$3 work=$4 version=$5 required=$6
rm -rf "$work"
mkdir -p "$work/root"
# cpack writes the build tree's install_manifest.txt with the package's
# paths; the one of a real install from this tree is kept as it was.
manifest=$build/install_manifest.txt
[ -f "$manifest" ] && cp -p "$manifest" "$work/install_manifest.txt"
made=0
(cd "$build" && "$cpack" -G DEB -B "$work") >"$work/cpack.log" 2>&1 || made=$?
if [ -f "$work/install_manifest.txt" ]; then mv "$work/install_manifest.txt" "$manifest"; else rm -f "$manifest"; fi
if [ "$made" -ne 0 ]; then
  cat "$work/cpack.log"
  exit 1
fi
deb=$work/tolmabin_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "no $deb; made: $(ls "$work")"; exit 1; }

# dpkg-deb -c: "lrwxrwxrwx root/root 0 2026-01-01 00:00 ./usr/lib/x/libTOLMABIN.so -> libtolmabin.so"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); sub(/^\./, ""); print }' |
  sort >"$work/contents"
# What cmake --install installs, and the documentation, which only the
# package has.
for component in Unspecified doc; do
  DESTDIR=$work/root "$cmake" --install "$build" --prefix /usr --component $component >/dev/null
done
rm -f "$build/install_manifest_Unspecified.txt" "$build/install_manifest_doc.txt"
(cd "$work/root" && find . ! -type d | sed 's|^\.||' | while read -r path; do
  if [ -L ".$path" ]; then echo "$path -> $(readlink ".$path")"; else echo "$path"; fi
done | sort) >"$work/installed"
status=0
if ! cmp -s "$work/contents" "$work/installed"; then
  echo "the package and the install rules differ (< package, > installed):"
  diff "$work/contents" "$work/installed" || true
  status=1
fi
while read -r line; do
  grep -qxF "$line" "$work/contents" || { echo "missing from the package: $line"; status=1; }
done <"$required"

depends=$(dpkg-deb -f "$deb" Depends)
# The PCRE library by its Debian name, libpcre3 or libpcre2-8-0.
for want in libc6 'libpcre[0-9-]*' regina-rexx; do
  case ", $depends," in
    *", "$want" "* | *", "$want","*) ;;
    *) echo "Depends lacks $want: $depends"; status=1 ;;
  esac
done
case $depends in
  *regina3* | *libstdc++*) echo "Depends names a library the package must not need: $depends"; status=1 ;;
esac
exit $status
