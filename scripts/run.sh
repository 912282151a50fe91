#!/usr/bin/env bash
# Installs, builds and starts Quillmate. Without a display it says how to run it under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "There is no display here. Start Quillmate on a virtual one with:"
  echo "  xvfb-run -a -s '-screen 0 1600x1000x24' build/bin/quillmate"
  exit 0
fi
exec build/bin/quillmate
