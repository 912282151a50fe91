#!/bin/sh
# Stops every test PostgreSQL server still running under the folder $1 (one folder per test
# program) and removes the folders. Safe to run when there is none.
root="$1"
[ -d "$root" ] || exit 0
pg_ctl=$(ls -d /usr/lib/postgresql/*/bin/pg_ctl 2>/dev/null | sort -V | tail -n 1)
for dir in "$root"/*/; do
  [ -f "$dir/postmaster.pid" ] || continue
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$pg_ctl" stop -s -m immediate -D "$dir" || true
  else
    "$pg_ctl" stop -s -m immediate -D "$dir" || true
  fi
done
rm -rf "$root"
