#!/usr/bin/env bash
# One entry point for developers and CI.
#   ./build.sh run     install what is missing, build, start the IDE
#   ./build.sh test    install what is missing, build, run the whole test suite
#   ./build.sh deps    only install the missing Debian packages
#   ./build.sh build   only configure and build (into ./build), with the PHP language server
#                      (intelephense, from npm) installed into ./build/language-server
#   ./build.sh bench   install what is missing (and Xvfb and Geany), build, run every benchmark
#   ./build.sh check   the cheap checks CI runs first: layers and formatting
#   ./build.sh fuzz [SECONDS]   build the fuzzers (DBGp input, project files; clang, sanitizers)
#                      into ./build-fuzz and run each for SECONDS (default 60) from the corpus
#                      in fuzz/corpus; fails when one finds a crash
#   ./build.sh fuzz-merge   minimise what fuzzing found into fuzz/corpus, for committing
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
build=${TALVENIX_BUILD_DIR:-$root/build}

# Build tools and libraries; the PHP runtime the tests talk to; Node.js, which runs the
# JavaScript the HTML converter writes and the language server; hyperfine and Google Benchmark
# for benchmarks, with the XCB DAMAGE headers for timing first paints under Xvfb; clang with its
# libFuzzer runtime for the fuzzer; an icon theme for the toolbar; python3 and clang-format for
# the checks.
packages=(
  cmake ninja-build g++ pkg-config python3 clang-format
  qt6-base-dev libqscintilla2-qt6-dev libsqlite3-dev libpugixml-dev
  libgl-dev libfontconfig-dev fonts-dejavu-core adwaita-icon-theme
  php-cli php-xdebug apache2 libapache2-mod-php nodejs hyperfine libbenchmark-dev clang libclang-rt-14-dev
  libxcb-damage0-dev
)
# Only the benchmarks need these: an X server, and Geany as the peer start-up is timed against.
bench_packages=(xvfb geany)

# Also installs the packages given as arguments.
deps() {
  local missing=()
  for package in "${packages[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed$' \
      || missing+=("$package")
  done
  # npm installs the language server. Some Node.js builds carry their own npm, which Debian's
  # npm package would conflict with: it is installed only when there is no npm at all.
  command -v npm >/dev/null || missing+=(npm)
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
}

# TALVENIX_WERROR=ON (CI sets it) makes every warning an error.
build() {
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTALVENIX_WERROR="${TALVENIX_WERROR:-OFF}" >/dev/null
  cmake --build "$build"
  language_server
}

# intelephense at the exact version of tools/language-server/package-lock.json, installed with
# npm ci into $build/language-server (where the program and the tests look for it); skipped when
# that version is there already. Its packages' install scripts are not run: it needs none.
language_server() {
  local from="$root/tools/language-server" to="$build/language-server"
  local wanted installed=""
  wanted=$(node -p "require('$from/package.json').dependencies.intelephense")
  [ -f "$to/node_modules/intelephense/package.json" ] &&
    installed=$(node -p "require('$to/node_modules/intelephense/package.json').version")
  if [ "$installed" = "$wanted" ] && cmp -s "$from/package-lock.json" "$to/package-lock.json"; then
    return 0
  fi
  echo "Installing the PHP language server: intelephense $wanted"
  mkdir -p "$to"
  cp "$from/package.json" "$from/package-lock.json" "$to/"
  if ! (cd "$to" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error); then
    echo "build.sh: installing intelephense $wanted with npm into $to failed." >&2
    exit 1
  fi
}

# Includes only go down the layers (tools/check_layers.py); every source is formatted as
# .clang-format says.
check() {
  python3 "$root/tools/check_layers.py" "$root"
  (cd "$root" && git ls-files -- '*.cpp' '*.h' | xargs clang-format --dry-run --Werror)
  echo "Layers and formatting: fine."
}

case "${1:-}" in
  deps) deps ;;
  build) deps; build ;;
  run) deps; build; exec "$build/src/talvenix" "${@:2}" ;;
  test)
    deps; build
    cd "$build"
    ctest --output-on-failure --timeout 600 "${@:2}"
    ;;
  bench)
    deps "${bench_packages[@]}"; build
    "$root/bench/startup.sh" "$build"
    "$root/bench/startup_compare.sh" "$build"
    "$build/bench/dbgp_bench" --benchmark_min_time=0.5
    "$build/bench/property_fill"
    "$build/bench/init_to_run"
    "$root/bench/documents.sh" "$build"
    "$build/bench/document_save"
    "$build/bench/document_save" ansi
    "$build/bench/document_memory"
    "$build/bench/php_output"
    "$build/bench/step_watches"
    "$build/bench/debug_output"
    "$build/bench/inspect_limits"
    "$build/bench/project_copy"
    "$build/bench/project_tree_bench"
    "$build/bench/find_in_files_bench"
    "$build/bench/editor_code_intelligence"
    "$build/bench/problem_marks_bench"
    "$build/bench/lsp_completion"
    "$build/bench/code_navigation_bench"
    ;;
  check) deps; check ;;
  fuzz) deps; "$root/fuzz/run.sh" "${2:-60}" ;;
  fuzz-merge) deps; "$root/fuzz/run.sh" --merge ;;
  *) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
esac
