#!/usr/bin/env bash
# Installs what is missing, builds the program and its library only (not the tests and
# benchmarks), and starts it; its arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/installer_dependances.sh
bash scripts/construire.sh sorelvin App
exec "${SORELVIN_BUILD:-build}/bin/sorelvin" "$@"
