#!/usr/bin/env bash
# The desktop Concordance page, timed from the press of "Kwic" to the results
# window painted: the page run (read, match, sort, write the results
# document) plus reading the document into the results window and painting
# the first screen. Corpora: the KJV and the KJV ten times, references < >,
# Modifier "word". The timing itself is ConcordanceBench in
# tests/gui/concordance_bench.cpp, which runs only when VRB_GUI_BENCH_PROJECT
# is set; this script makes the projects, runs it under Xvfb and prints the
# median, fastest and slowest press of each key.
#
# Usage: bench/gui_kwic_bench.sh [ROUNDS] [ROUNDS_X10]   (default 3 and 3)
# Env:   VRB_GUI_BENCH_BUILD   build tree with test_gui and vrb (default build/;
#                              built here unless VRB_GUI_BENCH_BINARY is given)
#        VRB_GUI_BENCH_BINARY  a test_gui to time (its art/ and vrb.dat beside it)
#        VRB_GUI_BENCH_KEYS    keys, blank-separated (default "love the")
#        VRB_GUI_BENCH_WORK    where the corpora and projects go (default /tmp/vrb_gui_bench)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-3}
rounds10=${2:-3}
build=${VRB_GUI_BENCH_BUILD:-$root/build}
keys=${VRB_GUI_BENCH_KEYS:-love the}
work=${VRB_GUI_BENCH_WORK:-/tmp/vrb_gui_bench}
mkdir -p "$work"

if [[ -z ${VRB_GUI_BENCH_BINARY:-} ]]; then
    cmake --build "$build" --target test_gui vrb -j2 > "$work/build.log"
fi
binary=${VRB_GUI_BENCH_BINARY:-$build/test_gui}

printf '%-8s %-6s %6s %9s %9s %9s %8s  %s\n' corpus key rounds median fastest slowest rows summary
for copies in 1 10; do
    text=$work/kjv$copies.txt
    project=$work/kjv$copies.vrb
    [[ -s $text ]] || "$root/scripts/make-kjv" "$text" "$copies"
    [[ -s $project ]] || "$build/vrb" new "$project" "$text" --references '<' '>' > /dev/null
    n=$rounds
    [[ $copies == 10 ]] && n=$rounds10
    ((n > 0)) || continue
    for key in $keys; do
        VRB_GUI_BENCH_PROJECT=$project VRB_GUI_BENCH_KEYS=$key VRB_GUI_BENCH_ROUNDS=$n \
            "$root/tests/gui/run-under-xvfb" "$binary" --gtest_filter='ConcordanceBench.*' \
            2> /dev/null | grep '^bench ' > "$work/times.txt" || true
        if [[ ! -s $work/times.txt ]]; then
            echo "no timing for $key on kjv x$copies" >&2
            continue
        fi
        python3 - "$copies" "$key" "$work/times.txt" <<'PY'
import statistics, sys
copies, key, path = sys.argv[1:4]
rows = [line.split(maxsplit=4) for line in open(path)]
secs = [float(r[2]) for r in rows]
summary = rows[-1][4].strip() if len(rows[-1]) > 4 else ""
print("%-8s %-6s %6d %8.3fs %8.3fs %8.3fs %8s  %s" % (
    "kjv" if copies == "1" else "kjv x" + copies, key, len(secs),
    statistics.median(secs), min(secs), max(secs), rows[-1][3], summary))
PY
    done
done
