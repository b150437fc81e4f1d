#!/usr/bin/env bash
# One installer under Wine, in a prefix made anew for it (nothing installed before, and no
# other test sees what it installs): e2e_installer's cases install silently, start the
# program from its Run entry, take a call, upgrade over the running monitor and uninstall;
# then the read-only program folder case runs on the unpacked release package of the same
# architecture, in a folder nothing can be created in (chattr +i: Wine runs as root here
# and would ignore a read-only folder).
#
#   installer.sh TESTBIN SETUP PACKAGEDIR [PREFIX]
#     TESTBIN     holds e2e_installer.exe
#     SETUP       dist/klingo32-<version>-<arch>-setup.exe
#     PACKAGEDIR  the release package of that architecture, unpacked
#     PREFIX      the Wine prefix (removed and made again; default build/installer-wineprefix)
# Prints the test program's output, then PASS or FAIL; exit 0 when all passed.
set -u
top="$(cd "$(dirname "$0")/../.." && pwd)"
usage="usage: installer.sh TESTBIN SETUP PACKAGEDIR [PREFIX]"
testbin="$(cd "${1:?$usage}" && pwd)"
setup="$(cd "$(dirname "${2:?$usage}")" && pwd)/$(basename "$2")"
package="$(cd "${3:?$usage}" && pwd)"
prefix="${4:-$top/build/installer-wineprefix}"
version=$(sed -n 's/^project(klingo32 VERSION \([0-9][0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
winrun="$top/tools/winrun/winrun"
winpath() { printf 'Z:%s' "$1" | tr '/' '\\'; }
[ -f "$setup" ] || { echo "FAIL no installer $setup"; exit 1; }

# the empty prefix: nothing of an earlier run
[ -f "$prefix/.winrun-state" ] && "$winrun" --prefix "$prefix" stop
rm -rf "$prefix"
mkdir -p "$prefix" && prefix="$(cd "$prefix" && pwd)"
dir="$(mktemp -d)"
session=0
cleanup() {
  [ -d "$dir/ro" ] && chattr -i "$dir/ro" 2>/dev/null
  [ $session -eq 1 ] && "$winrun" --prefix "$prefix" stop
  rm -rf "$dir"
}
trap cleanup EXIT

# The read-only program folder: the package with the simulated line beside the program, the
# language already chosen, and the simulator's own files made beforehand (it writes its log
# into the folder it sits in).
mkdir -p "$dir/ro" "$dir/work"
cp -r "$package"/. "$dir/ro/"
cp "$dir/ro/simulator/CAPI2032.DLL" "$dir/ro/"
printf '$N 1\r\n' >"$dir/ro/Klingo.dat"
: >"$dir/ro/capisim.in"
: >"$dir/ro/capisim.log"
chattr +i "$dir/ro" || { echo "FAIL chattr +i is not available here"; exit 1; }

# no menu entries of the host from the shortcuts the installer makes
export WINEDLLOVERRIDES="winealsa.drv,winepulse.drv,wineoss.drv=d;mscoree,mshtml=;capi2032=n,b;winemenubuilder.exe=d"
eval "$("$winrun" --prefix "$prefix" start)" || { echo "FAIL no Wine session"; exit 1; }
session=1
export KLINGO_INSTALLER="$(winpath "$setup")"
export KLINGO_PACKAGE_VERSION="$version"
export KLINGO_READONLY_DIR="$(winpath "$dir/ro")"
export KLINGO_TEST_WORK="$(winpath "$dir/work")"
(cd "$dir/work" && "$winrun" --prefix "$prefix" exec -t 900 "$testbin/e2e_installer.exe") >"$dir/e2e.log" 2>&1
rc=$?
cat "$dir/e2e.log"
passed=$(sed -n 's/.*\[  PASSED  \] \([0-9]*\) test.*/\1/p' "$dir/e2e.log" | tail -n1)
skipped=$(sed -n 's/.*\[  SKIPPED \] \([0-9]*\) test.*/\1/p' "$dir/e2e.log" | tail -n1)
if [ $rc -eq 0 ] && [ "${passed:-0}" -ge 6 ] && [ "${skipped:-0}" -eq 0 ]; then
  echo "PASS installer $(basename "$setup") ($passed cases)"
  exit 0
fi
echo "FAIL installer $(basename "$setup") (exit $rc, passed ${passed:-0}, skipped ${skipped:-0})"
exit 1
