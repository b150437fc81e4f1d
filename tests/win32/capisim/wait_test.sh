#!/usr/bin/env bash
# The simulated line driven from a Linux shell while a Windows program runs on it: the probe
# (a small CAPI application) runs under Wine in a program directory of its own, and
# tools/capisim/capisim places a call there and waits for what the probe answers.
#
#   wait_test.sh BINDIR [PREFIX]    BINDIR holds CAPI2032.DLL and capisim_probe.exe;
#                                   PREFIX is the Wine prefix for tools/winrun
# Prints PASS or FAIL lines; exit 0 when all passed.
set -u
top="$(cd "$(dirname "$0")/../../.." && pwd)"
bindir="$(cd "${1:?usage: wait_test.sh BINDIR [PREFIX]}" && pwd)"
prefix="${2:-$top/build/capisim-wine/wineprefix}"
mkdir -p "$prefix" && prefix="$(cd "$prefix" && pwd)"
winrun="$top/tools/winrun/winrun"
capisim="$top/tools/capisim/capisim"

dir="$(mktemp -d)"
cp "$bindir/CAPI2032.DLL" "$bindir/capisim_probe.exe" "$dir/" || exit 2
fail=0
check() {  # check NAME COMMAND...
  local name="$1"; shift
  if "$@" >/dev/null; then echo "PASS $name"; else echo "FAIL $name"; fail=1; fi
}

eval "$("$winrun" --prefix "$prefix" start)" || exit 2
trap '"$winrun" --prefix "$prefix" stop; rm -rf "$dir"' EXIT
# Wine 8 would load its built-in capi2032 in place of the library beside the program.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;capi2032=n,b"
# the probe listens for 20 s, long enough for the steps below on a busy machine; the waits
# end as soon as their line is there
(cd "$dir" && "$winrun" --prefix "$prefix" exec -t 120 ./capisim_probe.exe 20 >"$dir/probe.out" 2>&1) &
probe=$!

export CAPISIM_DIR="$dir"
check "library loaded from the program directory" "$capisim" wait 'NOTE app=0 what=loaded' 60
check "the probe listens" "$capisim" wait 'PUT app=1 name=LISTEN_REQ' 30
"$capisim" call 0451123 5 id=shell
check "call offered" "$capisim" wait 'GET app=1 name=CONNECT_IND .*calling=0451123' 30
check "call ignored by the probe" "$capisim" wait 'PUT app=1 name=CONNECT_RESP .*reject=1 .*hex=1300' 30
check "its part ended" "$capisim" --dir "$dir" wait 'GET app=1 name=DISCONNECT_IND .*reason=0x0000' 30
"$capisim" hangup shell
check "caller hung up" "$capisim" wait 'CALL app=0 id=shell state=ended by=caller' 30
check "time-out gives exit 1" bash -c "! '$capisim' wait 'no such line' 0.5"
check "log prints" bash -c "'$capisim' log | grep -q 'PUT app=1 name=DISCONNECT_RESP'"
wait "$probe"
check "probe ended well" grep -q 'probe: got 02 82' "$dir/probe.out"
[ $fail -eq 0 ] || { echo "--- probe output"; cat "$dir/probe.out"; echo "--- log"; "$capisim" log; }
exit $fail
