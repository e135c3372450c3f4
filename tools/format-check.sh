#!/bin/sh
# Fails when a C++ file under src/, tests/ or bench/ is not formatted as .clang-format says.
set -eu
cd "$(dirname "$0")/.."
find src tests bench -name '*.cpp' -o -name '*.h' | sort | xargs clang-format --dry-run -Werror
