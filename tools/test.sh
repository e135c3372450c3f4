#!/bin/sh
# Installs what is missing, checks the formatting, builds with the sanitizers and runs every test headless.
set -eu
cd "$(dirname "$0")/.."
sh tools/deps.sh
sh tools/format-check.sh
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVIK_SANITIZE=ON
cmake --build build-test -j"$(nproc)"
cd build-test
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
