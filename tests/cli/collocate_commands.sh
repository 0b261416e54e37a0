# End-to-end tests of vrb collocates and vrb clusters: tables, formats,
# files and the messages for requests that cannot give a table.
source "$(dirname "$0")/testlib.bash"
make_bible

# ---- collocates ----
run collocates bible.vrb love --window 2
expect_rc "collocates" 0
expect_eq "TSV heading" "$(printf '%s\n' "$OUT" | head -1)" \
    "Collocate	Co-occurrences	Frequency	MI	t-score	Log-likelihood"
# 56 words, love 3 times, "was" 3 times and once within two words of love:
# E = 3 * 3 * 4 / 56 = 0.643, MI = log2(1 / E) = 0.637, t = (1 - E) / 1.
expect_eq "the row of 'was'" "$(printf '%s\n' "$OUT" | grep '^was	')" \
    "was	1	3	0.637	0.357	0.241"
expect_eq "one row per word within two words of love" "$(printf '%s\n' "$OUT" | tail -n +2 | wc -l)" "12"

run collocates bible.vrb love --left 0 --right 1 --sort collocate --ascending
expect_eq "right neighbours, A to Z" "$(printf '%s\n' "$OUT" | tail -n +2 | cut -f1 | tr '\n' ' ')" \
    "is neither was "

# Five words to the right of each love reach into the next verse twice
# ("Thus", "Many").
run collocates bible.vrb love --left 0 --right 5
expect_has "across verses: thus" "$OUT" "thus	"
expect_has "across verses: many" "$OUT" "many	"
run collocates bible.vrb love --left 0 --right 5 --stop-at-references
expect_lacks "a verse boundary stops the window: thus" "$OUT" "thus	"
expect_lacks "a verse boundary stops the window: many" "$OUT" "many	"
expect_has "inside the verse" "$OUT" "better	"

run collocates bible.vrb love --window 2 --filter 'B:Song'
expect_lacks "filtered: Genesis left out" "$OUT" "form	"
expect_has "filtered: Song kept" "$OUT" "quench	"

run collocates bible.vrb love --window 2 -o table.htm
expect_rc "HTML to a file" 0
expect_eq "nothing on stdout" "$OUT" ""
expect_has "HTML charset" "$(cat table.htm)" 'charset=windows-1252">'
expect_has "HTML row" "$(cat table.htm)" "<TR><TD>quench</TD>"

printf 'keep me\n' > kept.tsv
run collocates bible.vrb love --window 2 -o kept.tsv/table.tsv
expect_rc "output in a folder that is a file" 1
expect_has "output path: said so" "$ERR" "vrb: cannot write kept.tsv/table.tsv"
expect_eq "the file is kept" "$(cat kept.tsv)" "keep me"
mkdir folder.tsv
run collocates bible.vrb love --window 2 -o folder.tsv
expect_rc "output that is a folder" 1
expect_has "a folder: said so" "$ERR" "vrb: cannot write folder.tsv"

run collocates bible.vrb love --window 0
expect_rc "window 0" 2
expect_has "window 0: message" "$ERR" "The window must be 0 to 50 words on each side and hold at least one word (asked: 0 left, 0 right)"
run collocates bible.vrb love --left 51
expect_rc "window 51" 2
expect_has "window 51: message" "$ERR" "(asked: 51 left, 5 right)"
run collocates bible.vrb love --min 3
expect_rc "minimum above every count" 1
expect_has "minimum: message" "$ERR" "No collocate occurs 3 times or more; the highest count is 2"
run collocates bible.vrb zebra
expect_rc "no hits" 1
expect_has "no hits: message" "$ERR" '"zebra" does not occur in the text'
run collocates bible.vrb love --window x
expect_rc "bad number" 2

# ---- clusters ----
run clusters bible.vrb --n 2 --min 2
expect_rc "clusters" 0
expect_eq "pairs seen twice, ties A to Z" "$OUT" "Cluster	Frequency	Range
and the	2	1
the earth	2	1"
run clusters bible.vrb love --n 2 --sort cluster --ascending
expect_eq "clusters around a key" "$(printf '%s\n' "$OUT" | tail -n +2 | cut -f1 | tr '\n' '|')" \
    "and love|love is|love neither|love was|quench love|thy love|"
run clusters bible.vrb --n 1
expect_rc "n 1" 2
expect_has "n 1: message" "$ERR" "A cluster is 2 to 5 words long (asked: 1)"
run clusters bible.vrb --n 2 --min 5
expect_rc "cluster minimum above every count" 1
expect_has "cluster minimum: message" "$ERR" "No cluster occurs 5 times or more; the highest frequency is 2"

finish
