#!/bin/sh
# Installs what is missing, builds with the sanitizers and runs every test headless.
set -eu
cd "$(dirname "$0")/.."
sh tools/deps.sh
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVIK_SANITIZE=ON
cmake --build build-test -j"$(nproc)"
cd build-test
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
