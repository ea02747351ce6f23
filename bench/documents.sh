#!/usr/bin/env bash
# Opening, showing and saving a 20 MB PHP file in the editor, beside reading the same bytes
# with cat. Usage: bench/documents.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
probe=$build/bench/document_open_save
[ -x "$probe" ] || { echo "build the benchmarks first: cmake --build $build --target document_open_save" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The probe writes the file when it does not exist yet; cat then reads the same bytes.
"$probe" "$work/big.php"
hyperfine --warmup 2 --runs 10 --export-markdown "$build/bench-cat.md" "cat $work/big.php > /dev/null"
