#!/usr/bin/env bash
# Builds the program and its tests a second time with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-asan/ and runs every test there: memory faults and undefined behaviour fail the run.
# The office runs as its own, uninstrumented process; only this program's code is checked.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
here="$(pwd)"
# UBSan's vptr check is off: the office's UNO bridge makes its proxy objects' virtual tables at
# run time, which that check cannot know (see scripts/sanitizer-suppressions.txt).
flags="-fsanitize=address,undefined -fno-sanitize=vptr -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" "$@"
cmake --build build-asan -j"$(nproc)"
cd build-asan
# Memory errors and undefined behaviour end the test program with a report. Leak checking is off
# in this run: it is a separate pass to be triaged first. Reports from outside the program are
# suppressed only through the documented list.
supp="$here/scripts/sanitizer-suppressions.txt"
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:strict_init_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$supp"
export LSAN_OPTIONS="suppressions=$supp"
# The install and package checks look at files and packaging, not at this program's memory: the
# first run has done them.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 --timeout 3000 \
  -E '^(desktop_entry_valid|install_layout|debian_package)$'
