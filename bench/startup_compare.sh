#!/usr/bin/env bash
# Start-up to the first painted top-level window of the program beside Geany's, both under one
# Xvfb display with no window manager, timed alike from outside by first_paint (an X client
# that waits for the first DAMAGE report on the mapped window, see first_paint.cpp). The two
# programs run alternately, so that the machine's load falls on both alike, in two ways:
#   cold: each run gets a new, empty home folder (XDG_CONFIG_HOME, XDG_CACHE_HOME and
#         XDG_DATA_HOME inside it): the first-run paths of both programs;
#   warm: each program keeps one home folder across its runs, after one run that is not
#         counted: what a user sees on every later start.
# Prints each median in milliseconds and the program's time as a multiple of Geany's.
# Usage: bench/startup_compare.sh [BUILD_DIR] [RUNS]   (defaults: build, 31)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${2:-31}
program=$build/src/talvenix
timer=$build/bench/first_paint
for tool in Xvfb geany; do
  if ! command -v "$tool" >/dev/null; then
    echo "startup_compare: skipped, $tool is not installed (apt-get install xvfb geany)"
    exit 0
  fi
done
if [ ! -x "$timer" ]; then
  echo "startup_compare: skipped, $timer was not built (it needs libxcb-damage0-dev)"
  exit 0
fi
[ -x "$program" ] || { echo "build the program first: cmake --build $build" >&2; exit 1; }

work=$(mktemp -d)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# The server writes the display number it found free once it accepts clients.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "startup_compare: Xvfb did not start" >&2; exit 1; }
display=:$(cat "$work/display")
# Accepting clients on the socket too, not only on the abstract name.
for _ in $(seq 100); do [ -S "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
mkdir -m 700 "$work/runtime"

# One timed start of a program with HOME at $1; prints the milliseconds.
timed_start() {
  local home=$1
  shift
  mkdir -p "$home"
  env -u QT_QPA_PLATFORM -u DBUS_SESSION_BUS_ADDRESS -u XDG_CONFIG_DIRS DISPLAY="$display" \
    HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" \
    XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$work/runtime" \
    "$timer" "$@" 2>>"$work/errors.log" || {
    echo "startup_compare: a timed start of $1 failed:" >&2
    cat "$work/errors.log" >&2
    exit 1
  }
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int(NR / 2) + 1] }'; }

measure() {
  local mode=$1 ours=$work/$1-ours.txt peers=$work/$1-geany.txt
  : >"$ours"
  : >"$peers"
  if [ "$mode" = warm ]; then
    timed_start "$work/warm-ours" "$program" >/dev/null
    timed_start "$work/warm-geany" geany >/dev/null
  fi
  for i in $(seq "$runs"); do
    local ourHome=$work/warm-ours peerHome=$work/warm-geany
    if [ "$mode" = cold ]; then
      ourHome=$work/cold-ours-$i
      peerHome=$work/cold-geany-$i
    fi
    timed_start "$ourHome" "$program" >>"$ours"
    timed_start "$peerHome" geany >>"$peers"
    [ "$mode" = cold ] && rm -rf "$ourHome" "$peerHome"
  done
  local a b
  a=$(median <"$ours")
  b=$(median <"$peers")
  awk -v mode="$mode" -v runs="$runs" -v a="$a" -v b="$b" 'BEGIN {
    printf "%s start (%d runs each, alternately): talvenix %.1f ms, Geany %.1f ms (medians), ratio %.2fx\n",
      mode, runs, a, b, a / b }'
}

echo "Start-up to the first painted window under Xvfb $display ($(geany --version | head -1)); load: $(uptime | sed 's/.*load average/load average/')"
measure cold
measure warm
