#!/usr/bin/env bash
# Configures and builds into ${SORELVIN_BUILD:-build}.
set -euo pipefail
cd "$(dirname "$0")/.."
dossier="${SORELVIN_BUILD:-build}"
cmake -S . -B "$dossier" -G Ninja -DCMAKE_BUILD_TYPE="${SORELVIN_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build "$dossier" -j "$(nproc)"
