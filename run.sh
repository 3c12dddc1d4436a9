#!/usr/bin/env bash
# Installs what is missing, builds the release build of the program and the
# emulator (no tests) in build/ and starts the program. Arguments go to the
# program.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
px920_install_deps

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DPX920_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)"
exec ./build/px920 "$@"
