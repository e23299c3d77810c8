#!/usr/bin/env bash
# The README's sweep, the command block between its "sweep" markers, run through GNU
# parallel with a small grid of its own in place of the block's leading assignments: the
# table has one row per seed and learning constant, sorted by test recognition, best
# first, and each row gives the figures of a single --json run with the same options.
#   sweep_test.sh README TRAINER FILE.dcd
# Without parallel or jq the test is skipped (77), except under CI, where a missing
# tool is a missing install step.
set -euo pipefail
readme=$1
export trainer=$2 files=$3 seeds="3 7" rates="0.2 0.8" steps=3000

fail() {
    echo "$*" >&2
    exit 1
}

for tool in parallel jq; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is not installed; scripts/setup.sh installs it" >&2
        [ -n "${CI:-}" ] && exit 1
        exit 77
    fi
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# parallel keeps its settings and caches below the home folder: an empty one, so that
# nobody's ~/.parallel/config takes part.
export HOME=$scratch
unset PARALLEL_HOME XDG_CONFIG_HOME XDG_CACHE_HOME

# The block without its leading assignments, which set the grid.
command=$(sed -n '/^<!-- sweep:/,/^<!-- \/sweep -->$/p' "$readme" | sed '/^<!--/d; /^```/d' |
          awk 'body || !/^[a-z]+=/ { body = 1; print }')
[ -n "$command" ] || fail "no sweep block in $readme"
table=$(bash -euo pipefail -c "$command" 2>"$scratch/stderr") || fail "the sweep failed: $(cat "$scratch/stderr")"
echo "$table"
# On a loaded machine parallel itself warns that starting its jobs was slow: not ours.
grep -v -e '^parallel: Warning: Starting [0-9]* processes took > [0-9]* sec\.$' \
        -e '^parallel: Warning: Consider adjusting -j\. Press CTRL-C to stop\.$' "$scratch/stderr" >"$scratch/ours" || true
[ -s "$scratch/ours" ] && fail "^ the sweep wrote to standard error: $(cat "$scratch/ours")"
[ "$(head -1 <<<"$table")" = "$(printf 'seed\trate\tsteps\ttest\ttraining\tended_by\tfile')" ] || fail "wrong header"
rows=$(sed 1d <<<"$table")
[ "$(cut -f1,2 <<<"$rows" | sort)" = "$(printf '3\t0.2\n3\t0.8\n7\t0.2\n7\t0.8')" ] ||
    fail "the rows are not each seed and learning constant once"
# The grid's runs differ in test recognition, so that the order means something.
[ "$(cut -f4 <<<"$rows" | sort -u | wc -l)" -ge 3 ] || fail "too few different test recognitions"
LC_ALL=C sort -s -c -t $'\t' -k4,4gr <<<"$rows" || fail "not sorted by test recognition, best first"

while IFS=$'\t' read -r seed rate _; do
    single=$("$trainer" "$files" --json --seed "$seed" --rate "$rate" --steps "$steps" |
             jq -r '"\(.parameters.seed)\t\(.parameters.rate)\t\(.steps)\t" +
                    "\(.by_largest_output.test.recognised_percent)\t" +
                    "\(.by_largest_output.training.recognised_percent)\t\(.ended_by)\t\(.parameters.file)"')
    grep -qxF "$single" <<<"$rows" || fail "no row gives the single run's figures: $single"
done <<<"$rows"

# A run that fails (a file that is not there) is told and makes the block's status
# non-zero, even in a shell without pipefail; the other runs keep their rows.
if table=$(files="$files $scratch/none.dcd" bash -c "$command" 2>"$scratch/stderr"); then
    fail "a failed run left the sweep's status 0"
fi
grep -q "none.dcd" "$scratch/stderr" || fail "the failed run's message is missing: $(cat "$scratch/stderr")"
[ "$(sed 1d <<<"$table" | wc -l)" -eq 4 ] || fail "the good runs' rows are missing: $table"
echo "4 rows, sorted by test recognition, each as its single run; a failed run is told"
