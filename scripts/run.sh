#!/usr/bin/env bash
# Installs, builds and starts Quillmate. Without a display it shows the program's main job instead:
# it makes the demonstration office in a temporary folder, bills one practice for the office's
# week, and prints where the report file, the invoice PDF and a directory PDF are.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
program=build/bin/quillmate
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$program"
fi

echo "There is no display here: billing the demonstration office from the command line."
echo "(Start the window on a virtual display with: xvfb-run -a -s '-screen 0 1600x1000x24' $program)"
office="$(mktemp -d "${TMPDIR:-/tmp}/quillmate-demo.XXXXXX")/office"
made=$("$program" --demo "$office")
echo "$made"
# "Documents dated M/D/YYYY to M/D/YYYY in ..."
from=$(sed -n 's/^Documents dated \([^ ]*\) to \([^ ]*\) in .*/\1/p' <<<"$made")
to=$(sed -n 's/^Documents dated \([^ ]*\) to \([^ ]*\) in .*/\2/p' <<<"$made")
practice="Lakeside Family Practice"
reports="$office/reports"
"$program" --office "$office" bill --practice "$practice" --from "$from" --to "$to" \
  --report "$reports/$practice.rpt" --invoice-pdf "$reports/$practice invoice.pdf" --jobs 2
"$program" --office "$office" directory doctors --pdf "$reports/Doctor directory.pdf"
echo "Open the office in the window with: $program --office \"$office\""
