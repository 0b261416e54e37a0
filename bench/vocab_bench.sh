#!/usr/bin/env bash
# Vocabulary build against two peers, measured in the same run and
# alternating: our driver (bench/vocab_driver.cpp, Roman alphabet, capitals
# merged, references < > on), the shell pipeline
#   tr -cs A-Za-z '\n' | tr A-Z a-z | sort | uniq -c
# and a Python collections.Counter script. Wall time and peak resident memory
# come from /usr/bin/time -v; the table shows the median of the rounds.
#
# It also checks the driver's result against an independent count: the
# Python script drops references (from "<" to ">" or the line end), counts
# maximal runs of A-Z/a-z lower-cased, and must give the same wordcount,
# vocabcount and every frequency, in the same (byte) order.
#
# Usage: bench/vocab_bench.sh [ROUNDS]     (from anywhere; default 3 rounds)
# Env:   VRB_BENCH_TEXT  the corpus (default /tmp/vrb_kjv10.txt, made with
#                        scripts/make-kjv when missing: KJV ten times, ~44 MB)
#        CXX             the compiler (default g++)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-3}
text=${VRB_BENCH_TEXT:-/tmp/vrb_kjv10.txt}
work=$(mktemp -d /tmp/vrb_vocab_bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

if [[ ! -s $text ]]; then
    echo "making $text" >&2
    "$root/scripts/make-kjv" "$text" 10
fi

# The driver: a plain -O2 build of the sources it needs, no CMake tree.
"${CXX:-g++}" -std=c++20 -O2 -DNDEBUG -I "$root/src/core" "$root/bench/vocab_driver.cpp" \
    "$root"/src/core/scan/{vocabulary_build,word_builder,symbol_reader,text_reader,scanner_generator,automaton}.cpp \
    "$root/src/core/alphabet/alphabet.cpp" "$root/src/core/project/project.cpp" "$root/src/core/host.cpp" \
    -o "$work/vocab_driver"

cat > "$work/counter.py" <<'PY'
import collections, re, sys
data = open(sys.argv[1], "rb").read()
data = re.sub(rb"<[^>\r\n]*>?", b" ", data)  # references, closed or to the line end
counts = collections.Counter(w.lower() for w in re.findall(rb"[A-Za-z]+", data))
with open(sys.argv[2], "wb") as out:
    for word in sorted(counts):
        out.write(b"%d %s\n" % (counts[word], word))
print("wordcount", sum(counts.values()))
print("vocabcount", len(counts))
PY

# measure NAME COMMAND...: appends "wall_seconds peak_kb" to $work/NAME.times
measure() {
    local name=$1
    shift
    /usr/bin/time -v -o "$work/$name.time" "$@" > "$work/$name.out"
    local wall kb
    wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {
        n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s }' "$work/$name.time")
    kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/$name.time")
    echo "$wall $kb" >> "$work/$name.times"
}

bytes=$(stat -c %s "$text")
echo "corpus: $text, $bytes bytes, $(wc -l < "$text") lines; $rounds rounds, $(nproc) cores"
for ((r = 1; r <= rounds; r++)); do
    measure driver "$work/vocab_driver" --dump "$work/driver.dump" "$text"
    measure pipeline sh -c "tr -cs A-Za-z '\n' < '$text' | tr A-Z a-z | sort | uniq -c"
    measure counter python3 "$work/counter.py" "$text" "$work/counter.dump"
    echo "round $r: driver $(tail -1 "$work/driver.times"), pipeline $(tail -1 "$work/pipeline.times"), counter $(tail -1 "$work/counter.times") (seconds KB)"
done

median() { sort -n -k1,1 "$1" | awk '{ a[NR] = $0 } END { print a[int((NR + 1) / 2)] }'; }
read -r dw dk <<< "$(median "$work/driver.times")"
read -r pw pk <<< "$(median "$work/pipeline.times")"
read -r cw ck <<< "$(median "$work/counter.times")"
echo
printf '%-10s %10s %12s %14s\n' "" "wall s" "peak MB" "peer / driver"
printf '%-10s %10.2f %12.1f %14s\n' driver "$dw" "$(echo "$dk / 1024" | bc -l)" "1.00"
printf '%-10s %10.2f %12.1f %14.2f\n' pipeline "$pw" "$(echo "$pk / 1024" | bc -l)" "$(echo "$pw / $dw" | bc -l)"
printf '%-10s %10.2f %12.1f %14.2f\n' counter "$cw" "$(echo "$ck / 1024" | bc -l)" "$(echo "$cw / $dw" | bc -l)"

echo
grep -E '^(wordcount|vocabcount|lines|maxwordwidth)' "$work/driver.out" | tr '\n' ' '; echo "(driver)"
grep -E '^(wordcount|vocabcount)' "$work/counter.out" | tr '\n' ' '; echo "(independent count)"
echo "pipeline (references not removed): $(awk '{ w += $1 } END { print "wordcount", w, "vocabcount", NR }' "$work/pipeline.out")"
if cmp -s "$work/driver.dump" "$work/counter.dump" &&
    [[ $(grep -E '^(wordcount|vocabcount)' "$work/driver.out") == $(cat "$work/counter.out") ]]; then
    echo "check: driver and independent count agree on every word and frequency"
else
    echo "check: MISMATCH"
    diff "$work/driver.dump" "$work/counter.dump" | head -20
    exit 1
fi
