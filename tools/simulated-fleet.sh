#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# simulated-fleet.sh: a fleet history made on the simulator over simulated months, and the fleet
# table it gives ("which five valves got worse the most since their baseline").
#
# Starts nemorak-sim with N "Nemorak 3" valves on one pseudo-terminal line (addresses 1..N, tags
# FV-401, FV-402, ...), then for each simulated month and each valve runs an opening and a
# closing ramp signature with `pellorin-cli signature` and records the pair at the month's date
# with `pellorin-cli history import-pair`. Between the months every valve's packing wear
# (`set process.friction F` on the simulator) rises by its own share of a full wear of 1.0, 1.4,
# 2.0, 2.8, ... (+0.4, +0.6, +0.8, ... a month). At the end it prints `pellorin-cli history fleet`
# and the first five valves with their share of the wear.
#
# The programs run in a private copy of the installation (data/ of the source tree) whose
# settings record nothing by themselves; the history is a new SQLite file in a temporary folder
# unless --database or --postgresql name another one. The user's own settings and history are
# never used. The simulator, the private cluster and the temporary files go on every way out
# (end, failure, Ctrl-C, SIGTERM, SIGHUP). Progress on standard error. See docs/fleet.md.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
program=simulated-fleet
bin=$root/build/bin
valves=7
months=3
first=2026-01-15T10:00:00Z
shares=
database=
postgresql=0
timescale=100
rate=60

usage() {
  cat <<EOF
Usage: tools/simulated-fleet.sh [--bin DIR] [--valves N] [--months M] [--first DATE]
                                [--shares P1,P2,...] [--database URL|FILE | --postgresql]
                                [--rate R] [--time-scale X]
  --bin DIR        the built programs (default: build/bin of the source tree)
  --valves N       valves on the simulated line, 1 to 99 (default 7): FV-401, FV-402, ...
  --months M       simulated months, 1 to 24 (default 3), one pair of ramps per valve each
  --first DATE     the first month's date, UTC (default 2026-01-15T10:00:00Z); a month apart after
  --shares LIST    each valve's share of the full wear in percent, in tag order (default: 0 to 100
                   spread evenly over the valves in a mixed order)
  --database LOC   record into this history (an SQLite file or postgresql://user@host[:port]/db);
                   it must hold no events yet. Default: a temporary SQLite file, removed at the end
  --postgresql     record into a private PostgreSQL cluster (tests/history/pg-cluster.sh), removed
                   at the end
  --rate R         the ramps' rate, 10 to 150 %/min (default 60: slow enough that the valve's lag
                   behind the command does not hide the friction; slower ramps take longer to upload)
  --time-scale X   the simulator's process time factor (default 100)
Exit status: 0 done, 1 failure, 2 bad usage.
EOF
}

fail_usage() {
  echo "$program: $1 (try --help)" >&2
  exit 2
}

while [ $# -gt 0 ]; do
  case "$1" in
  -h | --help)
    usage
    exit 0
    ;;
  --postgresql)
    postgresql=1
    shift
    ;;
  --bin | --valves | --months | --first | --shares | --database | --time-scale | --rate)
    [ $# -ge 2 ] || fail_usage "$1 needs a value"
    case "$1" in
    --bin) bin=$2 ;;
    --valves) valves=$2 ;;
    --months) months=$2 ;;
    --first) first=$2 ;;
    --shares) shares=$2 ;;
    --database) database=$2 ;;
    --time-scale) timescale=$2 ;;
    --rate) rate=$2 ;;
    esac
    shift 2
    ;;
  *) fail_usage "unknown argument \"$1\"" ;;
  esac
done

[[ $valves =~ ^[0-9]+$ ]] && ((valves >= 1 && valves <= 99)) || fail_usage "--valves takes 1 to 99, not \"$valves\""
[[ $months =~ ^[0-9]+$ ]] && ((months >= 1 && months <= 24)) || fail_usage "--months takes 1 to 24, not \"$months\""
[[ $rate =~ ^[0-9]+$ ]] && ((rate >= 10 && rate <= 150)) || fail_usage "--rate takes 10 to 150 %/min, not \"$rate\""
[[ $timescale =~ ^[0-9]+([.][0-9]+)?$ ]] || fail_usage "--time-scale takes a number, not \"$timescale\""
date -u -d "$first" >/dev/null 2>&1 || fail_usage "--first takes a date (2026-01-15 or 2026-01-15T10:00:00Z), not \"$first\""
[ -z "$database" ] || [ "$postgresql" -eq 0 ] || fail_usage "--database and --postgresql exclude each other"
for p in pellorin-cli nemorak-sim; do
  [ -x "$bin/$p" ] || { echo "$program: $bin/$p is missing: build first (scripts/build.sh) or give --bin" >&2; exit 1; }
done
bin=$(cd "$bin" && pwd)

# the shares: given, or 0 .. 100 % spread evenly, valve i taking step (i * k mod N) with k
# coprime to N, so that the tag order says nothing about the wear
share=()
if [ -n "$shares" ]; then
  IFS=, read -r -a share <<<"$shares"
  [ "${#share[@]}" -eq "$valves" ] || fail_usage "--shares gives ${#share[@]} values for $valves valves"
  for s in "${share[@]}"; do
    [[ $s =~ ^[0-9]+([.][0-9]+)?$ ]] && awk -v s="$s" 'BEGIN { exit !(s <= 1000) }' ||
      fail_usage "--shares takes percentages from 0 to 1000, not \"$s\""
  done
else
  k=1
  for candidate in 3 5 7 11 13; do
    a=$candidate b=$valves
    while ((b)); do t=$((a % b)); a=$b; b=$t; done
    if ((a == 1)); then k=$candidate; break; fi
  done
  for ((i = 0; i < valves; i++)); do
    if ((valves == 1)); then share+=(100); else share+=($((100 * (i * k % valves) / (valves - 1)))); fi
  done
fi

tag_of() { printf 'FV-4%02d' "$1"; }
# the date of month $1 (0-based): the same day, or the month's last day when it has fewer days
month_date() {
  local y mo d t total last
  read -r y mo d t <<<"$(date -u -d "$first" '+%Y %m %d %H:%M:%S')"
  total=$((10#$mo - 1 + $1))
  y=$((10#$y + total / 12))
  mo=$((total % 12 + 1))
  last=$(date -u -d "$(printf '%04d-%02d-01' "$y" "$mo") +1 month -1 day" +%d)
  ((10#$d <= 10#$last)) || d=$last
  printf '%04d-%02d-%02dT%sZ' "$y" "$mo" "$((10#$d))" "$t"
}
# the friction factor of valve $1 (0-based) in month $2 (0-based), at most the simulator's 20
friction_of() {
  awk -v s="${share[$1]}" -v m="$2" 'BEGIN { f = 1 + s / 100 * (0.4 * m + 0.1 * m * (m - 1)); printf "%.4g", (f > 20 ? 20 : f) }'
}

# --- the private installation, the database, the simulator; all removed by cleanup ----------
work=""
sim_pid=""
child_pid=""
pg_state=""
# end_process PID: SIGTERM, at most 10 s to end (a signature stops the device's test first),
# then SIGKILL; reaped either way
end_process() {
  local state
  kill -TERM "$1" 2>/dev/null || true
  for _ in $(seq 1 100); do
    state=$(ps -o stat= -p "$1" 2>/dev/null || true)
    [[ -z $state || $state == Z* ]] && break
    sleep 0.1
  done
  kill -KILL "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
cleanup() {
  local rc=$?
  trap '' INT TERM HUP
  # the program on the line first, then the line
  [ -z "$child_pid" ] || end_process "$child_pid"
  [ -z "$sim_pid" ] || end_process "$sim_pid"
  if [ -n "$pg_state" ]; then
    "$root/tests/history/pg-cluster.sh" stop "$pg_state" >/dev/null 2>&1 || true
  fi
  if [ -n "$work" ]; then
    rm -rf -- "$work"
  fi
  exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

started=$(date +%s.%N)
work=$(mktemp -d "${TMPDIR:-/tmp}/pellorin-fleet.XXXXXX")
tree=$work/tree
mkdir -p "$tree" "$work/signatures"
cp -R "$root/data/." "$tree/"
find "$tree" \( -name CMakeLists.txt -o -name .keep \) -delete
mkdir -p "$tree/User" "$tree/Definitions" "$tree/Templates/Standard" "$tree/Bin/Network/Modems"
chmod -R u+w "$tree"
# the signatures record nothing by themselves: the pairs are recorded at their simulated dates
printf '\r\nHistoryDatabase=off\r\n' >>"$tree/Bin/Pellorin XP.spf"
unset PELLORIN_DATA_DIR

# try_child COMMAND...: runs it in the private installation, interruptible by the traps, its
# output in $work/child.log; answers its exit status
try_child() {
  (cd "$tree/Bin" && exec "$@") >"$work/child.log" 2>&1 &
  child_pid=$!
  local rc=0
  wait "$child_pid" || rc=$?
  child_pid=""
  return "$rc"
}
# run_child COMMAND...: the same; a failure ends the script with the command's output
run_child() {
  local rc=0
  try_child "$@" || rc=$?
  if [ "$rc" -ne 0 ]; then
    echo "$program: $(basename "$1") ${*:2} failed (exit $rc):" >&2
    cat "$work/child.log" >&2
    exit 1
  fi
}

if [ "$postgresql" -eq 1 ]; then
  pg_state=$work/pg
  echo "$program: starting a private PostgreSQL cluster" >&2
  # in the foreground: a signal waits until the cluster has started, then cleanup stops it
  "$root/tests/history/pg-cluster.sh" start "$pg_state" >&2
  database=$(cat "$pg_state/url")
  export PGPASSFILE=$pg_state/pgpass
elif [ -z "$database" ]; then
  database=$work/fleet.sqlite
fi
run_child "$bin/pellorin-cli" history status --database "$database"
events=$(awk -F, '$1 == "events" { print $2 }' "$work/child.log")
if [ "${events:-0}" != 0 ]; then
  echo "$program: the history $database already holds $events events; name a new one" >&2
  exit 1
fi

sim_args=(--model "Nemorak 3" --address 1 --tag "$(tag_of 1)" --time-scale "$timescale")
for ((a = 2; a <= valves; a++)); do sim_args+=(--add "$a,,,$(tag_of "$a")"); done
coproc SIM { cd "$tree/Bin" && exec "$bin/nemorak-sim" "${sim_args[@]}" 2>"$work/sim.log"; }
sim_pid=$SIM_PID
exec {sim_in}>&"${SIM[1]}" {sim_out}<&"${SIM[0]}"
pty=""
while :; do
  line=""
  if ! IFS= read -r -t 30 line <&"$sim_out"; then
    echo "$program: the simulator did not start:" >&2
    cat "$work/sim.log" >&2
    exit 1
  fi
  case "$line" in
  "PTY "*) pty=${line#PTY } ;;
  READY) break ;;
  esac
done
echo "$program: nemorak-sim (process $sim_pid) with $valves valves on $pty" >&2

sim_command() {
  local reply=""
  printf '%s\n' "$1" >&"$sim_in"
  if ! IFS= read -r -t 10 reply <&"$sim_out" || [ "$reply" != ok ]; then
    echo "$program: the simulator answered \"$reply\" to \"$1\"" >&2
    exit 1
  fi
}

for ((m = 0; m < months; m++)); do
  when=$(month_date "$m")
  for ((v = 0; v < valves; v++)); do
    address=$((v + 1))
    tag=$(tag_of "$address")
    friction=$(friction_of "$v" "$m")
    echo "$program: month $((m + 1))/$months (${when%T*}), valve $address/$valves $tag: packing wear $friction" >&2
    sim_command "device $address"
    sim_command "set process.friction $friction"
    base="$work/signatures/$tag ${when%T*}"
    for direction in open close; do
      if [ "$direction" = open ]; then from=20 to=80; else from=80 to=20; fi
      # a busy machine can make an answer late; a signature that failed on the line is run again
      # (twice at most) rather than losing the run
      signature=("$bin/pellorin-cli" signature --ramp --start "$from" --stop "$to" --rate "$rate" --interval 100
        --out "$base $direction.ana" --device "$pty" --parity none --address "$address" --timeout 1000 --retries 3)
      for attempt in 1 2; do
        rc=0
        try_child "${signature[@]}" || rc=$?
        [ "$rc" -ne 0 ] || break
        echo "$program: $tag $direction ramp failed (exit $rc): $(tail -n 1 "$work/child.log"); once more" >&2
      done
      [ "$rc" -eq 0 ] || run_child "${signature[@]}"
    done
    run_child "$bin/pellorin-cli" history import-pair "$base open.ana" "$base close.ana" --time "$when" \
      --model "Nemorak 3" --database "$database"
  done
done

# --- the answer ----------------------------------------------------------------------------
run_child "$bin/pellorin-cli" history fleet --database "$database"
table=$(cat "$work/child.log")
run_child "$bin/pellorin-cli" history fleet --csv --database "$database"
csv=$(cat "$work/child.log")
echo "Fleet table (pellorin-cli history fleet): $valves valves, $months simulated month(s) from $(month_date 0):"
echo "$table"
echo
echo "Which five valves got worse the most since their baseline:"
shares_by_tag=""
for ((v = 0; v < valves; v++)); do shares_by_tag+="$(tag_of $((v + 1)))=${share[$v]} "; done
awk -F, -v shares="$shares_by_tag" '
  BEGIN { n = split(shares, list, " "); for (i = 1; i <= n; i++) { split(list[i], kv, "="); wear[kv[1]] = kv[2] } }
  NR == 1 { next }
  $1 > 0 && $1 <= 5 {
    printf "%s. %-7s %-14s %+8.1f %%   friction_mean %.4g (baseline %.4g)   %s   packing wear share %s %%\n",
      $1, $2, $8, $9, $11, $12, ($10 == "yes" ? "beyond its band" : "within its band"), wear[$2]
  }' <<<"$csv"
if ((months == 1)); then
  echo "A single month: every valve is at its baseline, none got worse yet."
else
  # a valve with more wear ranked below one with less is out of order, unless their changes are equal
  awk -F, -v shares="$shares_by_tag" '
    BEGIN { n = split(shares, list, " "); for (i = 1; i <= n; i++) { split(list[i], kv, "="); wear[kv[1]] = kv[2] } }
    NR == 1 || $1 == 0 { next }
    { ranked++; tag[ranked] = $2; change[ranked] = $9 }
    END {
      for (i = 1; i <= ranked; i++)
        for (j = i + 1; j <= ranked; j++)
          if (wear[tag[j]] + 0 > wear[tag[i]] + 0 && change[i] - change[j] > 0.05)
            broken = broken sprintf(" %s (share %s %%) ranks below %s (%s %%).", tag[j], wear[tag[j]], tag[i], wear[tag[i]])
      if (broken == "") print "The ranking follows the packing wear."
      else print "The ranking does not follow the packing wear:" broken
    }' <<<"$csv"
fi
elapsed=$(awk -v s="$started" -v e="$(date +%s.%N)" 'BEGIN { printf "%.0f", e - s }')
echo "$program: $valves valves x $months month(s) recorded in $elapsed s" >&2
