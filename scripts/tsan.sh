#!/usr/bin/env bash
# The race check: builds the tests with ThreadSanitizer in build-tsan/ (with
# tests/support/tsanqt.cpp, which tells it about Qt's locks) and runs the
# link, network and emulator tests under it. Exits non-zero on a failed test
# or on any report (ThreadSanitizer then ends the test with exit code 66).
#   scripts/tsan.sh [ctest arguments]      e.g. scripts/tsan.sh -R tst_fifo
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
px920_install_deps

jobs="${JOBS:-$(nproc)}"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPX920_TSAN=ON \
    -DPX920_TESTS=ON >/dev/null
cmake --build build-tsan -j"$jobs"
export QT_QPA_PLATFORM=offscreen
# Qt's libraries are not instrumented: see tests/tsan.supp.
export TSAN_OPTIONS="suppressions=$PWD/tests/tsan.supp second_deadlock_stack=1 history_size=4 ${TSAN_OPTIONS:-}"
cd build-tsan
ctest --output-on-failure -j"$jobs" -L '^(link|net|emu)$' "$@"
