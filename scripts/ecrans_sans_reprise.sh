#!/usr/bin/env bash
# Runs the screen programs N times (default 5) as scripts/tester.sh runs them, once each with no
# retry, pinned to two cores while a cold build of this tree keeps other cores busy; prints each
# run's wall time, its result and the tests that failed. It builds nothing to test: build first
# (scripts/construire.sh, or with SORELVIN_SANITISEURS=1 for the checking build).
#   scripts/ecrans_sans_reprise.sh [N] [ctest selection, default: -L ecrans]
#   SORELVIN_COEURS          cores the tests run on (default 6,7; ctest -j is their count)
#   SORELVIN_COEURS_CHARGE   cores of the load build (default 0-3; empty: no load of our own)
#   SORELVIN_JOBS_CHARGE     compile jobs of the load build (default 2)
# Each run's whole output stays in <build>/ecrans_sans_reprise/<start time>/passe-<i>.log. Exits 1
# if any run failed.
set -euo pipefail
cd "$(dirname "$0")/.."
passes="${1:-5}"
shift || true
selection=("$@")
[ ${#selection[@]} -eq 0 ] && selection=(-L ecrans)
coeurs="${SORELVIN_COEURS:-6,7}"
coeurs_charge="${SORELVIN_COEURS_CHARGE-0-3}"
source scripts/environnement_tests.sh

charge=
brouillon=
arreter_charge() {
  if [ -n "$charge" ]; then
    kill -- -"$charge" 2>/dev/null || true
    wait "$charge" 2>/dev/null || true
  fi
  [ -z "$brouillon" ] || rm -rf "$brouillon"
}
trap arreter_charge EXIT
if [ -n "$coeurs_charge" ]; then
  # A build from nothing, again and again, without the compiler cache: the load lasts every run.
  brouillon="$(mktemp -d)"
  setsid bash -c 'while :; do
      rm -rf "$1/build"
      SORELVIN_BUILD="$1/build" CCACHE_DISABLE=1 SORELVIN_JOBS="$2" taskset -c "$3" \
        bash scripts/construire.sh >"$1/construction.log" 2>&1 || sleep 1
    done' charge "$brouillon" "${SORELVIN_JOBS_CHARGE:-2}" "$coeurs_charge" &
  charge=$!
fi

echo "tests on cores $coeurs, load build on cores ${coeurs_charge:-none}, from $dossier, ${selection[*]}"
cd "$dossier"
journaux="$PWD/ecrans_sans_reprise/$(date +%Y%m%d-%H%M%S)"
mkdir -p "$journaux"
statut=0
durees=()
for ((i = 1; i <= passes; i++)); do
  journal="$journaux/passe-$i.log"
  debut=$(date +%s)
  resultat=passed
  taskset -c "$coeurs" bash -c 'exec ctest --output-on-failure -j "$(nproc)" --timeout "$0" "${@}"' \
    "$delai" "${selection[@]}" >"$journal" 2>&1 || resultat=FAILED
  duree=$(($(date +%s) - debut))
  durees+=("$duree")
  echo "run $i/$passes: ${duree} s, $resultat"
  if [ "$resultat" = FAILED ]; then
    statut=1
    # The failed programs as ctest lists them, then the failed cases with GoogleTest's words.
    sed -n '/The following tests FAILED:/,$p' "$journal" | grep -E '^\s+[0-9]+ - ' || true
    grep -E '^\[  FAILED  \] [^ ]+\.[^ ]+( |,|$)' "$journal" | sed -E 's/^\[  FAILED  \] ([^ ,]+).*/    \1/' |
      sort -u || true
    echo "    output: $journal"
  fi
done
tries=$(printf '%s\n' "${durees[@]}" | sort -n)
echo "min $(head -n1 <<<"$tries") s, median $(sed -n "$(((passes + 1) / 2))p" <<<"$tries") s, max $(tail -n1 <<<"$tries") s"
exit $statut
