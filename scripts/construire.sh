#!/usr/bin/env bash
# Configures and builds into ${SORELVIN_BUILD:-build}.
set -euo pipefail
cd "$(dirname "$0")/.."
dossier="${SORELVIN_BUILD:-build}"
lanceur=()
# A compiler cache, where the machine has one, shares objects between work trees.
command -v ccache >/dev/null && lanceur=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$dossier" -G Ninja -DCMAKE_BUILD_TYPE="${SORELVIN_TYPE:-RelWithDebInfo}" "${lanceur[@]}" >/dev/null
cmake --build "$dossier" -j "${SORELVIN_JOBS:-$(nproc)}"
