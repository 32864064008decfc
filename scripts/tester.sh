#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless.
# SORELVIN_SANITISEURS=1 builds the checking build (scripts/construire.sh) and runs the same tests
# under AddressSanitizer and UndefinedBehaviorSanitizer: any report stops the program that made it,
# so the run fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/installer_dependances.sh
bash scripts/construire.sh
source scripts/environnement_tests.sh
cd "$dossier"
# SORELVIN_TESTS_MOTIF: a ctest -R pattern to run fewer programs (default: all of them).
motif=()
[ -n "${SORELVIN_TESTS_MOTIF:-}" ] && motif=(-R "$SORELVIN_TESTS_MOTIF")
statut=0
# Data, catalogue and services tests run once: a race in the worker must not pass on a retry.
ctest --output-on-failure -j "$(nproc)" --timeout "$delai" -LE ecrans "${motif[@]}" || statut=1
# A screen program that fails is run once more before the run fails, until the real-window runs
# pass without it under load: scripts/ecrans_sans_reprise.sh runs them with no retry, to find the
# ones that still need it. A real fault fails twice.
ctest --output-on-failure -j "$(nproc)" --timeout "$delai" -L ecrans --repeat until-pass:2 "${motif[@]}" || statut=1
exit $statut
