#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the layout: the program folder with the
# program and everything it ships (and nothing else), the command link, the desktop entry, the
# icons at their sizes and the man page.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR DESKTOP_FILE_VALIDATE CMAKE
set -uo pipefail
build=$1 source=$2 validate=$3 cmake=${4:-cmake}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if ! "$cmake" --install "$build" --prefix "$prefix" > "$prefix.log" 2>&1; then
  cat "$prefix.log"; rm -f "$prefix.log"
  echo "FAIL: cmake --install"
  exit 1
fi
rm -f "$prefix.log"

program="$prefix/lib/quillmate"
# What the program folder must hold, worked out here from the sources.
expected=("quillmate" "QLM Database.mdb" "QLM filecopy.AVI" "QLM.png" "help")
for kind in doc dot; do
  for src in "$source/support/templates/$kind"/*.fodt; do
    [ -e "$src" ] || continue
    expected+=("$(basename "$src" .fodt).$kind")
  done
done
actual=$(cd "$program" && ls -A | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
[ "$actual" = "$wanted" ] || fail "program folder holds:
$actual
expected:
$wanted"

[ -x "$program/quillmate" ] || fail "the program is not executable"
[ -f "$program/help/index.html" ] || fail "no help/index.html"
[ "$(head -c 15 "$program/QLM Database.mdb")" = "SQLite format 3" ] || fail "the database is no SQLite file"

# The command on the path leads to the program inside its folder.
[ -L "$prefix/bin/quillmate" ] || fail "bin/quillmate is not a link"
[ "$(readlink -f "$prefix/bin/quillmate")" = "$(readlink -f "$program/quillmate")" ] || fail "bin/quillmate leads elsewhere"
case "$(readlink "$prefix/bin/quillmate")" in /*) fail "bin/quillmate is an absolute link, it breaks when the tree moves" ;; esac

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

man="$prefix/share/man/man1/quillmate.1"
if [ ! -f "$man" ]; then
  fail "no man page"
else
  grep -q '@QLM_' "$man" && fail "the man page has unfilled placeholders"
  for word in '\\-\\-demo' 'bill \\-\\-practice' '\\-\\-invoice\\-pdf' '\\-\\-jobs' 'EXIT STATUS'; do
    grep -q -- "$word" "$man" || fail "the man page lacks $word"
  done
  if command -v groff > /dev/null; then
    warnings=$(groff -man -ww -z "$man" 2>&1)
    [ -z "$warnings" ] || fail "groff warns: $warnings"
  fi
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "install layout OK"
