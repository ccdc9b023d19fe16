#!/usr/bin/env bash
# fuzz.sh [TARGET] [SECONDS]: builds the fuzz targets (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz and runs TARGET, or every target when none is named
# ("all" names them all too), for SECONDS each (default 60). Each target starts from its seeds in
# tests/fuzz/corpus/<target>/ plus what earlier runs kept in build-fuzz/fuzz/<target>/corpus.
# Prints one summary line per target and exits non-zero when any target found something; the
# input of a finding is left in build-fuzz/fuzz/<target>/findings/ (copy it to
# tests/fuzz/regressions/<target>/ with its regression test once the fault is mended).
#
# Not part of the test command: run it by hand, e.g. "scripts/fuzz.sh 600" before a release.
set -euo pipefail
cd "$(dirname "$0")/.."

target=all
seconds=60
if (($# > 0)); then
  if [[ $1 =~ ^[0-9]+$ ]]; then
    seconds=$1
  else
    target=$1
    if (($# > 1)); then seconds=$2; fi
  fi
fi
if ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
  echo "fuzz.sh: SECONDS must be a positive whole number, not \"$seconds\"" >&2
  exit 2
fi

all_targets=()
for source in tests/fuzz/targets/*.cpp; do
  all_targets+=("$(basename "$source" .cpp)")
done
if [[ $target == all ]]; then
  targets=("${all_targets[@]}")
elif [[ -f tests/fuzz/targets/$target.cpp ]]; then
  targets=("$target")
else
  echo "fuzz.sh: no fuzz target \"$target\"; the targets are: ${all_targets[*]}" >&2
  exit 2
fi

build=build-fuzz
CC=clang CXX=clang++ ./scripts/build.sh "$build" RelWithDebInfo -DENABLE_FUZZING=ON -DBUILD_TESTING=OFF \
  -DBUILD_GUI=OFF -DBUILD_BENCHMARKS=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null

failed=0
for t in "${targets[@]}"; do
  work="$build/fuzz/$t"
  mkdir -p "$work/corpus" "$work/findings" "$work/tmp"
  before=$(find "$work/findings" -type f | wc -l)
  set +e
  # The targets' scratch folders go to the target's own temporary folder, emptied afterwards.
  TMPDIR="$PWD/$work/tmp" \
  ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:allocator_may_return_null=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/bin/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$work/findings/" "$work/corpus" "tests/fuzz/corpus/$t" >"$work/last-run.log" 2>&1
  rc=$?
  set -e
  rm -rf "${work:?}/tmp"
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/last-run.log" | tail -1)
  coverage=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$work/last-run.log" | tail -1)
  corpus=$(find "$work/corpus" -type f | wc -l)
  findings=$(($(find "$work/findings" -type f | wc -l) - before))
  if ((rc != 0 && findings == 0)); then findings=1; fi
  line="fuzz $t: ${execs:-0} executions in ${seconds} s, ${coverage:-cov: 0 ft: 0}, corpus $corpus, findings $findings"
  if ((findings > 0)); then
    line+=" (exit $rc; log $work/last-run.log, inputs in $work/findings/)"
    failed=1
  fi
  echo "$line"
done
exit $failed
