# End-to-end tests of the positional index: written by vrb new beside the
# project, used by kwic and line with the same output as --no-index, and
# never trusted once a text changed.
source "$(dirname "$0")/testlib.bash"

# A text of 4,000 verses with "firmament" in two of them, far apart.
awk 'BEGIN {
    for (i = 1; i <= 4000; i++) {
        printf "<V %d> and the earth was without form and void\n", i
        if (i == 700 || i == 3300) printf "<V %da> the firmament of heaven\n", i
    }
}' > "$WORK/long.txt"

run new "$WORK/p.vrb" "$WORK/long.txt" --references '<' '>'
expect_rc "new" 0
expect_file "new writes the index beside the project" "$WORK/p.vrbi"

# A link planted at the name a temporary index file once had is never
# written through: the victim stays, the index is the same as without it.
cp "$WORK/p.vrbi" "$WORK/p.vrbi.first"
printf 'victim\n' > "$WORK/victim.txt"
ln -s "$WORK/victim.txt" "$WORK/p.vrbi.tmp"
run new "$WORK/p.vrb" "$WORK/long.txt" --references '<' '>'
expect_rc "new beside a planted link" 0
expect_eq "the planted link's target is untouched" "$(cat "$WORK/victim.txt")" "victim"
if cmp -s "$WORK/p.vrbi" "$WORK/p.vrbi.first" && [ ! -L "$WORK/p.vrbi" ]; then ok; else
    fail "the index written beside a planted link is the index"; fi
leftover=$(find "$WORK" -maxdepth 1 -name '.p.vrbi.*' | wc -l)
expect_eq "no temporary index file is left" "$leftover" "0"
rm -f "$WORK/p.vrbi.tmp" "$WORK/p.vrbi.first" "$WORK/victim.txt"

for cmd in kwic line; do
    run $cmd "$WORK/p.vrb" firmament --reference V
    expect_rc "$cmd with the index" 0
    indexed="$OUT"
    run $cmd "$WORK/p.vrb" firmament --reference V --no-index
    expect_rc "$cmd --no-index" 0
    expect_eq "$cmd: the same output with and without the index" "$indexed" "$OUT"
    expect_has "$cmd finds the verse" "$indexed" "700a"
    expect_has "$cmd finds the later verse" "$indexed" "3300a"
done

# Filtered word lists and statistics read only the passages the filter may
# select: the same output as without the index.
awk 'BEGIN {
    for (c = 1; c <= 40; c++) {
        printf "<B %s> <C %d>\n", (c <= 30 ? "Gen" : "Ex"), c
        for (v = 1; v <= 60; v++) printf "<V %d> and the earth was void %s\n", v, (c % 7 == 0 ? "firmament" : "")
        if (c == 35) printf "<B Gen> heaven <B Ex> and\n"
    }
}' > "$WORK/books.txt"
run new "$WORK/b.vrb" "$WORK/books.txt" --references '<' '>'
expect_rc "new books" 0
for filter in "B:Ex" "B:Gen&C=35" "C=7"; do
    run wordlist "$WORK/b.vrb" --filter "$filter" --reference BCV
    expect_rc "wordlist $filter with the index" 0
    indexed_list="$OUT"
    run stats "$WORK/b.vrb" --filter "$filter" --reference BCV
    indexed_stats="$OUT"
    mv "$WORK/b.vrbi" "$WORK/b.vrbi.kept"
    run wordlist "$WORK/b.vrb" --filter "$filter" --reference BCV
    expect_eq "wordlist $filter: the same words without the index" "$indexed_list" "$OUT"
    run stats "$WORK/b.vrb" --filter "$filter" --reference BCV
    expect_eq "stats $filter: the same figures without the index" "$indexed_stats" "$OUT"
    mv "$WORK/b.vrbi.kept" "$WORK/b.vrbi"
done
run wordlist "$WORK/b.vrb" --filter "B:Gen&C=35" --reference BCV
expect_has "the passage of Gen inside Ex is counted" "$OUT" "heaven"

# KWIC and line concordances under the filter read only the blocks where it
# may let a key through, with their context: the same output as without.
for cmd in kwic line; do
    for filter in "B:Ex" "B:Gen&C=35" "C=7"; do
        run $cmd "$WORK/b.vrb" "firmament heaven" --reference BCV --filter "$filter"
        expect_rc "$cmd $filter with the index" 0
        indexed="$OUT"
        run $cmd "$WORK/b.vrb" "firmament heaven" --reference BCV --filter "$filter" --no-index
        expect_rc "$cmd $filter --no-index" 0
        expect_eq "$cmd $filter: the same output without the index" "$indexed" "$OUT"
    done
done
run kwic "$WORK/b.vrb" heaven --reference BCV --filter "B:Gen&C=35"
expect_has "kwic finds the passage of Gen inside Ex" "$OUT" "Gen 35"

# The text edited after the build: the index is out of date and not used.
printf '<V 4001> the firmament again\n' >> "$WORK/long.txt"
run kwic "$WORK/p.vrb" firmament --reference V
expect_rc "kwic after an edit" 0
expect_has "the new verse is found" "$OUT" "4001"
stale="$OUT"
run kwic "$WORK/p.vrb" firmament --reference V --no-index
expect_eq "a stale index gives the full scan's output" "$stale" "$OUT"

# A garbled index: the same output still.
printf 'garbage' > "$WORK/p.vrbi"
run kwic "$WORK/p.vrb" firmament --reference V
expect_rc "kwic with a damaged index" 0
expect_eq "a damaged index gives the full scan's output" "$OUT" "$stale"

# A build without the index leaves none behind.
run new "$WORK/p.vrb" "$WORK/long.txt" --references '<' '>' --no-index
expect_rc "new --no-index" 0
if [ -e "$WORK/p.vrbi" ]; then fail "new --no-index removes the old index"; else ok; fi

finish
