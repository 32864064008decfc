# Sourced by the test scripts, from the repository's root: the environment the tests run in, the
# build folder they run from (dossier) and each program's time limit in seconds (delai).
# SORELVIN_SANITISEURS=1: the checking build, whose programs stop on any sanitizer report.
export QT_QPA_PLATFORM=offscreen TZ=Europe/Paris
delai=600
if [ "${SORELVIN_SANITISEURS:-0}" = 1 ]; then
  dossier="${SORELVIN_BUILD:-build-asan}"
  delai=900
  export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_init_order=1:detect_stack_use_after_return=1"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
  # Leak detection stays on; the named file lists the few leaks of system libraries we cannot fix.
  export LSAN_OPTIONS="suppressions=$PWD/scripts/sanitiseurs.supp:print_suppressions=0"
else
  dossier="${SORELVIN_BUILD:-build}"
fi
