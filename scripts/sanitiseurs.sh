#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan and runs the tests
# there. Any report stops the program that made it, so the run fails.
# SORELVIN_ASAN_TESTS: a ctest -R pattern to run fewer programs (default: all of them).
set -euo pipefail
cd "$(dirname "$0")/.."
racine="$PWD"
dossier="${SORELVIN_ASAN_BUILD:-build-asan}"
lanceur=()
command -v ccache >/dev/null && lanceur=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
drapeaux="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B "$dossier" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${lanceur[@]}" \
  -DSORELVIN_BENCH=OFF \
  -DCMAKE_C_FLAGS="$drapeaux" -DCMAKE_CXX_FLAGS="$drapeaux" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$dossier" -j "${SORELVIN_JOBS:-$(nproc)}"

export QT_QPA_PLATFORM=offscreen TZ=Europe/Paris
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_init_order=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# Leak detection stays on; the named file lists the few leaks of system libraries we cannot fix.
export LSAN_OPTIONS="suppressions=$racine/scripts/sanitiseurs.supp:print_suppressions=0"
cd "$dossier"
motif=()
[ -n "${SORELVIN_ASAN_TESTS:-}" ] && motif=(-R "$SORELVIN_ASAN_TESTS")
statut=0
ctest --output-on-failure -j "$(nproc)" --timeout 900 -LE ecrans "${motif[@]}" || statut=1
ctest --output-on-failure -j "$(nproc)" --timeout 900 -L ecrans --repeat until-pass:2 "${motif[@]}" || statut=1
exit $statut
