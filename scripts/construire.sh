#!/usr/bin/env bash
# Configures and builds into ${SORELVIN_BUILD:-build}.
# SORELVIN_SANITISEURS=1: a checking build instead, with AddressSanitizer and
# UndefinedBehaviorSanitizer, into ${SORELVIN_BUILD:-build-asan}; optimised lightly and with line
# tables only, which is all a sanitizer report needs and a fraction of the compile and link time.
set -euo pipefail
cd "$(dirname "$0")/.."
options=()
if [ "${SORELVIN_SANITISEURS:-0}" = 1 ]; then
  dossier="${SORELVIN_BUILD:-build-asan}"
  drapeaux="-O1 -g1 -DNDEBUG -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
  options+=(-DCMAKE_BUILD_TYPE=Sanitiseurs -DCMAKE_C_FLAGS_SANITISEURS="$drapeaux" -DCMAKE_CXX_FLAGS_SANITISEURS="$drapeaux"
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined")
else
  dossier="${SORELVIN_BUILD:-build}"
  options+=(-DCMAKE_BUILD_TYPE="${SORELVIN_TYPE:-RelWithDebInfo}")
fi
# A compiler cache, where the machine has one, shares objects between work trees.
command -v ccache >/dev/null && options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$dossier" -G Ninja "${options[@]}" >/dev/null
cmake --build "$dossier" -j "${SORELVIN_JOBS:-$(nproc)}"
