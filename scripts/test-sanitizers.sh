#!/usr/bin/env bash
# Builds the program and its tests a second time with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-asan/ and runs every test there: memory faults and undefined behaviour fail the run.
# The office runs as its own, uninstrumented process; only this program's code is checked.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
here="$(pwd)"
flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" "$@"
cmake --build build-asan -j"$(nproc)"
cd build-asan
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_init_order=1:detect_stack_use_after_return=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$here/scripts/sanitizer-suppressions.txt:print_suppressions=0"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 --timeout 3000
