#!/usr/bin/env bash
# Builds the DBGp fuzzer with clang and the sanitizers, then runs it in process (no sockets) for
# SECONDS (default 60). Exits non-zero when it finds a crash, a leak or an input slower than
# 10 s; the input that failed is kept in BUILD/fuzz-artifacts/.
# Usage: fuzz/run.sh [SECONDS]   (build folder: TALVENIX_FUZZ_DIR, default ./build-fuzz)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TALVENIX_FUZZ_DIR:-$root/build-fuzz}
seconds=${1:-60}
fixtures=$root/../shared/fixtures/dbgp

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTALVENIX_FUZZ=ON >/dev/null
cmake --build "$build" --target dbgp_fuzzer

# Seeds: each captured packet framed as Xdebug frames it, and one whole session in order,
# behind the fuzzer's header (read sizes, then edits: toggle line 5 and line 11 of the
# captured script, insert a line above 3, flush).
corpus=$build/fuzz-corpus
mkdir -p "$corpus" "$build/fuzz-artifacts"
frame() { for f in "$@"; do printf '%d\0' "$(stat -c %s "$f")"; cat "$f"; printf '\0'; done; }
header() { printf '\003\000\007\000\015\001\005\003\000'; }
if [ -d "$fixtures" ]; then
  for f in "$fixtures"/*.xml; do { header; frame "$f"; } >"$corpus/seed-$(basename "$f" .xml)"; done
  session=(init breakpoint_set run_break context_get step_over property_get_page0
           run_to_end_stopping stop)
  { header; for name in "${session[@]}"; do frame "$fixtures/$name.xml"; done; } >"$corpus/seed-session"
fi

"$build/fuzz/dbgp_fuzzer" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$build/fuzz-artifacts/" "$corpus"
