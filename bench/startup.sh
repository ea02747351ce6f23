#!/usr/bin/env bash
# Times start-up to the first painted main window over repeated runs, offscreen, with a fresh
# configuration folder (the first run creates it; the others find it), using hyperfine.
# Usage: bench/startup.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
probe=$build/bench/startup_probe
[ -x "$probe" ] || { echo "build the benchmarks first: cmake --build $build --target startup_probe" >&2; exit 1; }
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=$config
hyperfine --warmup 3 --runs 30 --export-markdown "$build/bench-startup.md" "$probe"
