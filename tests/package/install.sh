#!/bin/sh
# install.sh DEB [BUILD]: as root, installs the Debian package with apt-get,
# runs a REXX program from / with no REGINA_ADDON_DIR (it must load the
# package from Regina's addon directory) and the installed rxgrep; with a
# build tree BUILD, checks that cmake --install of it refuses to install
# over the package and leaves the package's files as they were; then
# removes the package with apt-get and checks that the file system is as
# before.  It changes the machine it runs on, so no CTest test runs it; the
# release check runs it inside its system, and by hand on this one:
#   sh tests/package/install.sh "$(scripts/package)" build
set -eu
deb=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build=${2:-}
[ "$(id -u)" -eq 0 ] || { echo "install.sh: needs root (apt-get install)" >&2; exit 2; }
# db:Status-Status: "installed", "config-files", "not-installed" (a failed
# first install leaves that), or nothing for a package dpkg never saw.
if [ "$(dpkg-query -W -f='${db:Status-Status}' tolmabin 2>/dev/null)" = installed ]; then
  echo "install.sh: tolmabin is installed already; remove it first" >&2
  exit 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Everything dpkg's own bookkeeping aside, before and after.
snapshot() {
  find /usr /etc /opt /var/lib/dpkg -xdev 2>/dev/null |
    grep -v '^/var/lib/dpkg/\(status\|status-old\|available\|lock\|lock-frontend\|triggers\|diversions\|statoverride\)' |
    sort
}
snapshot >"$work/before"

cat >"$work/load.rexx" <<'REXX'
call RxFuncAdd 'PCRELoad', 'TOLMABIN', 'PCRELoad'
if PCRELoad() <> 0 then exit 1
call PCRECompile 'RE', '/(\d+)-(\d+)/'
say PCREExec('M', re, 'from 12-345') m.0 m.1 m.2 m.3 m.4 m.5 m.6
REXX
printf 'one\n2 two\n' >"$work/lines"

status=0
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >"$work/apt.log" 2>&1 || {
  cat "$work/apt.log"
  exit 1
}
got=$(cd / && env -u REGINA_ADDON_DIR regina "$work/load.rexx" 2>&1) || true
if [ "$got" != "0 6 6 12 6 8 9 12" ]; then
  echo "a REXX program did not load the installed package: $got"
  status=1
fi
got=$(cd / && env -u REGINA_ADDON_DIR rxgrep -c '\d' "$work/lines" 2>&1) || true
if [ "$got" != "1" ]; then
  echo "the installed rxgrep: $got"
  status=1
fi
if [ -n "$build" ]; then
  if cmake --install "$build" >"$work/cmake-install.log" 2>&1; then
    echo "cmake --install $build installed over the package"
    status=1
  elif ! grep -q "the Debian package tolmabin is installed" "$work/cmake-install.log"; then
    echo "cmake --install $build failed without saying why:"
    cat "$work/cmake-install.log"
    status=1
  fi
  changed=$(dpkg --verify tolmabin 2>&1) || true
  [ -z "$changed" ] || { echo "cmake --install changed the package's files: $changed"; status=1; }
fi
DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq tolmabin >>"$work/apt.log" 2>&1 || {
  cat "$work/apt.log"
  exit 1
}
snapshot >"$work/after"
if ! cmp -s "$work/before" "$work/after"; then
  echo "the removal left the file system changed (< before, > after):"
  diff "$work/before" "$work/after" || true
  status=1
fi
case $(dpkg-query -W -f='${db:Status-Status}' tolmabin 2>/dev/null) in
  "" | not-installed) ;;
  *)
  echo "dpkg still knows tolmabin after the removal: $(dpkg-query -W -f='${Status}' tolmabin)"
  status=1
  ;;
esac
[ "$status" -eq 0 ] && echo "install.sh: installed, loaded from /,${build:+ refused by cmake --install,} removed without a trace"
exit $status
