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
# Every program runs once, with no retry: a race must not pass on a second try. The screen
# programs run after the others (scripts/ecrans_sans_reprise.sh runs them alone, under load).
ctest --output-on-failure -j "$(nproc)" --timeout "$delai" -LE ecrans "${motif[@]}" || statut=1
ctest --output-on-failure -j "$(nproc)" --timeout "$delai" -L ecrans "${motif[@]}" || statut=1
exit $statut
