#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/installer_dependances.sh
bash scripts/construire.sh
export QT_QPA_PLATFORM=offscreen TZ=Europe/Paris
cd "${SORELVIN_BUILD:-build}"
statut=0
# Data, catalogue and services tests run once: a race in the worker must not pass on a retry.
ctest --output-on-failure -j "$(nproc)" --timeout 600 -LE ecrans || statut=1
# A screen test that fails is run once more before the run fails: offscreen window activation
# and focus can lag on a loaded machine. A real fault fails twice.
ctest --output-on-failure -j "$(nproc)" --timeout 600 -L ecrans --repeat until-pass:2 || statut=1
exit $statut
