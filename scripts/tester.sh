#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/installer_dependances.sh
bash scripts/construire.sh
export QT_QPA_PLATFORM=offscreen TZ=Europe/Paris
cd "${SORELVIN_BUILD:-build}"
ctest --output-on-failure -j "$(nproc)" --timeout 600
