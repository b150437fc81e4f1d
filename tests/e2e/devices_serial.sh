#!/usr/bin/env bash
# The serial cases of e2e_devices with a device behind COM2: socat gives a pseudo terminal
# whose far end it writes into a file; the Wine prefix maps COM2 to that terminal and COM3 to
# a device that does not exist (HKLM\Software\Wine\Ports, applied when the Wine session
# starts); the test program then runs its SerialE2E cases in that session.
#
#   devices_serial.sh BINDIR [PREFIX]   BINDIR holds e2e_devices.exe and the program;
#                                       PREFIX is the Wine prefix for tools/winrun (its own,
#                                       so that the mapping reaches no other test)
# Prints PASS or FAIL lines; exit 0 when all passed.
set -u
top="$(cd "$(dirname "$0")/../.." && pwd)"
bindir="$(cd "${1:?usage: devices_serial.sh BINDIR [PREFIX]}" && pwd)"
prefix="${2:-$top/build/serial-wineprefix}"
mkdir -p "$prefix" && prefix="$(cd "$prefix" && pwd)"
winrun="$top/tools/winrun/winrun"
winpath() { printf 'Z:%s' "$1" | tr '/' '\\'; }

dir="$(mktemp -d)"
mkdir -p "$dir/work"
socat_pid=""
watch_pid=""
holder_pid=""
session=0
cleanup() {
  [ $session -eq 1 ] && "$winrun" --prefix "$prefix" stop
  [ -n "$watch_pid" ] && kill "$watch_pid" 2>/dev/null
  [ -n "$socat_pid" ] && kill "$socat_pid" 2>/dev/null
  [ -n "$holder_pid" ] && kill "$holder_pid" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT

# The terminal: what the program writes to it lands in serial.out. The shell keeps the
# terminal's own side open too (a sleeping process of its own, so that no Wine process
# inherits it), so that the program closing the port does not end socat.
: >"$dir/serial.out"
socat -u PTY,link="$dir/tty-com2",raw,echo=0 OPEN:"$dir/serial.out",creat,append 2>"$dir/socat.log" &
socat_pid=$!
for _ in $(seq 1 600); do [ -e "$dir/tty-com2" ] && break; sleep 0.05; done
[ -e "$dir/tty-com2" ] || { echo "FAIL socat made no terminal"; cat "$dir/socat.log"; exit 1; }
sleep 100000 3<>"$dir/tty-com2" &
holder_pid=$!

# Whether the program (or the Wine server for it) holds the terminal open (the port):
# written to port-state as "open" or "closed" whenever it changes, for the test to read.
# (No file the test opens may be called "com2...": to Windows that name is the device.)
pts="$(readlink -f "$dir/tty-com2")"
watch_terminal() {
  local last="" now p f
  while :; do
    now=closed
    for p in $(pgrep -f 'klingo32\.exe') $(. "$prefix/.winrun-state" 2>/dev/null; echo "${WINESERVER_PID:-}"); do
      for f in /proc/"$p"/fd/*; do
        if [ "$(readlink "$f" 2>/dev/null)" = "$pts" ]; then now=open; break 2; fi
      done
    done
    if [ "$now" != "$last" ]; then
      # the line settings the program gave the terminal, as Linux reports them
      [ "$now" = open ] && stty -F "$pts" -a >"$dir/port-line" 2>&1
      printf '%s' "$now" >"$dir/port-state.new" && mv -f "$dir/port-state.new" "$dir/port-state"
      last=$now
    fi
    sleep 0.2
  done
}

# The mapping is read when a session starts: set it, then start the session anew.
eval "$("$winrun" --prefix "$prefix" start)" || exit 2
session=1
"$winrun" --prefix "$prefix" exec -t 60 reg add 'HKLM\Software\Wine\Ports' /v COM2 /d "$dir/tty-com2" /f >/dev/null 2>&1
"$winrun" --prefix "$prefix" exec -t 60 reg add 'HKLM\Software\Wine\Ports' /v COM3 /d "$dir/no-such-tty" /f >/dev/null 2>&1
"$winrun" --prefix "$prefix" stop
session=0
eval "$("$winrun" --prefix "$prefix" start)" || exit 2
session=1
# the session made COM2 out of the mapping
"$winrun" --prefix "$prefix" exec -t 60 cmd /c exit >/dev/null 2>&1
link="$(readlink "$prefix/dosdevices/com2" 2>/dev/null)"
if [ "$link" != "$dir/tty-com2" ]; then
  echo "FAIL COM2 is not mapped to the terminal (dosdevices/com2 -> '$link')"; exit 1
fi

watch_terminal &
watch_pid=$!
export KLINGO_SERIAL_OUT="$(winpath "$dir/serial.out")"
export KLINGO_SERIAL_STATE="$(winpath "$dir/port-state")"
export KLINGO_SERIAL_LINE="$(winpath "$dir/port-line")"
export KLINGO_TEST_WORK="$(winpath "$dir/work")"
(cd "$dir/work" && "$winrun" --prefix "$prefix" exec -t 150 "$bindir/e2e_devices.exe" \
   --gtest_filter='SerialE2E.*') >"$dir/e2e.log" 2>&1
rc=$?
passed=$(sed -n 's/.*\[  PASSED  \] \([0-9]*\) test.*/\1/p' "$dir/e2e.log" | tail -n1)
skipped=$(sed -n 's/.*\[  SKIPPED \] \([0-9]*\) test.*/\1/p' "$dir/e2e.log" | tail -n1)
cat "$dir/e2e.log"
# the registry entries go again, so that the prefix keeps no mapping to a removed terminal
"$winrun" --prefix "$prefix" exec -t 60 reg delete 'HKLM\Software\Wine\Ports' /v COM2 /f >/dev/null 2>&1
"$winrun" --prefix "$prefix" exec -t 60 reg delete 'HKLM\Software\Wine\Ports' /v COM3 /f >/dev/null 2>&1
if [ $rc -eq 0 ] && [ "${passed:-0}" -ge 2 ] && [ "${skipped:-0}" -eq 0 ]; then
  echo "PASS serial cases of e2e_devices ($passed)"
  exit 0
fi
echo "FAIL serial cases of e2e_devices (exit $rc, passed ${passed:-0}, skipped ${skipped:-0})"
exit 1
