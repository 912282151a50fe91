#!/usr/bin/env bash
# Installs what is missing, then configures and builds Quillmate into build/ (the program
# folder is build/bin). CI builds treat warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQLM_WERROR="$werror" "$@"
cmake --build build -j"$(nproc)"
