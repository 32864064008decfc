#!/usr/bin/env bash
# How long a hand takes to carry a quote from the top of a 10,000-patient list to the middle patient
# and drop it there, in the real window with real X input. tests_fenetre's
# Gestionnaire.GlisserUnDevisJusquAUnPatientDuMilieu does the gesture, checks where the quote went,
# and records the time from the press to the release; this runs it several times for each program
# named, interleaved (one run of each in turn, so that the machine's load falls on all alike), and
# prints each program's min and median. A run whose test fails is named and left out.
# Usage: bench/glisser_devis.sh BUILD [RUNS] [SORELVIN...]
#   BUILD: the build folder whose tests_fenetre runs, and whose bin/sorelvin is measured first;
#   SORELVIN: other builds' programs measured beside it (main's, say).
set -euo pipefail
build=$(realpath "$1")
runs=${2:-5}
shift $(($# >= 2 ? 2 : 1))
programmes=("$build/bin/sorelvin" "$@")
essai="$build/bin/tests_fenetre"
[ -x "$essai" ] || { echo "no $essai: build tests_fenetre first" >&2; exit 2; }
dossier=$(mktemp -d)
trap 'rm -rf "$dossier"' EXIT
for ((i = 1; i <= runs; i++)); do
  for p in "${!programmes[@]}"; do
    sortie="$dossier/$p-$i"
    if ! SORELVIN_PROGRAMME="${programmes[$p]}" "$essai" --gtest_filter=Gestionnaire.GlisserUnDevisJusquAUnPatientDuMilieu \
        --gtest_output="xml:$sortie.xml" >"$sortie.log" 2>&1; then
      echo "run $i of ${programmes[$p]} failed:" >&2
      grep -E -A3 "Failure|FAILED .* ms" "$sortie.log" | head -12 >&2 || true
      rm -f "$sortie.xml"
    fi
  done
done
python3 - "$dossier" "${programmes[@]}" <<'PY'
import glob, os, re, statistics, sys
dossier, programmes = sys.argv[1], sys.argv[2:]
for p, programme in enumerate(programmes):
    durees = []
    for xml in glob.glob(os.path.join(dossier, "%d-*.xml" % p)):
        # GoogleTest writes a recorded property as an attribute or as a <property> element.
        m = re.search(r'duree_ms"?(?: value)?="(\d+)"', open(xml).read())
        if m: durees.append(int(m.group(1)) / 1000)
    if not durees:
        print("%s: no run succeeded" % programme)
        continue
    print("%s: %d runs, min %.1f s, median %.1f s (%s)" % (programme, len(durees), min(durees), statistics.median(durees),
                                                           ", ".join("%.1f" % d for d in sorted(durees))))
PY
