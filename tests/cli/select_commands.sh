# End-to-end tests of choosing what to look at with vrb: the keyword
# selection kept beside the project (stoplist, keywords and its operations)
# never shrinks the stored vocabulary, and a reference filter without
# --reference tests the project's reference letters.
source "$(dirname "$0")/testlib.bash"
cp "$FIXTURES/cli_bible.txt" bible.txt
run new bible.vrb bible.txt --references '<' '>'
expect_eq "new" "$OUT" "1 file, 5 lines, 56 words, 40 word vocabulary"
cp bible.vrb stored.vrb

# ---- the stop list and the keywords file ----
printf 'the and\nYorick\n' > stop.txt
run stoplist bible.vrb stop.txt
expect_rc "stoplist" 0
expect_eq "stoplist prints the summary" "$OUT" "38 words: beginning,better,can,"
expect_eq "stoplist leaves the project file" "$(cmp bible.vrb stored.vrb && echo same)" "same"
expect_file "stoplist keeps the selection beside the project" bible.keywords.txt
run info bible.vrb
expect_has "info: the full vocabulary" "$OUT" "1 file, 5 lines, 56 words, 40 word vocabulary"
expect_has "info: the selection" "$OUT" "Keywords: 38 words: beginning,better,can,"
run stats bible.vrb --page project
expect_has "stats agrees with info" "$OUT" "Total vocabulary = 40 types"
expect_has "stats counts every token" "$OUT" "Project wordcount = 56 tokens"
run stats bible.vrb --page project --source keywords
expect_has "stats of the keywords" "$OUT" "38/40 words based on the KeyWords"

# ---- keywords operations, in order ----
run keywords bible.vrb --mode remove --frequency 1
expect_eq "removing the hapaxes" "$OUT" "5 words: earth,god,it,"
run keywords bible.vrb
expect_eq "keywords lists them" "$OUT" "earth
god
it
love
was"
run info bible.vrb
expect_has "info after keywords: the full vocabulary" "$OUT" "40 word vocabulary"
run keywords bible.vrb --clear --prefix lo --export out.txt --mode remove --length 4
expect_eq "prefix, export in between, remove by length" "$OUT" "No words selected"
expect_eq "export holds the selection at that point" "$(cat out.txt)" "love"
run keywords bible.vrb --reset
expect_eq "reset: the selection the project file stores" "$OUT" "40 words: and,beginning,better,"
run keywords bible.vrb --mode sideways
expect_rc "bad --mode" 2
run keywords bible.vrb --import no-such-file.txt
expect_rc "import of a missing file" 1
# Counts and lengths are whole numbers: anything else is a usage error, and
# the selection stays as it was.
for bad in "--length-above x" "--frequency abc" "--frequency 1x" "--length-below 1e3" \
    "--frequency-above -1" "--length ''" "--frequency 99999999999"; do
    eval "run keywords bible.vrb $bad"
    expect_rc "keywords $bad" 2
    expect_has "keywords $bad: the flag is named" "$ERR" "takes a whole number"
done
run keywords bible.vrb
expect_eq "the refused numbers changed nothing" "$(wc -l <<<"$OUT")" "40"
run keywords bible.vrb --frequency 2
expect_rc "a whole number is taken" 0

# A script's kwic with scope "keywords" uses the selection.
run keywords bible.vrb --clear --add stop.txt
printf '<xrb><open>bible.vrb</open><kwic scope="keywords"/><save>k.txt</save></xrb>\n' > k.xrb
run run k.xrb
expect_rc "script" 0
expect_has "the script's keywords: the" "$(cat k.txt)" " the "
expect_eq "the 7 of the and the 4 of and, nothing else" "$(grep -cE '^ *(Gen|Song) ' k.txt)" "11"

# ---- --filter and the reference template ----
run kwic bible.vrb love --modifier word --filter B:Gen
expect_rc "filter on B without --reference" 0
expect_has "a Genesis citation" "$OUT" "Gen 1 2"
expect_lacks "no Song of Songs citation" "$OUT" "Song"
run kwic bible.vrb love --modifier word
expect_has "without the filter both books" "$OUT" "Song"
run kwic bible.vrb love --modifier word --filter B:Gen --reference C
expect_rc "a filter letter the template lacks" 1
expect_has "it is named" "$ERR" "reference letter B, which the reference template \"C\" does not hold"
run wordlist bible.vrb --filter B:Song
expect_rc "word list filtered by book" 0
expect_has "Song words" "$OUT" "wine"
expect_lacks "no Genesis words" "$OUT" "beginning"
run new plain.vrb bible.txt
run stats plain.vrb --filter B:Gen
expect_rc "filter on a project without references" 1
expect_has "explained" "$ERR" "reference letter B, which the reference template \"L\" does not hold"

finish
