#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
set -euo pipefail
paquets=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev libgl-dev qt6-translations-l10n qt6-l10n-tools
  libsqlite3-dev sqlite3 nlohmann-json3-dev libcsv-dev libzip-dev libxlsxwriter-dev
  libgtest-dev libgmock-dev
  clang libclang-rt-14-dev lld
  fonts-dejavu-core xvfb xauth xdotool libx11-dev openbox dbus-daemon at-spi2-core libatspi2.0-dev
  orca  # the screen reader the real-window tests listen to
)
manquants=()
for p in "${paquets[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || manquants+=("$p")
done
if ((${#manquants[@]})); then
  echo "Installing: ${manquants[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${manquants[@]}"
fi
