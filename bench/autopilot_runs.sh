#!/usr/bin/env bash
# How well the autopilot drives: seeded runs on each road level (seeds 1-20 unless told), 180 game
# seconds each, headless, each from a fresh profile. Prints, per level and over all the runs, the
# average distance travelled (the summary's distanceTravelled) and how many runs ended in a crash
# (the trace's last hasCrashed).
#
#   bench/autopilot_runs.sh [BINARY] [JOBS] [SEEDS]
#
# BINARY defaults to build/release/lanerush, JOBS to 2, SEEDS (FIRST-LAST, on each level) to 1-20.
# The runs are deterministic, so the figures change only when the driving does. A crash is rare
# enough that 80 runs tell a few crashes more or less from chance only roughly: seeds past 20
# (say 21-60) show whether a change in the count holds up.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin="${1:-$root/build/release/lanerush}"
jobs="${2:-2}"
seeds="${3:-1-20}"
[[ -x "$bin" ]] || { echo "autopilot_runs: no program at $bin" >&2; exit 2; }
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || { echo "autopilot_runs: JOBS='$jobs' is not a positive whole number" >&2; exit 2; }
[[ "$seeds" =~ ^([1-9][0-9]*)-([1-9][0-9]*)$ ]] && ((BASH_REMATCH[1] <= BASH_REMATCH[2])) ||
  { echo "autopilot_runs: SEEDS='$seeds' is not FIRST-LAST with 1 <= FIRST <= LAST" >&2; exit 2; }
first="${BASH_REMATCH[1]}"
last="${BASH_REMATCH[2]}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

levels=(highway City Desert2 Desert3)
for level in "${levels[@]}"; do
  for seed in $(seq "$first" "$last"); do echo "$level $seed"; done
done | xargs -P "$jobs" -n 2 sh -c '
  "$0" --headless --scene "$1" --autopilot --seconds 180 --seed "$2" --summary \
    --profile "'"$work"'/$1-$2.profile.json" --trace "'"$work"'/$1-$2.csv" \
    >"'"$work"'/$1-$2.json" 2>/dev/null' "$bin"

python3 - "$work" "$first" "$last" "${levels[@]}" <<'PY'
import csv, json, sys, os
work, first, last, levels = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4:]
total_d, total_c, total_n = 0.0, 0, 0
for level in levels:
    d, c, n = 0.0, 0, 0
    for seed in range(first, last + 1):
        with open(os.path.join(work, f"{level}-{seed}.json")) as f:
            summary = json.loads(f.read().strip().splitlines()[-1])
        with open(os.path.join(work, f"{level}-{seed}.csv")) as f:
            rows = list(csv.DictReader(f))
        d += summary["distanceTravelled"]
        c += rows[-1]["hasCrashed"] not in ("0", "false", "False")
        n += 1
    print(f"{level:8s} runs {n:2d}  average distance {d / n:.4f}  crashes {c}")
    total_d, total_c, total_n = total_d + d, total_c + c, total_n + n
print(f"{'all':8s} runs {total_n:2d}  average distance {total_d / total_n:.4f}  crashes {total_c}")
PY
