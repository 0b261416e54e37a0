#!/usr/bin/env bash
# KWIC and line concordances of a rare key and of "the" against three peers,
# measured in the same run and alternating, each for the whole job (read,
# match, sort, write to a file):
#   driver   bench/kwic_driver.cpp: ConcordanceRunner::run (Roman alphabet,
#            capitals merged, references < > on, Modifier "word", context
#            60, sorted as it occurs), the HTML results document written
#   grep     grep -o -i -E '.{0,30}\bKEY\b.{0,30}'
#   ptx      GNU ptx -f -o WORDFILE (the permuted index restricted to the key)
#   python   a KWIC script (regex \bKEY\b, 30 bytes each side; or whole lines),
#            rows sorted by key, written to a file
# grep and ptx make one kind of output; they are measured once a round and
# stand against both the KWIC and the line driver. Wall time and peak
# resident memory come from /usr/bin/time; the tables show the median of
# the rounds. The driver's entry counts are checked against the Python
# script's matches (KWIC) and matching lines (line).
#
# Usage: bench/kwic_bench.sh [ROUNDS] [RARE_KEY]   (default 3 rounds, firmament)
# Env:   VRB_BENCH_TEXT   the corpus (default /tmp/vrb_kjv10.txt, made with
#                         scripts/make-kjv when missing: KJV ten times, ~44 MB)
#        VRB_BENCH_BUILD  a Release build tree for vrbcore (default
#                         /tmp/vrb_bench_build; configured and built here)
#        CXX              the compiler of the driver (default g++)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-3}
rare=${2:-firmament}
text=${VRB_BENCH_TEXT:-/tmp/vrb_kjv10.txt}
build=${VRB_BENCH_BUILD:-/tmp/vrb_bench_build}
work=$(mktemp -d /tmp/vrb_kwic_bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

if [[ ! -s $text ]]; then
    echo "making $text" >&2
    "$root/scripts/make-kjv" "$text" 10
fi

# The core library in a Release tree of its own, then the driver at -O2.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVRB_BUILD_GUI=OFF > "$work/cmake.log"
cmake --build "$build" --target vrbcore -j2 > "$work/build.log"
"${CXX:-g++}" -std=c++20 -O2 -DNDEBUG -I "$root/src/core" "$root/bench/kwic_driver.cpp" \
    "$build/libvrbcore.a" $(pkg-config --libs pugixml) -o "$work/kwic_driver"

cat > "$work/kwic.py" <<'PY'
import re, sys
mode, key, path, out = sys.argv[1:5]
data = open(path, "rb").read()
pat = re.compile(rb"\b" + re.escape(key.encode()) + rb"\b", re.I)
rows = []
if mode == "kwic":
    for m in pat.finditer(data):
        s, e = m.span()
        left = data[max(0, s - 30):s].split(b"\n")[-1]
        right = data[e:e + 30].split(b"\n")[0]
        rows.append((m.group().lower(), left.rjust(30), m.group(), right))
else:
    for line in data.split(b"\n"):
        m = pat.search(line)
        if m:
            rows.append((m.group().lower(), line))
rows.sort(key=lambda r: r[0])  # stable: grouped by key, in text order
with open(out, "wb") as f:
    for r in rows:
        f.write(b"".join(r[1:]) + b"\n")
print("matches", len(rows))
PY

# measure NAME COMMAND...: appends "wall_seconds peak_kb" to $work/NAME.times
measure() {
    local name=$1
    shift
    /usr/bin/time -f '%e %M' -o "$work/$name.time" "$@" > "$work/$name.out"
    tail -1 "$work/$name.time" >> "$work/$name.times"
}

median() { sort -n -k1,1 "$1" | awk '{ a[NR] = $0 } END { print a[int((NR + 1) / 2)] }'; }

bytes=$(stat -c %s "$text")
echo "corpus: $text, $bytes bytes, $(wc -l < "$text") lines; keys: $rare, the; $rounds rounds, $(nproc) cores"
for key in "$rare" the; do
    printf '%s\n' "$key" > "$work/words.$key"
    for ((r = 1; r <= rounds; r++)); do
        measure "kwic.$key" "$work/kwic_driver" -o "$work/kwic.$key.htm" "$key" "$text"
        measure "grep.$key" sh -c "grep -o -i -E '.{0,30}\\b$key\\b.{0,30}' '$text' > '$work/grep.$key.txt'"
        measure "line.$key" "$work/kwic_driver" --line -o "$work/line.$key.htm" "$key" "$text"
        measure "ptx.$key" sh -c "ptx -f -o '$work/words.$key' '$text' > '$work/ptx.$key.txt'"
        measure "pykwic.$key" python3 "$work/kwic.py" kwic "$key" "$text" "$work/pykwic.$key.txt"
        measure "pyline.$key" python3 "$work/kwic.py" line "$key" "$text" "$work/pyline.$key.txt"
        echo "key $key round $r: kwic $(tail -1 "$work/kwic.$key.times"), line $(tail -1 "$work/line.$key.times")," \
            "grep $(tail -1 "$work/grep.$key.times"), ptx $(tail -1 "$work/ptx.$key.times")," \
            "python kwic $(tail -1 "$work/pykwic.$key.times"), python line $(tail -1 "$work/pyline.$key.times") (seconds KB)"
    done
done

status=0
for key in "$rare" the; do
    echo
    echo "key \"$key\""
    printf '%-14s %9s %9s %10s %14s %14s\n' "" "wall s" "peak MB" "results" "peer / kwic" "peer / line"
    read -r kw kk <<< "$(median "$work/kwic.$key.times")"
    read -r lw lk <<< "$(median "$work/line.$key.times")"
    row() {  # name wall kb results
        printf '%-14s %9.2f %9.1f %10s %14.2f %14.2f\n' "$1" "$2" "$(echo "$3 / 1024" | bc -l)" "$4" \
            "$(echo "$2 / $kw" | bc -l)" "$(echo "$2 / $lw" | bc -l)"
    }
    kwicEntries=$(awk '/^entries/ {print $2}' "$work/kwic.$key.out")
    lineEntries=$(awk '/^entries/ {print $2}' "$work/line.$key.out")
    row "driver kwic" "$kw" "$kk" "$kwicEntries"
    row "driver line" "$lw" "$lk" "$lineEntries"
    for peer in grep ptx pykwic pyline; do
        read -r pw pk <<< "$(median "$work/$peer.$key.times")"
        case $peer in
            grep) n=$(wc -l < "$work/grep.$key.txt") ;;
            ptx) n=$(wc -l < "$work/ptx.$key.txt") ;;
            *) n=$(awk '/^matches/ {print $2}' "$work/$peer.$key.out") ;;
        esac
        row "$peer" "$pw" "$pk" "$n"
    done
    pyk=$(awk '/^matches/ {print $2}' "$work/pykwic.$key.out")
    pyl=$(awk '/^matches/ {print $2}' "$work/pyline.$key.out")
    if [[ $kwicEntries == "$pyk" && $lineEntries == "$pyl" ]]; then
        echo "check: driver entries agree with the Python script ($pyk matches, $pyl lines)"
    else
        echo "check: MISMATCH driver $kwicEntries / $lineEntries, Python $pyk / $pyl"
        status=1
    fi
done
echo
echo "(grep -o finds non-overlapping 61-byte windows, so it lists fewer matches of a frequent key;"
echo " ptx lists every occurrence; 'peer / kwic' above 1 means the driver is faster)"
exit $status
