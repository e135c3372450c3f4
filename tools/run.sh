#!/bin/sh
# Installs what is missing, builds the programs (no tests, no benchmarks) and starts one of them:
# ulvix (the default) or odrix.
set -eu
cd "$(dirname "$0")/.."
program="${1:-ulvix}"
case "$program" in
  ulvix|odrix) ;;
  *) echo "usage: sh tools/run.sh [ulvix|odrix]" >&2; exit 2 ;;
esac
sh tools/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVIK_TESTS=OFF -DZORVIK_BENCH=OFF
cmake --build build -j"$(nproc)" --target ulvix odrix
exec "./build/bin/$program"
