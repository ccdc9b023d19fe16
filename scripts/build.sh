#!/usr/bin/env bash
# build.sh <build-dir> <config> [extra cmake options...]: configures (once) and builds.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1; config=$2; shift 2
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$config" "$@" >/dev/null
cmake --build "$dir" -j"$(nproc)"
