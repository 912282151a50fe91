#!/usr/bin/env bash
# Builds the Debian package, checks it with lintian and its dependencies, unpacks it into a clean
# root and runs the program from there as a user who cannot write to the install: the
# demonstration office is made and billed, then the same office billed as the user's own, with
# the database made from the shipped one. Everything the program keeps for itself must be its
# user's alone (0600 files in 0700 folders) under umask 022; when the test runs as root it also
# tries to read those files as another user.
# Usage: package_test.sh BUILD_DIR VERSION
set -uo pipefail
build=$1 version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

deb="$work/quillmate_${version}_amd64.deb"
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" > "$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack"
  exit 1
fi
mv "$work/package/quillmate_${version}_amd64.deb" "$deb" 2>/dev/null || {
  ls "$work/package"
  echo "FAIL: cpack made no quillmate_${version}_amd64.deb"
  exit 1
}

# ---- the package itself ----
lintian --fail-on error --tag-display-limit 0 "$deb" > "$work/lintian.log" 2>&1 \
  || fail "lintian reports errors:
$(cat "$work/lintian.log")"

depends=$(dpkg-deb -f "$deb" Depends)
# Worked out from the program's libraries, and the programs it runs named besides.
for wanted in libc6 libqt6widgets6 libuno-cppu3 libsodium23 libreoffice-writer ure cups-client libqt6sql6-sqlite; do
  grep -q "\b$wanted\b" <<<"$depends" || fail "Depends lacks $wanted: $depends"
done
# Every dependency is a real package: the first of each choice that is installed here.
IFS=',' read -ra choices <<<"$depends"
for choice in "${choices[@]}"; do
  found=no
  IFS='|' read -ra names <<<"$choice"
  for name in "${names[@]}"; do
    name=$(sed 's/(.*//; s/[[:space:]]//g' <<<"$name")
    dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "install ok installed" && found=yes
  done
  [ "$found" = yes ] || fail "no package of \"$choice\" is installed here"
done

root="$work/root"
dpkg -x "$deb" "$root" || fail "dpkg -x"
for f in usr/bin/quillmate "usr/share/quillmate/QLM Invoice.doc" "usr/share/quillmate/QLM Database.mdb" \
         usr/share/quillmate/help/index.html usr/share/applications/quillmate.desktop \
         usr/share/icons/hicolor/48x48/apps/quillmate.png usr/share/man/man1/quillmate.1.gz \
         usr/share/doc/quillmate/copyright; do
  [ -e "$root/$f" ] || fail "the package lacks /$f"
done
# The install is read only: nobody but root writes to it.
chmod -R a-w "$root"
touch "$work/installed"

# ---- the program from the package, as a user who cannot write to it ----
home="$work/home"
mkdir -m 755 "$home"
as_user=()
other_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown 65534:65534 "$home"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
  other_user=(setpriv --reuid=65533 --regid=65533 --clear-groups --)
fi
run() {
  (cd "$home" && umask 022 && env -i PATH=/usr/bin:/bin HOME="$home" QT_QPA_PLATFORM=offscreen \
    "${as_user[@]}" "$root/usr/bin/quillmate" "$@")
}

demo="$home/demo"
made=$(run --demo "$demo" 2> "$work/demo.err") || fail "quillmate --demo: $(cat "$work/demo.err")"
from=$(sed -n 's/^Documents dated \([^ ]*\) to \([^ ]*\) in .*/\1/p' <<<"$made")
to=$(sed -n 's/^Documents dated \([^ ]*\) to \([^ ]*\) in .*/\2/p' <<<"$made")
practice="Lakeside Family Practice"
run --office "$demo" bill --practice "$practice" --from "$from" --to "$to" --report "$demo/reports/office.rpt" \
  > "$work/bill.out" 2>&1 || fail "quillmate --office bill: $(cat "$work/bill.out")"
grep -q ": 15 documents," "$work/bill.out" || fail "the office's bill: $(cat "$work/bill.out")"

# The same office as the user's own: the program folder is the user's data folder, its database
# made from the shipped one.
config="$home/.config/Quillmate"
data="$home/.local/share/Quillmate"
(umask 022 && mkdir -p "$config" && cp "$demo/config/settings.sqlite" "$config/") && \
  { [ "$(id -u)" -ne 0 ] || chown -R 65534:65534 "$home/.config"; }
run bill --practice "$practice" --from "$from" --to "$to" --report "$demo/reports/own.rpt" \
  > "$work/own.out" 2>&1 || fail "quillmate bill: $(cat "$work/own.out")"
grep -q ": 15 documents," "$work/own.out" || fail "the user's own bill: $(cat "$work/own.out")"
[ "$(sqlite3 "$data/QLM Database.mdb" 'SELECT COUNT(*) > 0 FROM tblQLMDoctor')" = 1 ] \
  || fail "the bill wrote no history into $data/QLM Database.mdb"

mode() { stat -c %a "$1" 2>/dev/null || echo missing; }
for f in "$config/settings.sqlite" "$data/QLM Database.mdb" "$demo/config/settings.sqlite" \
         "$demo/program/QLM Database.mdb"; do
  [ "$(mode "$f")" = 600 ] || fail "$f is $(mode "$f"), not 600"
done
for d in "$config" "$data" "$demo/config" "$demo/program"; do
  [ "$(mode "$d")" = 700 ] || fail "$d is $(mode "$d"), not 700"
done
# The report went to the office's report folder: it follows the folder and the umask.
[ "$(mode "$demo/reports/own.rpt")" = 644 ] || fail "the report in the shared folder is $(mode "$demo/reports/own.rpt")"
[ -z "$(find "$root" -newer "$work/installed" 2>/dev/null)" ] || fail "something in the install was written"

if [ ${#other_user[@]} -gt 0 ]; then
  for f in "$config/settings.sqlite" "$data/QLM Database.mdb" "$demo/config/settings.sqlite" \
           "$demo/program/QLM Database.mdb"; do
    "${other_user[@]}" cat "$f" > /dev/null 2>&1 && fail "another user can read $f"
  done
  "${other_user[@]}" cat "$demo/reports/own.rpt" > /dev/null 2>&1 || fail "the office's report folder is not shared"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "package OK"
