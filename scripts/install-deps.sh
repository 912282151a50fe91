#!/usr/bin/env bash
# Installs the Debian 12 packages Quillmate needs to build, run and test, when any is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6sql6-sqlite libqt6printsupport6 libgl-dev
  # The reports' charts and their SVG files; Qt Charts' CMake files need Qt OpenGL's.
  qt6-charts-dev qt6-svg-dev libqt6opengl6-dev
  libreoffice-writer-nogui libreoffice-dev libreoffice-dev-common
  libgtest-dev libgmock-dev
  poppler-utils xvfb xauth fonts-liberation2 xdotool
  sqlite3
  libsodium-dev
  # The shared office database: Qt SQL's PostgreSQL driver, and the server the tests run privately.
  libqt6sql6-psql postgresql
  # The desktop entry's test; the Debian package's check.
  desktop-file-utils lintian
)
# The project printing test runs a private CUPS scheduler with a queue of its own.
packages+=(cups-daemon cups-client)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
