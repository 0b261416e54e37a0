#!/usr/bin/env bash
# Word lists and statistics after the vocabulary build.
#
# On each corpus: `vrb new` (the vocabulary build, written to the project
# file) once per round, then the jobs that work from the project file alone:
#   info                      the baseline: start, read the project file
#                             (with its word list) and print the summary
#   wordlist ORDER [--invert] each of the six orders, plain and inverted,
#                             one column with frequencies, saved to a file
#   stats --page profile / project / letters, and stats (all three pages)
# The table shows the median wall time of the rounds, the CPU time (user +
# system) of the same round, each also beyond the baseline (job - info), and
# the peak resident memory. On a loaded machine the CPU time is the steadier.
#
# Corpora (made when missing): kjv10, the King James Bible ten times
# (scripts/make-kjv, ~44 MB, 12,544 distinct words), and zipf40, ~40 MB of
# words drawn from a pool of 1,000,000 random words with Zipf weights
# (seeded, so every run makes the same text), a vocabulary of several
# hundred thousand words.
#
# Usage: bench/lists_bench.sh [VRB] [ROUNDS]   (default build-verify/vrb, else
#        build/vrb; 3 rounds)
# Env:   VRB_BENCH_DIR  where the corpora are kept (default /tmp)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
vrb=${1:-}
if [[ -z $vrb ]]; then
    for candidate in "$root/build-verify/vrb" "$root/build/vrb"; do
        [[ -x $candidate ]] && vrb=$candidate && break
    done
fi
[[ -x $vrb ]] || { echo "no vrb binary; build one or pass its path" >&2; exit 2; }
rounds=${2:-3}
dir=${VRB_BENCH_DIR:-/tmp}
work=$(mktemp -d /tmp/vrb_lists_bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
export VRB_CONFIG_FILE=$work/options
: > "$VRB_CONFIG_FILE"

kjv10=$dir/vrb_kjv10.txt
[[ -s $kjv10 ]] || { echo "making $kjv10" >&2; "$root/scripts/make-kjv" "$kjv10" 10; }
zipf40=$dir/vrb_zipf40.txt
if [[ ! -s $zipf40 ]]; then
    echo "making $zipf40" >&2
    python3 - "$zipf40" <<'PY'
import itertools, random, string, sys
rng = random.Random(409)
pool = set()
while len(pool) < 1000000:
    pool.add("".join(rng.choices(string.ascii_lowercase, k=rng.randint(3, 10))))
pool = sorted(pool)
rng.shuffle(pool)
cum = list(itertools.accumulate(1.0 / (i + 1) for i in range(len(pool))))
with open(sys.argv[1], "w") as out:
    size = 0
    while size < 40_000_000:
        line = " ".join(rng.choices(pool, cum_weights=cum, k=12)) + ".\n"
        out.write(line)
        size += len(line)
PY
fi

# timed NAME COMMAND...: appends "wall_s cpu_s peak_kb" to $work/NAME.times
timed() {
    local name=$1
    shift
    local t0 t1
    t0=$(date +%s%N)
    /usr/bin/time -f "%U %S %M" -o "$work/time.out" "$@" > "$work/job.out" 2> "$work/job.err" ||
        { echo "failed: $*" >&2; cat "$work/job.err" >&2; exit 1; }
    t1=$(date +%s%N)
    read -r user sys kb < <(tail -1 "$work/time.out")
    echo "$(echo "($t1 - $t0) / 1000000000" | bc -l) $(echo "$user + $sys" | bc -l) $kb" >> "$work/$name.times"
}
median() { sort -n -k1,1 "$1" | awk '{ a[NR] = $0 } END { print a[int((NR + 1) / 2)] }'; }

orders=(alpha alpha-desc freq freq-desc length length-desc)
echo "vrb: $vrb; $rounds rounds; $(nproc) cores; load $(cut -d' ' -f1-3 /proc/loadavg)"
for corpus in kjv10 zipf40; do
    text=${!corpus}
    project=$work/$corpus.vrb
    rm -f "$work"/*.times
    for ((r = 1; r <= rounds; r++)); do
        timed new "$vrb" new "$project" "$text" --alphabet Roman --references '<' '>'
        timed info "$vrb" info "$project"
        for order in "${orders[@]}"; do
            timed "wordlist $order" "$vrb" wordlist "$project" --order "$order" -o "$work/list.txt"
            timed "wordlist $order --invert" "$vrb" wordlist "$project" --order "$order" --invert -o "$work/list.txt"
        done
        for page in profile project letters; do
            timed "stats --page $page" "$vrb" stats "$project" --page "$page" -o "$work/stats.txt"
        done
        timed "stats" "$vrb" stats "$project" -o "$work/stats.txt"
    done
    read -r base_wall base_cpu _ <<< "$(median "$work/info.times")"
    echo
    echo "corpus $corpus: $text, $(stat -c %s "$text") bytes"
    echo "$("$vrb" info "$project" | head -1); project file $(stat -c %s "$project") bytes"
    echo
    printf '| %-30s | %7s | %13s | %7s | %12s | %8s |\n' \
        "job" "wall s" "wall - info" "CPU s" "CPU - info" "peak MB"
    printf '|%s|%s|%s|%s|%s|%s|\n' "--------------------------------" "--------:" \
        "--------------:" "--------:" "-------------:" "---------:"
    jobs=(new info)
    for order in "${orders[@]}"; do jobs+=("wordlist $order" "wordlist $order --invert"); done
    jobs+=("stats --page profile" "stats --page project" "stats --page letters" "stats")
    for job in "${jobs[@]}"; do
        read -r wall cpu kb <<< "$(median "$work/$job.times")"
        if [[ $job == new || $job == info ]]; then
            beyond_wall=- beyond_cpu=-
        else
            beyond_wall=$(printf '%.3f' "$(echo "$wall - $base_wall" | bc -l)")
            beyond_cpu=$(printf '%.3f' "$(echo "$cpu - $base_cpu" | bc -l)")
        fi
        printf '| %-30s | %7.3f | %13s | %7.3f | %12s | %8.1f |\n' "$job" "$wall" "$beyond_wall" \
            "$cpu" "$beyond_cpu" "$(echo "$kb / 1024" | bc -l)"
    done
done
