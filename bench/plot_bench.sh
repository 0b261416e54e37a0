#!/usr/bin/env bash
# The dispersion plot of "love" over the books of the King James Bible ten
# times, against two peers that compute the same table, measured in the same
# run and alternating, each for the whole job (start, read, count, write):
#   vrb svg    vrb plot P love -o out.svg   (project opened, one scan through
#              the concordance reader, the picture laid out and written)
#   vrb png    vrb plot P love -o out.png   (the same, drawn by Cairo)
#   vrb table  vrb plot P love --table      (the counts per book as TSV)
#   python     a script: lines read, "<B ...>" references followed, words
#              counted per book, words starting with the key counted per book
#   awk        the same in (m)awk/gawk
# The peers draw nothing: they stand against the table and show what the
# picture costs on top. Their hits per book must equal vrb's table.
#
# Usage: bench/plot_bench.sh [ROUNDS] [KEY]   (default 5 rounds, love)
# Env:   VRB_BENCH_TEXT   the corpus (default /tmp/vrb_kjv10.txt, made with
#                         scripts/make-kjv when missing)
#        VRB_BENCH_BUILD  a Release build tree (default /tmp/vrb_bench_build)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-5}
key=${2:-love}
text=${VRB_BENCH_TEXT:-/tmp/vrb_kjv10.txt}
build=${VRB_BENCH_BUILD:-/tmp/vrb_bench_build}
work=$(mktemp -d /tmp/vrb_plot_bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
export VRB_CONFIG_FILE="$work/options.ini"

if [[ ! -s $text ]]; then
    echo "making $text" >&2
    "$root/scripts/make-kjv" "$text" 10
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVRB_BUILD_GUI=OFF \
    -DVRB_BUILD_TESTS=OFF > "$work/cmake.log"
cmake --build "$build" --target vrb -j2 > "$work/build.log"
vrb="$build/vrb"
"$vrb" new "$work/kjv.vrb" "$text" --references '<' '>' > /dev/null 2>&1

cat > "$work/disp.py" <<'PY'
import re, sys
key, path = sys.argv[1], sys.argv[2]
book = re.compile(rb"<B ([^>]*)>")
refs = re.compile(rb"<[^>]*>")
word = re.compile(rb"[A-Za-z]+")
k = key.encode().lower()
bands = []  # [name, words, hits]
for line in open(path, "rb"):
    for m in book.finditer(line):
        if not bands or bands[-1][0] != m.group(1):
            bands.append([m.group(1), 0, 0])
    words = word.findall(refs.sub(b" ", line))
    bands[-1][1] += len(words)
    bands[-1][2] += sum(1 for w in words if w.lower().startswith(k))
out = sys.stdout.buffer
out.write(b"band\twords\t%s\n" % k)
for name, n, h in bands:
    out.write(b"%s\t%d\t%d\n" % (name, n, h))
PY

cat > "$work/disp.awk" <<'AWK'
BEGIN { n = 0; k = tolower(key) }
{
    line = $0
    while (match(line, /<B [^>]*>/)) {
        name = substr(line, RSTART + 3, RLENGTH - 4)
        if (n == 0 || names[n] != name) { n++; names[n] = name }
        line = substr(line, RSTART + RLENGTH)
    }
    line = $0
    gsub(/<[^>]*>/, " ", line)
    gsub(/[^A-Za-z]+/, " ", line)
    c = split(line, w, " ")
    words[n] += c
    for (i = 1; i <= c; i++) if (index(tolower(w[i]), k) == 1) hits[n]++
}
END {
    print "band\twords\t" k
    for (i = 1; i <= n; i++) printf "%s\t%d\t%d\n", names[i], words[i], hits[i]
}
AWK

measure() {
    local name=$1
    shift
    /usr/bin/time -f '%e %M %U %S' -o "$work/$name.time" "$@" > "$work/$name.out" 2> "$work/$name.err"
    tail -1 "$work/$name.time" >> "$work/$name.times"
}
median() { sort -n -k1,1 "$1" | awk '{ a[NR] = $0 } END { print a[int((NR + 1) / 2)] }'; }

echo "corpus: $text, $(stat -c %s "$text") bytes, $(wc -l < "$text") lines; key: $key; $rounds rounds, $(nproc) cores"
for ((r = 1; r <= rounds; r++)); do
    measure svg "$vrb" plot "$work/kjv.vrb" "$key" -o "$work/plot.svg"
    measure python python3 "$work/disp.py" "$key" "$text"
    measure png "$vrb" plot "$work/kjv.vrb" "$key" -o "$work/plot.png"
    measure awk env LC_ALL=C awk -v key="$key" -f "$work/disp.awk" "$text"
    measure table "$vrb" plot "$work/kjv.vrb" "$key" --table
done

# Hits per book must agree (the words per book differ only where the
# peers' [A-Za-z]+ is not the project's alphabet).
cut -f1,3 "$work/table.out" | tail -n +2 > "$work/vrb.hits"
for peer in python awk; do
    cut -f1,3 "$work/$peer.out" | tail -n +2 > "$work/$peer.hits"
    if ! cmp -s "$work/vrb.hits" "$work/$peer.hits"; then
        echo "FAILED: $peer's hits per book differ from vrb's:" >&2
        diff "$work/vrb.hits" "$work/$peer.hits" | head >&2
        exit 1
    fi
done
marks=$(grep -o 'class="hit"' "$work/plot.svg" | wc -l)
hits=$(awk -F'\t' 'NR > 1 { s += $3 } END { print s }' "$work/table.out")
[[ $marks == "$hits" ]] || { echo "FAILED: $marks marks for $hits hits" >&2; exit 1; }
echo "hits: $hits in $(($(wc -l < "$work/table.out") - 1)) bands; the SVG holds $marks marks"

table_s=$(median "$work/table.times" | cut -d' ' -f1)
# CPU seconds (user + system) beside the wall clock: on a shared machine
# the wall clock also counts the time other work held the cores.
printf '%-12s %8s %8s %9s %14s\n' "" "wall s" "cpu s" "peak MB" "wall / table"
for name in svg png table python awk; do
    read -r s kb u y < <(median "$work/$name.times")
    printf '%-12s %8.2f %8.2f %9.1f %14.2f\n' "$name" "$s" "$(echo "$u + $y" | bc -l)" \
        "$(echo "$kb / 1024" | bc -l)" "$(echo "$s / $table_s" | bc -l)"
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
