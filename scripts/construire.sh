#!/usr/bin/env bash
# Configures and builds into ${SORELVIN_BUILD:-build}: every target, or only the targets named as
# arguments (scripts/lancer.sh names the program and its library).
# SORELVIN_SANITISEURS=1: a checking build instead, with AddressSanitizer and
# UndefinedBehaviorSanitizer, into ${SORELVIN_BUILD:-build-asan}, with line tables only: all that a
# sanitizer report needs, for a fraction of the compile and link time of full debug information.
set -euo pipefail
cd "$(dirname "$0")/.."
options=()
if [ "${SORELVIN_SANITISEURS:-0}" = 1 ]; then
  dossier="${SORELVIN_BUILD:-build-asan}"
  # clang, unoptimised but for the program's own code: about half of what the optimised GCC build
  # of the same costs; it also builds the fuzz targets, which scripts/fuzz.sh then runs from here.
  drapeaux="-O0 -g1 -DNDEBUG"
  options+=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Sanitiseurs
    -DCMAKE_C_FLAGS_SANITISEURS="$drapeaux" -DCMAKE_CXX_FLAGS_SANITISEURS="$drapeaux"
    -DSORELVIN_SANITISEURS=ON -DSORELVIN_FUZZ=ON)
else
  dossier="${SORELVIN_BUILD:-build}"
  options+=(-DCMAKE_BUILD_TYPE="${SORELVIN_TYPE:-RelWithDebInfo}")
fi
# A compiler cache, where the machine has one, shares objects between work trees.
command -v ccache >/dev/null && options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$dossier" -G Ninja "${options[@]}" >/dev/null
cibles=()
for cible in "$@"; do cibles+=(--target "$cible"); done
cmake --build "$dossier" -j "${SORELVIN_JOBS:-$(nproc)}" "${cibles[@]}"
