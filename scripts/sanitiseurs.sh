#!/usr/bin/env bash
# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan: the test
# command with its checking build.
set -euo pipefail
cd "$(dirname "$0")/.."
SORELVIN_SANITISEURS=1 exec bash scripts/tester.sh
