#!/usr/bin/env bash
# vrb against the peers a user would pick, on the King James Bible (KJV, one
# verse a line with <B book> <C chapter> <V verse> references) and on ten
# copies of it (KJV10, about 43 MB). Every job runs ROUNDS times, the tools
# alternating within each round; the table shows the median wall time and
# peak memory (/usr/bin/time -f "%e %M") and the peer / vrb ratios.
#   bench/bench.sh [VRB] [ROUNDS]      (default: build/vrb, 3)
# Jobs:
#   wordlist  a frequency-ordered word list from the raw text: vrb new (the
#             vocabulary build) + vrb wordlist --order freq-desc, against
#             tr | sort | uniq -c | sort -rn and Python's collections.Counter
#   kwic      a keyword-in-context concordance of the word "love" with 30
#             bytes of context: vrb kwic on the built project (--reference
#             BCV), against grep -o -E with context, GNU ptx restricted to the
#             one word, and a Python regex KWIC script
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
vrb="$(realpath "${1:-$root/build/vrb}")"
rounds="${2:-3}"
work="$root/build/bench"
mkdir -p "$work"
export VRB_CONFIG_FILE="$work/options.ini"
cd "$work"

[ -s kjv.txt ] || "$root/scripts/make-kjv" kjv.txt
[ -s kjv10.txt ] || "$root/scripts/make-kjv" kjv10.txt 10
echo love > only.txt

cat > counter.py <<'PY'
import collections, re, sys
text = open(sys.argv[1], encoding="latin-1").read().lower()
counts = collections.Counter(re.findall(r"[a-z]+", text))
out = sys.stdout
for word, n in counts.most_common():
    out.write("%7d %s\n" % (n, word))
PY
cat > kwic.py <<'PY'
import re, sys
text = open(sys.argv[1], encoding="latin-1").read()
out = sys.stdout
for m in re.finditer(r"\blove\b", text, re.IGNORECASE):
    left = text[max(0, m.start() - 30):m.start()].replace("\n", "/")
    right = text[m.end():m.end() + 30].replace("\n", "/")
    out.write("%30s%s%s\n" % (left, m.group(0), right))
PY

# name corpus command...
declare -a names cmds
job() { names+=("$1"); cmds+=("$2"); }
for c in kjv kjv10; do
    job "wordlist $c vrb" "'$vrb' new $c.vrb $c.txt --references '<' '>' && '$vrb' wordlist $c.vrb --order freq-desc"
    job "wordlist $c tr-sort-uniq" "tr -cs A-Za-z '\\n' < $c.txt | tr A-Z a-z | sort | uniq -c | sort -rn"
    job "wordlist $c python-counter" "python3 counter.py $c.txt"
    job "kwic $c vrb" "'$vrb' kwic $c.vrb love --modifier word --reference BCV --option Context=60"
    job "kwic $c grep" "grep -o -i -E '.{0,30}\\blove\\b.{0,30}' $c.txt"
    job "kwic $c ptx" "ptx -f -o only.txt -w 60 $c.txt"
    job "kwic $c python-kwic" "python3 kwic.py $c.txt"
done

declare -A times mems
for ((r = 1; r <= rounds; r++)); do
    for i in "${!names[@]}"; do
        # The word list job builds the project the kwic job reads; both stay
        # in order within a round.
        /usr/bin/time -o t.txt -f "%e %M" bash -c "${cmds[$i]}" >out.txt 2>/dev/null || true
        read -r secs kb < t.txt
        times["${names[$i]}"]+="$secs "
        mems["${names[$i]}"]+="$kb "
    done
done

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
echo "| job | corpus | tool | wall s | peak MB | time / vrb | memory / vrb |"
echo "|---|---|---|---:|---:|---:|---:|"
for i in "${!names[@]}"; do
    n="${names[$i]}"
    read -r jobname corpus tool <<<"$n"
    t=$(echo "${times[$n]}" | median)
    m=$(echo "${mems[$n]}" | median)
    vt=$(echo "${times[$jobname $corpus vrb]}" | median)
    vm=$(echo "${mems[$jobname $corpus vrb]}" | median)
    awk -v j="$jobname" -v c="$corpus" -v tool="$tool" -v t="$t" -v m="$m" -v vt="$vt" -v vm="$vm" \
        'BEGIN { printf "| %s | %s | %s | %.2f | %.1f | %.2f | %.2f |\n", j, c, tool, t, m / 1024, (vt > 0 ? t / vt : 0), m / vm }'
done
