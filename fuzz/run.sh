#!/usr/bin/env bash
# Builds the fuzz targets with clang and the sanitizers and runs each in process (no sockets,
# no windows) for SECONDS (default 60); fails when one finds a crash, a leak, undefined
# behaviour or an input slower than 10 s, keeping that input in BUILD/fuzz-artifacts/.
#
#   fuzz/run.sh [SECONDS] [TARGET...]   fuzz each target (dbgp, project; default both)
#   fuzz/run.sh --merge [TARGET...]     minimise all three folders into fuzz/corpus/TARGET, for
#                                       committing: the fewest inputs that reach every edge
#
# Each target starts from three folders: what earlier runs on this machine found (GROWN, where
# new inputs go), the minimised corpus kept in the repository (fuzz/corpus/TARGET) and seeds
# made afresh from the recorded DBGp packets and the project files the program writes.
# Folders: build TALVENIX_FUZZ_DIR (default ./build-fuzz), GROWN TALVENIX_FUZZ_CACHE/TARGET
# (default ${XDG_CACHE_HOME:-~/.cache}/talvenix-fuzz/TARGET).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TALVENIX_FUZZ_DIR:-$root/build-fuzz}
cache=${TALVENIX_FUZZ_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/talvenix-fuzz}
fixtures=$root/tests/fixtures/dbgp

merge=false
if [ "${1:-}" = --merge ]; then
  merge=true
  shift
else
  seconds=${1:-60}
  [ $# -gt 0 ] && shift
fi
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(dbgp project)

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTALVENIX_FUZZ=ON >/dev/null
cmake --build "$build" --target "${targets[@]/%/_fuzzer}" project_seeds

# DBGp seeds: each captured packet framed as Xdebug frames it, and one whole session in order,
# behind the fuzzer's header (read sizes, then edits: toggle line 5 and line 11 of the
# captured script, insert a line above 3, flush).
seed_dbgp() {
  frame() { for f in "$@"; do printf '%d\0' "$(stat -c %s "$f")"; cat "$f"; printf '\0'; done; }
  header() { printf '\003\000\007\000\015\001\005\003\000'; }
  for f in "$fixtures"/*.xml "$fixtures"/inspection/*.xml; do
    { header; frame "$f"; } >"$1/seed-$(basename "$f" .xml)"
  done
  local session=(init breakpoint_set run_break context_get step_over property_get_page0
                 run_to_end_stopping stop)
  { header; for name in "${session[@]}"; do frame "$fixtures/$name.xml"; done; } >"$1/seed-session"
  # A session that answers the start-up's feature commands too, so the engine gets past them to
  # the break, context and property handlers (edits: toggles, then a page of $arr's children).
  local full=$fixtures/sessions/cli-full
  { printf '\003\007\000\007\000\007\000\006\000'
    frame "$fixtures/init.xml" "$full/feature_set_multiple_sessions.xml" \
      "$full/feature_set_multiple_sessions.xml" "$full/feature_get_supports_async.xml"
    for name in breakpoint_set run_break context_get property_get_page0 run_to_end_stopping stop; do
      frame "$fixtures/$name.xml"
    done; } >"$1/seed-session-full"
  # A session whose break is inspected: the start's eight settings answered, then the stack,
  # the contexts, a step out with its return value, evaluations, the output and notifies
  # between the answers (edits: a frame selected, a value set, an evaluation).
  local inspection=$fixtures/inspection
  { printf '\003\007\041\007\102\007\003\007\000'
    frame "$fixtures/init.xml"
    for _ in 1 2 3 4 5 6; do frame "$full/feature_set_multiple_sessions.xml"; done
    frame "$inspection/stdout.xml" "$full/feature_get_supports_async.xml" \
      "$fixtures/breakpoint_set.xml" "$fixtures/notify_breakpoint_resolved.xml" \
      "$fixtures/run_break.xml" "$inspection/stack_get.xml" "$fixtures/context_names.xml" \
      "$fixtures/context_get.xml" "$fixtures/notify_breakpoint_resolved.xml" \
      "$fixtures/context_get.xml" "$fixtures/context_get.xml" "$fixtures/eval.xml" \
      "$inspection/eval_parse_error.xml" "$inspection/property_set.xml" \
      "$inspection/step_out_return_value.xml" "$inspection/property_value.xml" \
      "$inspection/stream_stdout.xml" "$inspection/run_to_end_stopping_after_stream.xml" \
      "$fixtures/stop.xml"; } >"$1/seed-session-inspected"
}

# Project seeds: the project files the program writes and the broken ones of the tests.
seed_project() { "$build/fuzz/project_seeds" "$1"; }

status=0
for target in "${targets[@]}"; do
  committed=$root/fuzz/corpus/$target
  grown=$cache/$target
  seeds=$build/fuzz-seeds/$target
  rm -rf "$seeds"
  mkdir -p "$committed" "$grown" "$seeds" "$build/fuzz-artifacts"
  "seed_$target" "$seeds"
  fuzzer=$build/fuzz/${target}_fuzzer
  if $merge; then
    # Edges only (no hit counts): a few hundred inputs instead of thousands. The grown folder
    # keeps the rest for this machine's next runs.
    merged=$(mktemp -d)
    "$fuzzer" -merge=1 -use_counters=0 "$merged" "$committed" "$grown" "$seeds"
    rm -rf "$committed" && mv "$merged" "$committed" && chmod 755 "$committed"
    echo "$target: $(find "$committed" -type f | wc -l) inputs in ${committed#"$root"/}"
  else
    echo "== $target: $seconds s from ${committed#"$root"/}, $grown and fresh seeds"
    "$fuzzer" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$build/fuzz-artifacts/$target-" "$grown" "$committed" "$seeds" || status=$?
  fi
done
exit "$status"
