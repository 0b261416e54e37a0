#!/usr/bin/env bash
# The benchmark driver: vrb against the tools a user would otherwise pick, on
# the King James Bible (one verse a line, <B book> <C chapter> <V verse>
# references) once, ten times (43 MB) and a hundred times (437 MB).
#
#   bench/bench.sh [VRB] [ROUNDS]          (default: build/vrb, 5 rounds)
#
# Env:  VRB_BENCH_JOBS  the job groups to run (default "vocab cite the"):
#         vocab  vocabulary build: vrb new (which also writes the index when
#                this vrb has one) against LC_ALL=C tr | tr | sort | uniq -c
#                and a Python collections.Counter; KJV and KJV x10; with an
#                index, the same build with --no-index too, and the index's
#                share of the build under the table
#         cite   KWIC with "Book Chapter Verse" citations of each rare key
#                (VRB_BENCH_KEYS, default "firmament love") against
#                LC_ALL=C grep -o -i -E with 30 bytes of context; KJV x10, x100
#         the    KWIC and line concordance of "the" against every exact peer
#                (LC_ALL=C ptx, a Python KWIC, a Python line script,
#                LC_ALL=C grep -i -w for lines; grep -o for KWIC is shown but
#                lists fewer windows); KJV and KJV x10, and vrb alone on
#                KJV x100 for its time and peak memory
#       VRB_BENCH_BIG   0 leaves out KJV x100 (default 1)
#       VRB_BENCH_DIR   corpora, projects and outputs (default build/bench)
#
# Every round runs each job's tools back to back, the first tool moving on by
# one each round, so a busy machine slows all tools of a job alike; the table
# shows the medians of the rounds. Wall time is the driver's clock around
# /usr/bin/time (the same start-up cost for every tool: see the "floor" line),
# peak memory is /usr/bin/time's %M (for a pipeline, its largest process),
# CPU time its %U + %S (a pipeline's processes added up): on a loaded machine
# the steadier figure.
#
# Checks, after the rounds (the driver exits 1 on a failed one):
#   - every vrb concordance job is run once more with --no-index and its
#     output compared byte for byte with the timed run's (skipped, and said
#     so, when `vrb kwic --help` does not mention --no-index);
#   - vrb's count of citations equals the exact peers' count of matches
#     (Python scripts, grep -i -w lines, grep -o -i -w of the key alone).
# The table is printed as markdown, ready for bench/README.md.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
vrb=$(realpath "${1:-$root/build/vrb}")
rounds=${2:-5}
groups=${VRB_BENCH_JOBS:-"vocab cite the"}
keys=${VRB_BENCH_KEYS:-"firmament love"}
big=${VRB_BENCH_BIG:-1}
work=${VRB_BENCH_DIR:-$root/build/bench}
[[ -x $vrb ]] || { echo "no vrb binary at $vrb; build one or pass its path" >&2; exit 2; }
mkdir -p "$work"
cd "$work"
export VRB_CONFIG_FILE=$work/options.ini
: > "$VRB_CONFIG_FILE"
run=$work/run
rm -rf "$run"
mkdir "$run"

wants() { [[ " $groups " == *" $1 "* ]]; }

# ---- corpora and projects ----

[[ -s kjv.txt ]] || "$root/scripts/make-kjv" kjv.txt
[[ -s kjv10.txt ]] || "$root/scripts/make-kjv" kjv10.txt 10
bigc=""
if [[ $big == 1 ]]; then
    [[ -s kjv100.txt ]] || "$root/scripts/make-kjv" kjv100.txt 100
    bigc=kjv100
fi

# The concordance jobs read projects made here, untimed; the vocab job times
# a build of its own project. The Roman alphabet makes a word what the peers
# take for one: a run of A-Z and a-z, capitals merged.
for c in kjv kjv10 $bigc; do
    "$vrb" new "$c.vrb" "$c.txt" --alphabet Roman --references '<' '>' > /dev/null
done

cat > counter.py <<'PY'
import collections, re, sys
data = open(sys.argv[1], "rb").read()
data = re.sub(rb"<[^>\r\n]*>?", b" ", data)  # references, closed or to the line end
counts = collections.Counter(w.lower() for w in re.findall(rb"[A-Za-z]+", data))
with open(sys.argv[2], "wb") as out:
    for word in sorted(counts):
        out.write(b"%7d %s\n" % (counts[word], word))
print("matches", len(counts))
PY
cat > kwic.py <<'PY'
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

# ---- the jobs ----
# A job is one tool on one task; jobs of the same group and corpus alternate.
# J_COUNT: how its count of results is read (vrb: the summary on stderr;
# new: "N word vocabulary" on stdout; py: "matches N" on stdout; lines: the
# lines of its output; none).
J_GROUP=() J_CORPUS=() J_TOOL=() J_LOCALE=() J_CMD=() J_COUNT=() J_NOINDEX=()
add() {  # group corpus tool locale count command [command with --no-index]
    local i=${#J_GROUP[@]}
    J_GROUP[i]=$1 J_CORPUS[i]=$2 J_TOOL[i]=$3 J_LOCALE[i]=$4 J_COUNT[i]=$5 J_CMD[i]=${6//@OUT@/$run/$i.out}
    J_NOINDEX[i]=${7:-}
    J_NOINDEX[i]=${J_NOINDEX[i]//@OUT@/$run/$i.noindex}
}
q() { printf '%q' "$1"; }
indexed=no
"$vrb" kwic --help 2>&1 | grep -q -- --no-index && indexed=yes
v=$(q "$vrb")
envloc=${LC_ALL:-${LANG:-POSIX}}  # vrb runs in the caller's locale

add floor - "bash -c true" - none "true"
if wants vocab; then
    for c in kjv kjv10; do
        add vocab $c vrb "$envloc" new "$v new vocab-$c.vrb $c.txt --alphabet Roman --references '<' '>'"
        # The same build without the index, for the index's share of it.
        [[ $indexed == yes ]] &&
            add vocab $c "vrb --no-index" "$envloc" new "$v new vocab-$c-n.vrb $c.txt --alphabet Roman --references '<' '>' --no-index"
        add vocab $c "tr-sort-uniq" C lines "LC_ALL=C tr -cs A-Za-z '\\n' < $c.txt | LC_ALL=C tr A-Z a-z | LC_ALL=C sort | LC_ALL=C uniq -c > @OUT@"
        add vocab $c "python-counter" "bytes" py "python3 counter.py $c.txt @OUT@"
    done
fi
if wants cite; then
    for key in $keys; do
        for c in kjv kjv10 $bigc; do  # the KJV too: the cost should follow the hits
            cmd="$v kwic $c.vrb $key --modifier word --reference BCV --option Context=60 -o @OUT@.txt"
            add "cite $key" $c vrb "$envloc" vrb "$cmd" "$cmd --no-index"
            add "cite $key" $c grep C lines "LC_ALL=C grep -o -i -E '.{0,30}\\b$key\\b.{0,30}' $c.txt > @OUT@"
        done
    done
fi
if wants the; then
    echo the > words.the
    for c in kjv kjv10 $bigc; do
        cmd="$v kwic $c.vrb the --modifier word --option Context=60 -o @OUT@.txt"
        add "kwic the" $c vrb "$envloc" vrb "$cmd" "$cmd --no-index"
        cmd="$v line $c.vrb the --modifier word -o @OUT@.txt"
        add "line the" $c vrb "$envloc" vrb "$cmd" "$cmd --no-index"
        [[ $c == kjv100 ]] && continue  # vrb alone: the peers would take minutes a round
        add "kwic the" $c ptx C lines "LC_ALL=C ptx -f -w 60 -o words.the $c.txt > @OUT@"
        add "kwic the" $c python-kwic bytes py "python3 kwic.py kwic the $c.txt @OUT@"
        add "kwic the" $c "grep -o (not exact)" C lines "LC_ALL=C grep -o -i -E '.{0,30}\\bthe\\b.{0,30}' $c.txt > @OUT@"
        add "line the" $c python-line bytes py "python3 kwic.py line the $c.txt @OUT@"
        add "line the" $c "grep -i -w" C lines "LC_ALL=C grep -i -w the $c.txt > @OUT@"
    done
fi

# Groups in order of first appearance, each with its jobs.
G_NAME=()
declare -A G_JOBS
for i in "${!J_GROUP[@]}"; do
    g="${J_GROUP[i]}|${J_CORPUS[i]}"
    [[ -n ${G_JOBS[$g]:-} ]] || G_NAME+=("$g")
    G_JOBS[$g]+="$i "
done

measure() {  # job index
    local i=$1 t0 t1
    t0=$(date +%s%N)
    if ! /usr/bin/time -f '%M %U %S' -o "$run/$i.mem" bash -c "${J_CMD[i]}" > "$run/$i.stdout" 2> "$run/$i.stderr"; then
        echo "failed: ${J_CMD[i]}" >&2
        cat "$run/$i.stderr" "$run/$i.mem" >&2
        exit 1
    fi
    t1=$(date +%s%N)
    # wall µs, peak KB, CPU s (user + system)
    tail -1 "$run/$i.mem" | awk -v w=$(((t1 - t0) / 1000)) '{ print w, $1, $2 + $3 }' >> "$run/$i.times"
}

rev=$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)
git -C "$root" diff --quiet HEAD 2>/dev/null || rev="$rev+changes"
buildtype=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$(dirname "$vrb")/CMakeCache.txt" 2>/dev/null || true)
load0=$(cut -d' ' -f1-3 /proc/loadavg)
echo "vrb: $vrb ($("$vrb" --version), ${buildtype:-build type unknown}), source $rev;" \
    "$rounds rounds; $(nproc) cores; load $load0; index (--no-index): $indexed" >&2

for ((r = 0; r < rounds; r++)); do
    for g in "${G_NAME[@]}"; do
        read -r -a js <<< "${G_JOBS[$g]}"
        n=${#js[@]}
        line=""
        for ((k = 0; k < n; k++)); do
            i=${js[(k + r) % n]}
            measure "$i"
            line+=" ${J_TOOL[i]} $(tail -1 "$run/$i.times" | awk '{printf "%.3f s %.1f MB", $1 / 1e6, $2 / 1024}');"
        done
        echo "round $((r + 1)) ${g/|/ }:$line" >&2
    done
done
load1=$(cut -d' ' -f1-3 /proc/loadavg)

# ---- checks ----
status=0
count() {  # job index: its number of results
    local i=$1
    case ${J_COUNT[i]} in
        vrb) sed -n 's/.* \([0-9][0-9]*\) citations.*/\1/p' "$run/$i.stderr" | tail -1 ;;
        new) sed -n 's/.* \([0-9][0-9]*\) word vocabulary.*/\1/p' "$run/$i.stdout" | tail -1 ;;
        py) awk '/^matches/ {print $2}' "$run/$i.stdout" ;;
        lines) wc -l < "$run/$i.out" ;;
        *) echo "" ;;
    esac
}
declare -A counts
for i in "${!J_GROUP[@]}"; do counts[$i]=$(count "$i"); done

if [[ $indexed == yes ]]; then
    for i in "${!J_GROUP[@]}"; do
        [[ -n ${J_NOINDEX[i]} ]] || continue
        bash -c "${J_NOINDEX[i]}" > /dev/null 2>&1 || { echo "check FAILED: ${J_NOINDEX[i]} did not run" >&2; status=1; continue; }
        if cmp -s "$run/$i.out.txt" "$run/$i.noindex.txt"; then
            echo "check: ${J_GROUP[i]} ${J_CORPUS[i]}: identical with and without the index" >&2
        else
            echo "check FAILED: ${J_GROUP[i]} ${J_CORPUS[i]}: the output with the index differs from --no-index" >&2
            status=1
        fi
    done
else
    echo "note: this vrb has no --no-index; the comparison with and without the index was skipped" >&2
fi

# vrb's citations against an exact count of the same matches.
checkCount() {  # label vrb-count exact-count
    if [[ -n $2 && $2 == "$3" ]]; then
        echo "check: $1: vrb $2 = $3" >&2
    else
        echo "check FAILED: $1: vrb '$2', exact count '$3'" >&2
        status=1
    fi
}
for i in "${!J_GROUP[@]}"; do
    [[ ${J_TOOL[i]} == vrb* && ${J_COUNT[i]} != none ]] || continue
    g=${J_GROUP[i]} c=${J_CORPUS[i]}
    case $g in
        cite*)
            key=${g#cite }
            checkCount "$g $c" "${counts[$i]}" "$(LC_ALL=C grep -o -i -w "$key" "$c.txt" | wc -l)" ;;
        *)
            for p in "${!J_GROUP[@]}"; do
                [[ ${J_GROUP[p]} == "$g" && ${J_CORPUS[p]} == "$c" ]] || continue
                # The exact peers (the pipeline also counts the references' words).
                [[ ${J_TOOL[p]} == python-* || ${J_TOOL[p]} == "grep -i -w" || ${J_TOOL[p]} == ptx ]] || continue
                checkCount "$g $c (${J_TOOL[p]})" "${counts[$i]}" "${counts[$p]}"
            done
            if [[ $c == kjv100 ]]; then
                # No timed peer here: the exact count of lines or words.
                if [[ $g == line* ]]; then exact=$(LC_ALL=C grep -c -i -w the "$c.txt")
                else exact=$(LC_ALL=C grep -o -i -w the "$c.txt" | wc -l); fi
                checkCount "$g $c (grep -w)" "${counts[$i]}" "$exact"
            fi ;;
    esac
done

# ---- the table ----
median() {  # file: the median of each column
    local col out=""
    for col in 1 2 3; do out+="$(sort -g -k$col,$col "$1" | awk -v c=$col '{ a[NR] = $c } END { print a[int((NR + 1) / 2)] }') "; done
    echo "$out"
}
fmt() { awk -v x="$1" 'BEGIN { printf(x >= 10 ? "%.0f" : x >= 1 ? "%.1f" : "%.2f", x) }'; }
# wins PEER VRB PEERNAME WORD: who wins and by what ratio (two decimals
# when it is close).
wins() {
    awk -v a="$1" -v b="$2" -v p="$3" -v w="$4" 'BEGIN {
        r = a > b ? a / b : b / a
        f = r < 1.1 ? "%s, %.2fx %s" : "%s, %.1fx %s"
        if (a == b) print "even"; else printf f, (a > b ? "vrb" : p), r, w }'
}
echo
echo "Measured $(date -u '+%Y-%m-%d %H:%M UTC') with \`bench/bench.sh\` ($rounds rounds, medians), vrb of" \
    "source $rev (${buildtype:-build type unknown}), $(nproc) cores, load $load0 at the start and $load1 at the end;" \
    "index: $( [[ $indexed == yes ]] && echo "this vrb has --no-index, every concordance output was checked against it" || echo "this vrb has no --no-index, no comparison")."
echo
echo "| job | corpus | tool | locale | wall s | CPU s | peak MB | results | time: who wins | memory: who wins |"
echo "|---|---|---|---|---:|---:|---:|---:|---|---|"
for g in "${G_NAME[@]}"; do
    read -r -a js <<< "${G_JOBS[$g]}"
    vt="" vm=""
    for i in "${js[@]}"; do
        [[ ${J_TOOL[i]} == vrb ]] && read -r vt vm _ <<< "$(median "$run/$i.times")"
    done
    for i in "${js[@]}"; do
        read -r t m cpu <<< "$(median "$run/$i.times")"
        tool=${J_TOOL[i]}
        name=${tool%% *}
        if [[ $tool == vrb* || -z $vt ]]; then
            tw="" mw=""
        else
            tw=$(wins "$t" "$vt" "$name" faster)
            mw=$(wins "$m" "$vm" "$name" less)
        fi
        echo "| ${J_GROUP[i]} | ${J_CORPUS[i]} | $tool | ${J_LOCALE[i]} | $(awk -v x="$t" 'BEGIN { printf "%.3f", x / 1e6 }') | $(awk -v x="$cpu" 'BEGIN { printf "%.2f", x }') |" \
            "$(fmt "$(awk -v x="$m" 'BEGIN { print x / 1024 }')") | ${counts[$i]:--} | $tw | $mw |"
    done
done
# The index's share of a build: what the build with it takes beyond the
# same build without it, of the build with it.
for g in "${G_NAME[@]}"; do
    [[ $g == vocab\|* ]] || continue
    read -r -a js <<< "${G_JOBS[$g]}"
    with="" without=""
    for i in "${js[@]}"; do
        [[ ${J_TOOL[i]} == vrb ]] && read -r with _ <<< "$(median "$run/$i.times")"
        [[ ${J_TOOL[i]} == "vrb --no-index" ]] && read -r without _ <<< "$(median "$run/$i.times")"
    done
    [[ -n $with && -n $without ]] || continue
    awk -v w="$with" -v n="$without" -v c="${g#vocab|}" 'BEGIN {
        printf "\nIndex share of the vocabulary build, %s: %.3f s with the index, %.3f s without: the index takes %.0f %% of the build.\n",
            c, w / 1e6, n / 1e6, 100 * (w - n) / w }'
done
exit $status
