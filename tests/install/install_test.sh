#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the layout: the program, the support
# folder with everything the program ships (and nothing else), read only for everyone but its
# owner, the desktop entry, the icons at their sizes, the man page and the package documents.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR DESKTOP_FILE_VALIDATE CMAKE OFFICE_PROGRAM_DIR
set -uo pipefail
build=$1 source=$2 validate=$3 cmake=${4:-cmake} office=${5:-/usr/lib/libreoffice/program}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if ! (umask 022 && "$cmake" --install "$build" --prefix "$prefix") > "$prefix.log" 2>&1; then
  cat "$prefix.log"; rm -f "$prefix.log"
  echo "FAIL: cmake --install"
  exit 1
fi
rm -f "$prefix.log"

[ -f "$prefix/bin/quillmate" ] && [ -x "$prefix/bin/quillmate" ] || fail "bin/quillmate is not the program"
# The office's program folder is the only library search path the installed program keeps.
runpath=$(objdump -p "$prefix/bin/quillmate" | awk '$1 == "RUNPATH" || $1 == "RPATH" { print $2 }')
[ "$runpath" = "$office" ] || fail "the installed program's library search path is \"$runpath\""

support="$prefix/share/quillmate"
# What the support folder must hold, worked out here from the sources.
expected=("QLM Database.mdb" "QLM filecopy.AVI" "QLM.png" "help")
for kind in doc dot; do
  for src in "$source/support/templates/$kind"/*.fodt; do
    [ -e "$src" ] || continue
    expected+=("$(basename "$src" .fodt).$kind")
  done
done
actual=$(cd "$support" && ls -A | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
[ "$actual" = "$wanted" ] || fail "the support folder holds:
$actual
expected:
$wanted"
[ -f "$support/help/index.html" ] || fail "no help/index.html"
[ "$(head -c 15 "$support/QLM Database.mdb")" = "SQLite format 3" ] || fail "the database is no SQLite file"
open=$(find "$support" \( -type f ! -perm 0644 \) -o \( -type d ! -perm 0755 \))
[ -z "$open" ] || fail "support files not 0644 (folders 0755): $open"

desktop="$prefix/share/applications/quillmate.desktop"
[ -f "$desktop" ] || fail "no desktop entry"
"$validate" "$desktop" || fail "desktop-file-validate rejects the entry"
grep -qx 'Exec=quillmate' "$desktop" || fail "the entry does not run quillmate"
grep -qx 'Icon=quillmate' "$desktop" || fail "the entry does not name the icon"

for size in 16 22 24 32 48 64 128 256; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/quillmate.png"
  if [ ! -f "$png" ]; then
    fail "no ${size}x${size} icon"
    continue
  fi
  dims=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); assert d[:8]==b"\x89PNG\r\n\x1a\n"; print("%dx%d" % struct.unpack(">II", d[16:24]))' "$png") \
    || fail "$png is no PNG"
  [ "$dims" = "${size}x${size}" ] || fail "$png is $dims"
done
[ -f "$prefix/share/icons/hicolor/scalable/apps/quillmate.svg" ] || fail "no scalable icon"

man="$prefix/man.1"
if ! gzip -dc "$prefix/share/man/man1/quillmate.1.gz" > "$man"; then
  fail "no compressed man page"
else
  grep -q '@QLM_' "$man" && fail "the man page has unfilled placeholders"
  grep -qF "$prefix/share/quillmate/" "$man" || fail "the man page does not name the support folder"
  for word in '\\-\\-demo' 'bill \\-\\-practice' '\\-\\-invoice\\-pdf' '\\-\\-jobs' 'EXIT STATUS'; do
    grep -q -- "$word" "$man" || fail "the man page lacks $word"
  done
  if command -v groff > /dev/null; then
    warnings=$(groff -man -ww -z "$man" 2>&1)
    [ -z "$warnings" ] || fail "groff warns: $warnings"
  fi
fi

[ -f "$prefix/share/doc/quillmate/copyright" ] || fail "no copyright file"
gzip -dc "$prefix/share/doc/quillmate/changelog.gz" | head -1 | grep -q '^quillmate (' || fail "no changelog"

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "install layout OK"
