#!/usr/bin/env bash
# Installs the Debian packages Karmilon needs to build, run and test; does
# nothing when they are all there already.
set -euo pipefail

packages=(
  g++ cmake ninja-build
  qt6-base-dev libqt6sql6-sqlite qt6-translations-l10n
  libsodium-dev
  fonts-liberation2
  xvfb xauth poppler-utils sqlite3
  dpkg-dev file
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
