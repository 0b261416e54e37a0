# End-to-end tests of the rows for other programs: -o FILE.csv|.tsv|.jsonl and
# --format on kwic, line (and --index), wordlist, stats, collocates, clusters
# and plot --table. Every export is read back with Python's csv and json
# modules and held against the text export of the same run.
source "$(dirname "$0")/testlib.bash"
make_bible

# rows FORMAT FILE: the rows as JSON (a list of objects), read by the
# standard library's readers.
cat >"$WORK/rows.py" <<'PY'
import csv, json, sys
fmt, path = sys.argv[1], sys.argv[2]
with open(path, encoding="utf-8", newline="") as f:
    if fmt == "jsonl":
        rows = [json.loads(line) for line in f if line.strip()]
    elif fmt == "csv":
        rows = list(csv.DictReader(f))
    else:
        def unescape(v):
            out, i = [], 0
            while i < len(v):
                if v[i] == "\\" and i + 1 < len(v):
                    out.append({"t": "\t", "n": "\n", "r": "\r", "\\": "\\"}.get(v[i + 1], v[i + 1]))
                    i += 2
                else:
                    out.append(v[i])
                    i += 1
            return "".join(out)
        lines = f.read().split("\n")
        assert lines[-1] == "", "TSV ends with a line end"
        header = lines[0].split("\t")
        rows = []
        for line in lines[1:-1]:
            cells = line.split("\t")
            assert len(cells) == len(header), (header, cells)
            rows.append({h: unescape(c) for h, c in zip(header, cells)})
print(json.dumps(rows))
PY

# check_concordance WHAT TEXTFILE FORMAT ROWFILE KEYS INDEX: the rows against
# the text export (its headings are the keys), as the issue asks: one row
# per citation, in the text's order, the reference columns making the
# citation, every row holding its key, the context the text shows and the
# key at its byte offset in its file.
check_concordance() {
    python3 - "$@" <<'PY'
import json, re, subprocess, sys
what, text, fmt, path, keys, index = sys.argv[1:7]
rows = json.loads(subprocess.check_output(["python3", "rows.py", fmt, path]))
keys = keys.split()
lines = open(text, encoding="latin-1").read().split("\n")
problems = []
if index == "1":
    cites = []
    for line in lines:
        if line.strip() in keys or not line.strip():
            continue
        cites += [c for c in line.split(",") if c.strip()]
else:
    cites = [l for l in lines if l.strip() and l.strip() not in keys]
if len(rows) != len(cites):
    problems.append("%d rows, %d citations" % (len(rows), len(cites)))
squash = lambda s: re.sub(r"\s+", " ", s).strip()
for i, (row, line) in enumerate(zip(rows, cites)):
    refs = " ".join(row[c] for c in "BCV" if row[c])
    if refs != row["citation"]:
        problems.append("row %d: references %r, citation %r" % (i, refs, row["citation"]))
    if index == "1":
        if line.strip() != row["citation"]:
            problems.append("row %d: %r against %r" % (i, row["citation"], line))
    else:
        if not line.startswith(row["citation"] + " "):
            problems.append("row %d: citation %r, text %r" % (i, row["citation"], line))
        shown = squash(line[len(row["citation"]):])
        if squash(row["left"] + row["key"] + row["right"]) != shown:
            problems.append("row %d: context %r, text %r" % (i, row["left"] + row["key"] + row["right"], shown))
    if not any(row["key"].lower().startswith(k) for k in keys):
        problems.append("row %d: key %r" % (i, row["key"]))
    data = open(row["file"], "rb").read()
    offset, number = int(row["offset"]), int(row["line"])
    if data[offset:offset + len(row["key"])] != row["key"].encode("latin-1"):
        problems.append("row %d: offset %d holds %r" % (i, offset, data[offset:offset + 8]))
    start = 0
    for _ in range(number - 1):
        start = data.index(b"\n", start) + 1
    end = data.find(b"\n", start)
    if not start <= offset < (len(data) if end < 0 else end):
        problems.append("row %d: offset %d is not on line %d" % (i, offset, number))
print("\n".join(problems))
PY
}

for fmt in csv tsv jsonl; do
    for run in "kwic|love the|--sort occurs" "kwic|love the|--sort left" "kwic|the|--sort right" \
               "line|love the|" "kwic|love the|--index" "line|the|--index"; do
        IFS='|' read -r cmd keys extra <<<"$run"
        what="$cmd '$keys' $extra ($fmt)"
        index=0
        [[ "$extra" == *--index* ]] && index=1
        run $cmd bible.vrb "$keys" --reference BCV --line-ends $extra
        printf '%s\n' "$OUT" >text.txt
        run $cmd bible.vrb "$keys" --reference BCV --line-ends $extra -o "rows.$fmt"
        expect_rc "$what" 0
        expect_eq "$what: rows as the text export" "$(check_concordance "$what" text.txt $fmt rows.$fmt "$keys" $index)" ""
    done
done

# --format writes the same rows on stdout; without --line-ends the marks
# become blanks.
"$VRB" kwic bible.vrb love --reference BCV --format csv >stdout.csv 2>/dev/null
"$VRB" kwic bible.vrb love --reference BCV -o same.csv 2>/dev/null
expect_eq "--format csv on stdout is -o FILE.csv" "$(cmp stdout.csv same.csv && echo same)" "same"
expect_eq "the header" "$(head -1 same.csv | tr -d '\r')" \
    "key,left,right,B,C,V,citation,file,line,offset,sort_key"
expect_eq "line-end marks become blanks" "$(python3 rows.py csv same.csv | python3 -c '
import json, sys
print([r["left"] + r["key"] + r["right"] for r in json.load(sys.stdin)][0])')" \
    "earth was without form; and love was upon the deep.   Thus"
run kwic bible.vrb love --reference BCV -o x.CSV
expect_rc "an extension in capitals" 0
run kwic bible.vrb love --reference BCV --format xml
expect_rc "an unknown --format" 2
expect_has "its message" "$ERR" "--format takes csv|tsv|jsonl (got 'xml')"
run kwic bible.vrb love --reference BCV -o x.xlsx
expect_has "other extensions stay refused" "$ERR" "File extension not allowed"

# ---- word lists and statistics ----
for fmt in csv tsv jsonl; do
    run wordlist bible.vrb --order freq-desc --no-frequencies
    words="$OUT"
    run wordlist bible.vrb --order freq-desc -o "w.$fmt"
    expect_rc "wordlist ($fmt)" 0
    expect_eq "wordlist rows ($fmt)" "$(python3 rows.py $fmt w.$fmt | python3 -c '
import json, sys
rows = json.load(sys.stdin)
print("\n".join(r["word"] for r in rows))
assert [int(r["rank"]) for r in rows] == list(range(1, len(rows) + 1))
assert all(int(r["length"]) == len(r["word"]) for r in rows)
assert [int(r["frequency"]) for r in rows] == sorted((int(r["frequency"]) for r in rows), reverse=True)
assert [r["sort_key"] for r in rows] == sorted(r["sort_key"] for r in rows)
')" "$words"
    run stats bible.vrb -o "s.$fmt"
    expect_rc "stats: three files ($fmt)" 0
    expect_eq "stats rows ($fmt)" "$(python3 rows.py $fmt s2.$fmt | python3 -c '
import json, sys
rows = {r["name"]: r["value"] for r in json.load(sys.stdin)}
print(rows["Total vocabulary"], rows["Project wordcount"], rows["Yule'"'"'s k"])')" "40 56 229.59183673"
    expect_eq "profile rows ($fmt)" "$(python3 rows.py $fmt s1.$fmt | python3 -c '
import json, sys
rows = json.load(sys.stdin)
print(len(rows), sum(int(r["words"]) for r in rows), rows[-1]["cumulative_word_count"])')" "5 40 56"
    expect_eq "letter rows ($fmt)" "$(python3 rows.py $fmt s3.$fmt | python3 -c '
import json, sys
rows = json.load(sys.stdin)
e = [r for r in rows if r["letter"] == "e"][0]
letters = [r for r in rows if r["kind"] == "letter"]
print(e["code"], e["count"], round(sum(float(r["percentage"]) for r in letters)))')" "101 33 100"
done
run stats bible.vrb --page project --format jsonl
expect_has "numbers as numbers in JSON" "$OUT" '{"name":"Total vocabulary","value":40}'
run stats bible.vrb --format csv
expect_rc "--format without --page" 2

# ---- collocates, clusters, the plot table ----
run collocates bible.vrb love --window 4 --format jsonl
expect_has "collocate rows" "$OUT" '{"collocate":"many","count":1,'
run collocates bible.vrb love --window 4 -o c.tsv
expect_eq "collocates' TSV stays the table's own" "$(head -1 c.tsv)" \
    "$(printf 'Collocate\tCo-occurrences\tFrequency\tMI\tt-score\tLog-likelihood')"
run clusters bible.vrb --n 2 --min 2 -o k.csv
expect_eq "cluster rows" "$(python3 rows.py csv k.csv)" \
    '[{"cluster": "and the", "frequency": "2", "range": "1"}, {"cluster": "the earth", "frequency": "2", "range": "1"}]'
run plot bible.vrb love --reference BCV --table --format csv
expect_eq "plot table rows" "$(printf '%s\n' "$OUT" | tr -d '\r')" "band,words,love,love per million
Gen,34,1,29411.76
Song,22,2,90909.09"
run plot bible.vrb love --reference BCV --format csv -o p.svg
expect_rc "--format without --table" 2

# ---- bad input: every export still parses, one row per item ----
# A comma, a quote, a tab, a NUL, bytes code page 1252 does not map (0x81,
# 0x8D), a key at the very start and the very end of the file (no line
# end after it), and a context of width 0.
printf 'love, "love" \tlove\x00 \x81love\x8d ,\n"love"\tend love' >bad.txt
"$VRB" new bad.vrb bad.txt >/dev/null 2>&1
for fmt in csv tsv jsonl; do
    for context in 60 0; do
        run kwic bad.vrb love --option Context=$context -o "bad.$fmt"
        expect_rc "bad input ($fmt, context $context)" 0
        expect_eq "bad input parses, one row per citation ($fmt, context $context)" \
            "$(python3 rows.py $fmt bad.$fmt | python3 -c '
import json, sys
rows = json.load(sys.stdin)
data = open("bad.txt", "rb").read()
print(len(rows), [r["key"] for r in rows] == ["love"] * len(rows),
      all(data[int(r["offset"]):int(r["offset"]) + 4] == b"love" for r in rows),
      rows[0]["offset"] in (0, "0"), int(rows[-1]["offset"]) + 4 == len(data),
      any("\ufffd" in r["left"] + r["right"] for r in rows) or "'$context'" == "0")')" \
            "6 True True True True True"
    done
done
run kwic bad.vrb love --option Context=60 --format csv
expect_has "quotes doubled, the field quoted" "$OUT" '"love, ""love"" '
expect_has "bytes the code page lacks become U+FFFD" "$OUT" $'\xef\xbf\xbdlove\xef\xbf\xbd'
run kwic bad.vrb love --option Context=60 --format tsv
expect_has "a tab escaped" "$OUT" '" \tlove'
run kwic bad.vrb love --option Context=0 --format jsonl
expect_has "empty contexts" "$OUT" '"left":"","right":""'

# A file read as UTF-8 (Transcode) counts characters, not bytes: its rows
# leave the offset empty rather than give a wrong one; a code-page file's
# bytes come out as UTF-8.
printf 'caf\xC3\xA9 love\n' >utf8.txt
printf 'caf\xE9 love\n' >latin1.txt
"$VRB" new utf8.vrb utf8.txt --option Transcode=1 >/dev/null 2>&1
"$VRB" new latin1.vrb latin1.txt >/dev/null 2>&1
run kwic utf8.vrb love --option Transcode=1 --format jsonl
expect_has "decoded file: no offset" "$OUT" '"left":"café ","right":" ","L":"1","citation":"1","file":"'"$WORK"'/utf8.txt","line":1,"offset":null'
run kwic latin1.vrb love --format jsonl
expect_has "code-page file: its byte offset" "$OUT" '"left":"café ","right":" ","L":"1","citation":"1","file":"'"$WORK"'/latin1.txt","line":1,"offset":5'

# ---- shards: the rows of two half-corpora, sorted by the sort key, are
# the rows of the whole corpus ----
head -3 bible.txt >a.txt
tail -2 bible.txt >b.txt
"$VRB" new half1.vrb a.txt --references '<' '>' >/dev/null 2>&1
"$VRB" new half2.vrb b.txt --references '<' '>' >/dev/null 2>&1
"$VRB" new whole.vrb a.txt b.txt --references '<' '>' >/dev/null 2>&1
for sort in occurs left right; do
    "$VRB" kwic half2.vrb 'the love and' --reference BCV --sort $sort --option Context=10 --shard 2 -o h2.csv 2>/dev/null
    "$VRB" kwic half1.vrb 'the love and' --reference BCV --sort $sort --option Context=10 --shard 1 -o h1.csv 2>/dev/null
    "$VRB" kwic whole.vrb 'the love and' --reference BCV --sort $sort --option Context=10 -o w.csv 2>/dev/null
    expect_eq "KWIC shards merged by sort key (--sort $sort)" "$(python3 - <<'PY'
import csv
read = lambda p: list(csv.DictReader(open(p, encoding="utf-8", newline="")))
cols = ["key", "left", "right", "B", "C", "V", "citation", "file", "line", "offset"]
merged = sorted(read("h2.csv") + read("h1.csv"), key=lambda r: r["sort_key"])
whole = read("w.csv")
print(len(whole) > 10, [[r[c] for c in cols] for r in merged] == [[r[c] for c in cols] for r in whole])
PY
)" "True True"
done
"$VRB" wordlist half2.vrb -o h2.csv
"$VRB" wordlist half1.vrb -o h1.csv
"$VRB" wordlist whole.vrb -o w.csv
expect_eq "word lists of the shards merged by sort key" "$(python3 - <<'PY'
import csv
read = lambda p: list(csv.DictReader(open(p, encoding="utf-8", newline="")))
merged = sorted(read("h2.csv") + read("h1.csv"), key=lambda r: r["sort_key"])
summed = []
for r in merged:
    if summed and summed[-1][0] == r["word"]:
        summed[-1][1] += int(r["frequency"])
    else:
        summed.append([r["word"], int(r["frequency"]), r["collation_key"]])
whole = [[r["word"], int(r["frequency"]), r["collation_key"]] for r in read("w.csv")]
print(len(whole), summed == whole)
PY
)" "40 True"

finish
