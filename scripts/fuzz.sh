#!/usr/bin/env bash
# Builds the fuzz targets with clang in ${SORELVIN_FUZZ_BUILD:-build-fuzz} and runs each one on its
# committed seed corpus for ${SORELVIN_FUZZ_SECONDES:-60} seconds. Fails on any crash, time-out,
# leak or sanitizer report; the failing input is kept beside the build as fuzz_<cible>-crash-*.
set -euo pipefail
cd "$(dirname "$0")/.."
dossier="${SORELVIN_FUZZ_BUILD:-build-fuzz}"
secondes="${SORELVIN_FUZZ_SECONDES:-60}"
cibles=(csv xlsx sauvegarde empreintes)
# A checking build (scripts/construire.sh with SORELVIN_SANITISEURS=1) already has the targets:
# named as SORELVIN_FUZZ_BUILD, it is used as it is.
if ! grep -qs '^SORELVIN_FUZZ:BOOL=ON' "$dossier/CMakeCache.txt"; then
  lanceur=()
  command -v ccache >/dev/null && lanceur=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  cmake -S . -B "$dossier" -G Ninja -DCMAKE_BUILD_TYPE=Fuzz -DCMAKE_C_FLAGS_FUZZ="-O1 -g1" -DCMAKE_CXX_FLAGS_FUZZ="-O1 -g1" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DSORELVIN_FUZZ=ON -DSORELVIN_TESTS=OFF -DSORELVIN_BENCH=OFF "${lanceur[@]}" >/dev/null
fi
cmake --build "$dossier" -j "${SORELVIN_JOBS:-$(nproc)}" --target "${cibles[@]/#/fuzz_}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The targets run side by side, each on one core; the run fails if any of them does.
pids=()
for cible in "${cibles[@]}"; do
  (
    # New inputs go to a scratch folder: the committed corpus is only read.
    travail="$(mktemp -d)"
    trap 'rm -rf "$travail"' EXIT
    statut=0
    "$dossier/bin/fuzz_${cible}" -max_total_time="$secondes" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -print_final_stats=1 -artifact_prefix="$dossier/fuzz_${cible}-" "$travail" "fuzz/corpus/${cible}" \
      > "$dossier/fuzz_${cible}.log" 2>&1 || statut=$?
    echo "fuzz_${cible}: ${secondes} s, exit ${statut}"
    [ $statut -eq 0 ] || tail -n 60 "$dossier/fuzz_${cible}.log"
    exit $statut
  ) &
  pids+=($!)
done
echec=0
for pid in "${pids[@]}"; do wait "$pid" || echec=1; done
exit $echec
