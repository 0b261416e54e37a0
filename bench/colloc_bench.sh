#!/usr/bin/env bash
# Collocates of "love" (5 words each side) on the King James Bible ten times,
# against two peers, measured in the same run and alternating, each for the
# whole job (read the text, count every word and the windows, compute the
# measures, write a TSV table to a file):
#   vrb      vrb collocates P.vrb love --window 5 -o OUT.tsv (the project made
#            with vrb new ... --references '<' '>'; words read through the
#            concordance reader: references, comments and joins as in a KWIC)
#   python   a script: references <...> removed, runs of letters and
#            apostrophes (letters of the project's alphabet) lower-cased,
#            collections.Counter of all words, a sliding window per file
#   awk      mawk: the same, line by line, with a ring of the last 5 words
# Wall time, CPU time (user + system) and peak resident memory come from
# /usr/bin/time; the table shows the median of the rounds. On a machine
# shared with other work the CPU time is the steadier figure. The peers' tables must equal vrb's in
# their counts (collocate, co-occurrences, frequency) before any time is
# reported.
#
# Usage: bench/colloc_bench.sh [ROUNDS] [VRB] [KEY]  (default 3, build/vrb, love)
# Env:   VRB_BENCH_TEXT  the corpus (default /tmp/vrb_kjv10.txt, made with
#                        scripts/make-kjv when missing: KJV ten times, ~44 MB)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-3}
vrb=$(realpath "${2:-$root/build/vrb}")
key=${3:-love}
text=${VRB_BENCH_TEXT:-/tmp/vrb_kjv10.txt}
work=$(mktemp -d /tmp/vrb_colloc_bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
export VRB_CONFIG_FILE="$work/options.ini"

if [[ ! -s $text ]]; then
    echo "making $text" >&2
    "$root/scripts/make-kjv" "$text" 10
fi
"$vrb" new "$work/p.vrb" "$text" --references '<' '>' > /dev/null 2>&1

cat > "$work/colloc.py" <<'PY'
import math, re, sys
from collections import Counter
key, path, out, span = sys.argv[1], sys.argv[2], sys.argv[3], 5
data = open(path, "rb").read().decode("latin-1")
words = re.findall(r"[a-z']+", re.sub(r"<[^>]*>", " ", data).lower())
freq = Counter(words)
co = Counter()
nodes = [i for i, w in enumerate(words) if w == key]
for i in nodes:
    for j in range(max(0, i - span), min(len(words), i + span + 1)):
        if j != i:
            co[words[j]] += 1
n, fn = len(words), len(nodes)
def g2(o, fc):
    w = fn * 2 * span
    cells = [o, max(0, w - o), max(0, fc - o), max(0, n - w - fc + o)]
    t = sum(cells); r = [cells[0] + cells[1], cells[2] + cells[3]]; c = [cells[0] + cells[2], cells[1] + cells[3]]
    s = 0.0
    for k, x in enumerate(cells):
        e = r[k // 2] * c[k % 2] / t
        if x >= 1: s += x * math.log(x / e)
    return 2 * s
with open(out, "w") as f:
    f.write("Collocate\tCo-occurrences\tFrequency\tMI\tt-score\tLog-likelihood\n")
    for w, o in sorted(co.items(), key=lambda x: (-x[1], x[0])):
        e = fn * freq[w] * 2 * span / n
        f.write("%s\t%d\t%d\t%.3f\t%.3f\t%.3f\n" % (w, o, freq[w], math.log2(o / e), (o - e) / math.sqrt(o), g2(o, freq[w])))
PY

cat > "$work/colloc.awk" <<'AWK'
# Words: letter runs, lower-cased, references removed. A ring of the last
# SPAN words gives the left windows; open right windows count down.
BEGIN { span = 5 }
{
    line = tolower($0)
    gsub(/<[^>]*>/, " ", line)
    gsub(/[^a-z']+/, " ", line)
    m = split(line, w, " ")
    for (k = 1; k <= m; k++) {
        x = w[k]; n++; freq[x]++
        kept = 0
        for (o = 1; o <= open; o++) { co[x]++; if (--left[o] > 0) left[++kept] = left[o] }
        open = kept
        if (x == key) {
            nodes++
            for (b = 1; b <= span && b <= n - 1; b++) co[ring[(n - b) % span]]++
            open++; left[open] = span
        }
        ring[n % span] = x
    }
}
END {
    print "Collocate\tCo-occurrences\tFrequency" > out
    close(out)
    for (x in co) printf "%s\t%d\t%d\n", x, co[x], freq[x] | "sort -t '\t' -k2,2nr -k1,1 >> " out
}
AWK

run_vrb() { "$vrb" collocates "$work/p.vrb" "$key" --window 5 -o "$work/vrb.tsv"; }
run_python() { python3 "$work/colloc.py" "$key" "$text" "$work/python.tsv"; }
run_awk() { LC_ALL=C mawk -v key="$key" -v out="$work/awk.tsv" -f "$work/colloc.awk" "$text"; }

# The counts must agree before anything is timed.
run_vrb; run_python; run_awk
counts() { tail -n +2 "$1" | cut -f1-3 | sort; }
cmp <(counts "$work/vrb.tsv") <(counts "$work/python.tsv") ||
    { echo "vrb and python disagree" >&2; exit 1; }
cmp <(counts "$work/vrb.tsv") <(counts "$work/awk.tsv") ||
    { echo "vrb and awk disagree" >&2; exit 1; }
cmp <(tail -n +2 "$work/vrb.tsv" | sort) <(tail -n +2 "$work/python.tsv" | sort) ||
    { echo "vrb and python disagree on a measure" >&2; exit 1; }
echo "counts agree: $(($(wc -l < "$work/vrb.tsv") - 1)) collocates of $key" >&2

declare -A wall cpu mem
for ((r = 1; r <= rounds; r++)); do
    for tool in vrb python awk; do
        /usr/bin/time -f "%e %U %S %M" -o "$work/time" bash -c "$(declare -f run_$tool); vrb='$vrb' work='$work' key='$key' text='$text' run_$tool"
        read -r s u y k < "$work/time"
        wall[$tool]+="$s "
        cpu[$tool]+="$(awk -v u="$u" -v y="$y" 'BEGIN {print u + y}') "
        mem[$tool]+="$k "
    done
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)" >&2
median() { tr ' ' '\n' | grep . | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
printf '| tool | wall s (median of %d) | cpu s | peak MB | time / vrb |\n|---|---:|---:|---:|---:|\n' "$rounds"
base=$(echo "${wall[vrb]}" | median)
for tool in vrb python awk; do
    s=$(echo "${wall[$tool]}" | median)
    c=$(echo "${cpu[$tool]}" | median)
    k=$(echo "${mem[$tool]}" | median)
    awk -v t="$tool" -v s="$s" -v c="$c" -v k="$k" -v b="$base" \
        'BEGIN {printf "| %s | %.2f | %.2f | %.1f | %.2f |\n", t, s, c, k / 1024, s / b}'
done
