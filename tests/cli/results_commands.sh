# End-to-end tests of vrb's result commands: wordlist, kwic, line, stats,
# their outputs, files and errors.
source "$(dirname "$0")/testlib.bash"
make_bible

# ---- wordlist ----
run wordlist bible.vrb
expect_rc "wordlist" 0
expect_eq "wordlist: one column with frequencies" "$(printf '%s\n' "$OUT" | head -3)" " 4 and
 1 beginning
 1 better"
expect_eq "wordlist lists every word" "$(printf '%s\n' "$OUT" | wc -l)" "40"

run wordlist bible.vrb --order freq-desc --no-frequencies
expect_eq "freq-desc, ties in alphabetic order" "$(printf '%s\n' "$OUT" | head -7 | tr '\n' ' ')" \
    "the and love was earth god it "
run wordlist bible.vrb --order length-desc --no-frequencies
expect_eq "length-desc" "$(printf '%s\n' "$OUT" | head -2 | tr '\n' ' ')" "beginning finished "
run wordlist bible.vrb --order alpha-desc --no-frequencies
expect_eq "alpha-desc" "$(printf '%s\n' "$OUT" | head -1)" "without"

run wordlist bible.vrb --invert --no-frequencies
expect_eq "invert: reverse-spelling order" "$(printf '%s\n' "$OUT" | head -5 | tr '\n' ' ')" \
    "finished created and god good "

run wordlist bible.vrb --layout packed --order freq-desc
expect_eq "packed: items end with the separator" "$(printf '%s\n' "$OUT" | head -1)" \
    "7 the, 4 and, 3 love, 3 was, 2 earth, 2 god, 2 it, 1 beginning, 1 better, 1 can, "
run wordlist bible.vrb --layout packed --order freq-desc --option 'SepWordlist=;' --option WordlistWidth=20
expect_eq "packed with option overrides" "$(printf '%s\n' "$OUT" | head -2)" "7 the;4 and;3 love;3 was;
2 earth;2 god;2 it;1 beginning;"
run wordlist bible.vrb --layout left
expect_eq "columns left aligned (width of the longest word + 3)" "$(printf '%s\n' "$OUT" | head -1)" \
    "4 and         1 beginning   1 better      1 can         1 cannot      1 created     "
run wordlist bible.vrb --layout right --no-frequencies
expect_has "columns right aligned" "$(printf '%s\n' "$OUT" | head -1)" "         and   beginning      better"

run wordlist bible.vrb --filter 'B:Song' --reference B --no-frequencies
expect_rc "wordlist --filter" 0
expect_has "filtered words of Song" "$OUT" "wine"
expect_lacks "no words of Gen" "$OUT" "earth"
run wordlist bible.vrb --filter B --reference B
expect_rc "wordlist with a bad filter" 1
expect_eq "Bad Filter" "$ERR" "Bad Filter"

run wordlist bible.vrb -o list.txt
expect_rc "wordlist -o .txt" 0
expect_eq "saved text equals the printed list" "$(cat list.txt)" "$("$VRB" wordlist bible.vrb)"
run wordlist bible.vrb -o list.HTM
expect_rc "wordlist -o .HTM (any case)" 0
expect_eq "wordlist html head" "$(head -1 list.HTM)" "<HTML><HEAD></HEAD><BODY><PRE>"
run wordlist bible.vrb -o list.rtf
expect_has "wordlist rtf" "$(head -c 20 list.rtf)" "{\\rtf1"
run wordlist bible.vrb -o list.pdf
expect_rc "wordlist -o .pdf" 1
expect_eq "extension refused" "$ERR" "File extension not allowed"
run wordlist bible.vrb --order sideways
expect_rc "bad --order" 2
expect_has "bad --order names the choices" "$ERR" "alpha|alpha-desc|freq|freq-desc|length|length-desc"
run wordlist bible.vrb --layout diagonal
expect_rc "bad --layout" 2

# ---- kwic ----
run kwic bible.vrb love --modifier word --reference BCV
expect_rc "kwic" 0
expect_eq "kwic summary on stderr" "$ERR" " 1 key, 3 citations"
expect_eq "kwic text" "$OUT" "love
Gen 1 2         earth was without form; and love was upon the deep./  Thus
Song 1 1       /   Let him kiss me: for thy love is better than wine./ Many
Song 1 2        / Many waters cannot quench love, neither can the floods drown"

run kwic bible.vrb love --modifier word --reference BCV --sort left
expect_eq "kwic sorted by left context" "$(printf '%s\n' "$OUT" | sed -n 3p)" \
    "Song 1 2        / Many waters cannot quench love, neither can the floods drown"
run kwic bible.vrb love --modifier word --reference bcv --filter 'B:Song'
expect_eq "kwic --filter" "$ERR" " 1 key, 2 citations"
run kwic bible.vrb love --modifier word --filter 'B'
expect_rc "kwic with a bad filter" 1
expect_eq "kwic Bad Filter" "$ERR" "Bad Filter"
run kwic bible.vrb love --reference BCV --index
expect_eq "index summary" "$ERR" " 1 key, 3 referencies"
expect_has "index references" "$OUT" "Gen 1 2,Song 1 1,Song 1 2"
run kwic bible.vrb love --modifier word --option CitRefs=0
expect_lacks "CitRefs=0 drops the citations" "$OUT" "Gen 1 2"
run kwic bible.vrb The --exact
expect_eq "exact capitalisation finds no The" "$ERR" " 1 key, 0 citations"
run kwic bible.vrb "love wine"
expect_eq "two keys" "$ERR" " 2 keys, 4 citations"
run kwic bible.vrb "love wine" --choice anyKey
expect_eq "anyKey summary" "$ERR" " anyKey, 4 citations"
run kwic bible.vrb heaven --modifier suffix
expect_eq "suffix" "$ERR" " 1 key, 1 citation"
run kwic bible.vrb --keywords
expect_eq "kwic --keywords" "$ERR" " 40 keys, 56 citations"
run kwic bible.vrb --keys-table "$FIXTURES/cli_keys_table.txt" --reference BCV
expect_eq "keys table summary" "$ERR" " 2 Entries, 5 citations"
expect_has "keys table phrase" "$OUT" "the earth"
run kwic bible.vrb --keys-table nothing.txt
expect_rc "missing keys table" 1
run kwic bible.vrb 123
expect_rc "key text without words" 1
expect_has "no key words" "$ERR" " 0 keys, 0 citations"
run kwic bible.vrb
expect_rc "kwic without keys" 2
run kwic bible.vrb love --choice Everything
expect_rc "bad --choice" 2
run kwic bible.vrb love --keywords
expect_rc "KEYTEXT with --keywords" 2
# Every usage error of kwic, line and stats names its command (these once
# read a freed copy of the command's description).
for cmd in "kwic bible.vrb ''" "kwic bible.vrb love --sort sideways" \
    "line bible.vrb love --choice nothing" "line bible.vrb love --modifier odd" \
    "kwic bible.vrb love --reference ' '" "stats bible.vrb --page bogus"; do
    eval "run $cmd"
    expect_rc "$cmd" 2
    expect_has "$cmd: the usage line" "$ERR" "Usage: vrb ${cmd%% *} "
done
# The template is bounded: every citation repeats it.
run kwic bible.vrb love --reference "$(printf 'B%.0s' $(seq 1 10000))"
expect_rc "a template of 10,000 letters" 2
expect_has "the bound is said" "$ERR" "--reference takes at most 40 characters (got 10000)"
run kwic bible.vrb love --modifier word --reference "$(printf 'B%.0s' $(seq 1 40))"
expect_rc "a template of 40 letters" 0
expect_has "it is taken" "$OUT" "Gen Gen Gen"

run kwic bible.vrb love -o kwic.txt --modifier word --reference BCV
expect_rc "kwic -o .txt" 0
expect_eq "saved kwic text" "$(cat kwic.txt)" "$("$VRB" kwic bible.vrb love --modifier word --reference BCV 2>/dev/null)"
run kwic bible.vrb love -o kwic.htm
expect_eq "kwic html" "$(head -1 kwic.htm)" "<HTML>"
run kwic bible.vrb love -o kwic.HTM
expect_rc "kwic -o .HTM (exact case only)" 1
expect_eq "kwic extension refused" "$ERR" " 1 key, 3 citations
File extension not allowed"
run kwic bible.vrb love -o kwic.rtf
expect_rc "kwic -o .rtf" 0
expect_has "kwic rtf" "$(head -c 20 kwic.rtf)" "{\\rtf1"

# A text that has gone missing since the build.
cp bible.txt gone.txt
"$VRB" new gone.vrb gone.txt >/dev/null 2>&1
rm gone.txt
run kwic gone.vrb love
expect_rc "kwic over a missing text" 1
expect_has "No such file" "$ERR" "No such file as $WORK/gone.txt"
# The text of -o is written while the run goes on: a run that finds no
# keys leaves an earlier file as it was, and no run leaves a temporary file.
echo "earlier" > earlier.txt
run kwic bible.vrb 123 -o earlier.txt
expect_rc "kwic -o without keys" 1
expect_eq "the earlier file is intact" "$(cat earlier.txt)" "earlier"
run kwic gone.vrb love -o earlier.txt
expect_rc "kwic -o over a missing text" 1
expect_eq "no temporary file is left" "$(ls -A | grep -c '^\.earlier')" "0"

# ---- line ----
run line bible.vrb "the earth" --choice Phrase --reference BCV
expect_rc "line" 0
expect_eq "line summary" "$ERR" " Phrase, 2 citations"
expect_eq "line text" "$OUT" "the earth 
Gen 1 1    In the beginning God created the heaven and the earth.
Gen 1 2  And the earth was without form; and love was upon the deep."
run line bible.vrb "god wine" --choice Series
expect_eq "Series" "$ERR" " Series, 0 citations"

# ---- stats ----
run stats bible.vrb
expect_rc "stats" 0
expect_has "profile heading" "$OUT" "Word Frequency Profile of 40 words based on the whole vocabulary"
expect_has "profile row" "$OUT" "        7            1            40            56     100.00000     100.00000"
expect_has "statistics heading" "$OUT" "Statistics of 40 words based on the whole vocabulary"
expect_has "yule" "$OUT" "Yule's k = 229.59183673"
expect_has "letters" "$OUT" "LETTERS"
run stats bible.vrb --page project
expect_eq "stats --page project" "$OUT" "Statistics of 40 words based on the whole vocabulary
Analysis based on the whole vocabulary
Total vocabulary = 40 types
Project wordcount = 56 tokens
Types/tokens = 0.71428571
Types/sqrt(tokens) = 5.34522468
Yule's k = 229.59183673"
run stats bible.vrb --page letters
expect_eq "letters first rows" "$(printf '%s\n' "$OUT" | head -3)" "LETTERS
A	1	a	18
B	0	b	2"
run stats bible.vrb --filter 'B:Gen' --reference B --page profile
expect_has "filtered profile" "$OUT" "based on the Filter"
run stats bible.vrb -o st.txt
expect_rc "stats -o" 0
expect_file "stats -o writes the profile" st1.txt
expect_file "stats -o writes the statistics" st2.txt
expect_file "stats -o writes the letters" st3.txt
expect_has "st2" "$(cat st2.txt)" "Yule's k"
run stats bible.vrb --page profile -o prof.htm
expect_eq "stats html" "$(head -1 prof.htm)" "<html><head></head><body><pre>"
run stats bible.vrb --page everything
expect_rc "bad --page" 2

# keywords as the source after a stop list
"$VRB" stoplist bible.vrb "$FIXTURES/cli_stoplist.txt" >/dev/null
run stats bible.vrb --source keywords --page project
expect_has "keywords source" "$OUT" "Analysis based on the KeyWords"
run wordlist bible.vrb --source keywords
expect_lacks "stop words gone" "$OUT" " the"

finish
