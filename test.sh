#!/usr/bin/env bash
# Installs everything, builds and runs every test, then the core libraries' tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
./scripts/build.sh build Release
ctest --test-dir build --output-on-failure -j2 --timeout 300
./scripts/build.sh build-asan Debug -DBUILD_GUI=OFF -DBUILD_BENCHMARKS=OFF -DENABLE_SANITIZERS=ON
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j2 --timeout 600
echo "All tests passed."
