#!/usr/bin/env bash
# Steps per second of this build's szamjegy-trainer against commit REF's, run by hand:
#   bench/trainer_against.sh [REF]      (BUILD=DIR for another build than build/, STEPS=N)
# REF's trainer is built once (Release, Ninja, the trainer alone) in a temporary git
# worktree and kept in $BUILD/against/ under its commit id. The two trainers run in
# turn, 5 times each, with one seed and number of steps, on the shipped database and
# on the benchmarks' generated one of 10000 samples, with nothing drawn and with the
# window's default drawing (error graph and bars, the bars every 100 steps); the
# medians and their ratio are printed.
#
# The figure is each trainer's own "steps per second" line, which every version prints:
# it leaves out the start (reading the file, starting Qt) and the report, which wall
# time would count. This trainer times the steps alone; earlier ones also timed the
# end of the run, where a drawing run evaluates every sample once more for the bars:
# one evaluation against the 5000 of 500 000 steps, well inside the noise.
#
# The default REF, 00751e5 (2026-12-16), is the trainer's first release, the speed goals'
# reference: then bench/trainer.cpp, the plain step on the 80-bit weights, with the
# options used here. 5db4146 is the first in tools/trainer, built as szamjegy-trainer,
# already on the pairs of doubles (with the C library's expl).
set -euo pipefail
cd "$(dirname "$0")/.."
ref=${1:-00751e5}
build=${BUILD:-build}
steps=${STEPS:-500000}
runs=5
export QT_QPA_PLATFORM=offscreen LC_ALL=C

# Runs a command, its output shown only when it fails.
quietly() {
  local output
  output=$("$@" 2>&1) || { printf '%s\n' "$output" >&2; return 1; }
}

commit=$(git rev-parse --verify --quiet "$ref^{commit}") || { echo "trainer_against.sh: no commit $ref" >&2; exit 2; }
against=$build/against
old=$against/trainer-$commit
mkdir -p "$against"
quietly cmake --build "$build" --target szamjegy-trainer write_random_database
if [[ ! -x $old ]]; then
  if git cat-file -e "$commit:tools/trainer/main.cpp" 2>/dev/null; then
    target=szamjegy-trainer binary=tools/trainer/szamjegy-trainer
  else
    target=trainer binary=bench/trainer
  fi
  src=$against/src-$commit obj=$against/obj-$commit
  trap 'git worktree remove --force "$src" 2>/dev/null; rm -rf "$obj"' EXIT
  git worktree add --detach --quiet "$src" "$commit"
  quietly cmake -S "$src" -B "$obj" -G Ninja -DCMAKE_BUILD_TYPE=Release
  quietly cmake --build "$obj" -j 6 --target "$target"
  cp "$obj/$binary" "$old"
fi
generated=$against/random-10000.dcd
"$build/bench/write_random_database" "$generated"

# The steps per second of one run of the trainer and arguments given.
rate() {
  local report
  report=$("$@" --steps "$steps" --seed 1 2>"$against/stderr") || { cat "$against/stderr" >&2; exit 1; }
  sed -n 's/^steps per second: //p' <<<"$report"
}
median() { printf '%s\n' "$@" | sort -n | sed -n "$(((runs + 1) / 2))p"; }

echo "$steps steps, medians of $runs; $(nproc) processors, load $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-18s %-18s %10s %10s %7s\n' file drawing current "${ref:0:10}" ratio
for file in data/optdigits-7x6.dcd "$generated"; do
  for draw in "" "--draw graph,bars"; do
    now=() was=()
    for ((run = 0; run < runs; ++run)); do
      # shellcheck disable=SC2086  # $draw is two words or none
      now+=("$(rate "$build/tools/trainer/szamjegy-trainer" "$file" $draw)")
      # shellcheck disable=SC2086
      was+=("$(rate "$old" "$file" $draw)")
    done
    a=$(median "${now[@]}") b=$(median "${was[@]}")
    printf '%-18s %-18s %10s %10s %6.2fx\n' "${file##*/}" "${draw:-nothing drawn}" "$a" "$b" \
      "$(awk "BEGIN { print $a / $b }")"
  done
done
