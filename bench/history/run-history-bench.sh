#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Runs the history benchmark on SQLite and on a private PostgreSQL cluster, which it starts
# (tests/history/pg-cluster.sh) and stops again, also when the benchmark fails.
#   bench/history/run-history-bench.sh [BUILD_DIR] [benchmark options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
shift || true
state=$(mktemp -d /tmp/pellorin-bench-pg.XXXXXX)
trap '"$root/tests/history/pg-cluster.sh" stop "$state"' EXIT
"$root/tests/history/pg-cluster.sh" start "$state"
PELLORIN_TEST_PG_STATE=$state "$build/bin/bench_history" "$@"
