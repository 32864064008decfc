#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless.
# SORELVIN_SANITISEURS=1 builds the checking build (scripts/construire.sh) and runs the same tests
# under AddressSanitizer and UndefinedBehaviorSanitizer: any report stops the program that made it,
# so the run fails.
set -euo pipefail
cd "$(dirname "$0")/.."
racine="$PWD"
bash scripts/installer_dependances.sh
bash scripts/construire.sh
export QT_QPA_PLATFORM=offscreen TZ=Europe/Paris
delai=600
if [ "${SORELVIN_SANITISEURS:-0}" = 1 ]; then
  dossier="${SORELVIN_BUILD:-build-asan}"
  delai=900
  export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_init_order=1:detect_stack_use_after_return=1"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
  # Leak detection stays on; the named file lists the few leaks of system libraries we cannot fix.
  export LSAN_OPTIONS="suppressions=$racine/scripts/sanitiseurs.supp:print_suppressions=0"
else
  dossier="${SORELVIN_BUILD:-build}"
fi
cd "$dossier"
# SORELVIN_TESTS_MOTIF: a ctest -R pattern to run fewer programs (default: all of them).
motif=()
[ -n "${SORELVIN_TESTS_MOTIF:-}" ] && motif=(-R "$SORELVIN_TESTS_MOTIF")
statut=0
# Data, catalogue and services tests run once: a race in the worker must not pass on a retry.
ctest --output-on-failure -j "$(nproc)" --timeout "$delai" -LE ecrans "${motif[@]}" || statut=1
# A screen test that fails is run once more before the run fails: offscreen window activation
# and focus can lag on a loaded machine. A real fault fails twice.
ctest --output-on-failure -j "$(nproc)" --timeout "$delai" -L ecrans --repeat until-pass:2 "${motif[@]}" || statut=1
exit $statut
