# End-to-end tests of "vrb run": a script using every script command, and
# the scripts the runner refuses.
source "$(dirname "$0")/testlib.bash"
cp "$FIXTURES/cli_bible.txt" bible.txt
mkdir sub
cp "$FIXTURES/cli_bible.txt" sub/saved.txt
"$VRB" new sub/saved.vrb sub/saved.txt --references '<' '>' >/dev/null

cat > every.xrb <<'XRB'
<?xml version="1.0" encoding="UTF-8"?>
<xrb>
  <open>bible.txt</open>
  <echo>built bible</echo>
  <kwic/>
  <save prefix="a" suffix="1"/>
  <line/>
  <save/>
  <delay>1</delay>
  <wordlist/>
  <delay>0</delay>
  <save/>
  <statistics/>
  <save prefix="s"/>
  <not-a-command>ignored</not-a-command>
  <open>sub/saved.vrb</open>
  <wordlist/>
  <save suffix="2"/>
  <open>ignored.doc</open>
  <exit/>
  <echo>still run after exit</echo>
</xrb>
XRB
run run every.xrb
expect_rc "run" 0
expect_eq "echo prints on stdout" "$OUT" "built bible
still run after exit"
# A line concordance cites a line once for all the keys in it.
expect_eq "the concordances' summaries on stderr" "$ERR" " 45 keys, 68 citations
 45 keys, 63 citations"
# A text file starts a project with the defaults (references off) whose
# folder is the text's: saves land there.
expect_file "kwic saved with prefix and suffix" aconcordance1.txt
expect_has "KWIC of the keywords" "$(cat aconcordance1.txt)" "love"
expect_file "line concordance saved" concordance.txt
expect_lacks "line concordance has whole lines, no KWIC cut" "$(cat concordance.txt)" "./  Thus"
expect_has "line numbers (the letter L) as citations" "$(cat concordance.txt)" "1 <B Gen> <C 1> <V 1> In"
expect_file "word list saved" wordlist.txt
expect_eq "the page's layout: columns left aligned" "$(head -1 wordlist.txt)" \
    "4 and         2 b           1 beginning   1 better      3 c           1 can         "
expect_file "profile saved" sstatistics1.txt
expect_file "project statistics saved" sstatistics2.txt
expect_file "letters saved" sstatistics3.txt
expect_has "profile text" "$(cat sstatistics1.txt)" "Frequency     of Words"
expect_has "statistics text" "$(cat sstatistics2.txt)" "Total vocabulary = 45 types"
expect_has "letters text" "$(cat sstatistics3.txt)" "NON-LETTERS"
expect_file "a project file's folder takes its saves" sub/wordlist2.txt
expect_file "no project file was written for the text" bible.txt
if [ -e bible.vrb ]; then fail "open of a text wrote a project file"; else ok; fi

# Page settings from the command line.
cat > key.xrb <<'XRB'
<xrb><open>sub/saved.vrb</open><kwic scope="key"/><wordlist/><save/></xrb>
XRB
run run key.xrb --order freq-desc --layout column --no-frequencies
expect_rc "run with page settings" 0
expect_eq "opening a project empties the key box" "$ERR" " 0 keys, 0 citations"
expect_eq "word list with the given settings" "$(head -3 sub/wordlist.txt)" "the
and
love"

# Commands before any project do nothing, as the greyed buttons would.
printf '<xrb><kwic/><wordlist/><statistics/><save/><echo>done</echo></xrb>' > early.xrb
run run early.xrb
expect_rc "commands before a project" 0
expect_eq "nothing but the echo" "$OUT" "done"
if [ -e statistics1.txt ]; then fail "save wrote without a project"; else ok; fi

# A project that cannot be opened is named, and the script stops there:
# what follows would work on the project before it, or on none.
printf '<xrb><open>missing.vrb</open><echo>after</echo></xrb>' > fails.xrb
run run fails.xrb
expect_rc "a failing command" 1
expect_eq "the run stops at the failed open" "$OUT" ""
expect_has "the project is named" "$ERR" "cannot read the project file missing.vrb; the script stops here"

# Scripts that are refused do nothing.
printf '<vrb><echo>no</echo></vrb>' > root.xrb
run run root.xrb
expect_rc "wrong root" 1
expect_eq "wrong root: nothing done" "$OUT" ""
expect_has "wrong root named" "$ERR" "the root element is not xrb"
printf '<xrb><echo>no</echo>' > broken.xrb
run run broken.xrb
expect_rc "not XML" 1
expect_eq "not XML: nothing done" "$OUT" ""
expect_has "the parser's report" "$ERR" "broken.xrb: "
run run nowhere.xrb
expect_rc "missing script" 1
expect_has "missing script named" "$ERR" "no script file nowhere.xrb"
run run
expect_rc "run without a script" 2

# A project that cannot be opened stops the script after the one before it.
# An open of a folder or a device is said; a file of another kind is
# passed over, as File > Open passes it.
printf '<xrb><open>sub/saved.vrb</open><open>missing.vrb</open><wordlist/><save>after.txt</save></xrb>\n' > stops.xrb
run run stops.xrb
expect_rc "open of a missing project" 1
expect_has "it is named" "$ERR" "cannot read the project file missing.vrb; the script stops here"
if [ -e sub/after.txt ] || [ -e after.txt ]; then fail "the script went on after the failed open"; else ok; fi
: > empty.vrb
printf 'not a project\nat all\n' > junk.vrb
for p in empty.vrb junk.vrb; do
    printf '<xrb><open>%s</open></xrb>\n' "$p" > one.xrb
    run run one.xrb
    expect_rc "open of $p" 1
    expect_has "$p is named" "$ERR" "cannot read the project file $p"
done
run info empty.vrb
expect_has "info names an empty project file" "$ERR" "cannot read the project file empty.vrb"
run info junk.vrb
expect_has "info shows the first line" "$ERR" "not a project"
expect_has "and names the file" "$ERR" "cannot read the project file junk.vrb"
mkdir folder
for p in folder /dev/null; do
    printf '<xrb><open>%s</open><echo>on</echo></xrb>\n' "$p" > other.xrb
    run run other.xrb
    expect_rc "open of $p" 1
    expect_has "$p is said to open nothing" "$ERR" "is neither a project (.vrb) nor a text file"
done

finish
