#!/bin/sh
# manifest.sh CMAKE BUILD WORK: installs the build tree into WORK/root and
# checks that the manifest lists every file and link installed, and that
# removing what it lists (xargs rm, as the README says; here below WORK/root,
# since the manifest names the paths without DESTDIR) leaves none.  The
# install names its component so that its manifest is a file of its own,
# install_manifest_Unspecified.txt, and the build's install_manifest.txt of
# a real install is left alone.
set -eu
cmake=$1 build=$2 work=$3
rm -rf "$work"
mkdir -p "$work/root"
DESTDIR=$work/root "$cmake" --install "$build" --prefix /usr --component Unspecified >"$work/install.log"
manifest=$build/install_manifest_Unspecified.txt
sed "s|^|$work/root|" "$manifest" | sort >"$work/listed"
rm -f "$manifest"
(cd "$work/root" && find . ! -type d | sed "s|^\.|$work/root|" | sort) >"$work/installed"
if ! cmp -s "$work/listed" "$work/installed"; then
  echo "the manifest and the installed files differ (< listed, > installed):"
  diff "$work/listed" "$work/installed" || true
  exit 1
fi
grep -q '/libTOLMABIN\.so$' "$work/listed" || { echo "the link libTOLMABIN.so is not in the manifest"; exit 1; }
xargs rm <"$work/listed"
left=$(cd "$work/root" && find . ! -type d)
if [ -n "$left" ]; then
  echo "left behind after removing what the manifest lists:"
  echo "$left"
  exit 1
fi
