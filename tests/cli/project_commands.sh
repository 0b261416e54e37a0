# End-to-end tests of vrb's project commands: new, info, stoplist, keywords,
# scanner, tokens, and the usage errors common to every command.
source "$(dirname "$0")/testlib.bash"
cp "$FIXTURES/cli_bible.txt" bible.txt

# ---- new ----
run new bible.vrb bible.txt --references '<' '>'
expect_rc "new" 0
expect_eq "new prints the summary line" "$OUT" "1 file, 5 lines, 56 words, 40 word vocabulary"
expect_eq "new says nothing on stderr when it is no terminal (no progress bar)" "$ERR" ""
expect_file "new writes the project" bible.vrb

run info bible.vrb
expect_rc "info" 0
expect_eq "info" "$OUT" "1 file, 5 lines, 56 words, 40 word vocabulary
Title: bible
Alphabet: English
Keywords: 40 words: and,beginning,better,
File: $WORK/bible.txt"

run new other.vrb bible.txt --title "Two Books" --separate-capitals --no-build
expect_rc "new --no-build" 0
expect_eq "new --no-build counts no words" "$OUT" "1 file"
run info other.vrb
expect_has "new --title" "$OUT" "Title: Two Books"
expect_has "new --no-build selects nothing" "$OUT" "Keywords: No words selected"

# Capitals kept apart: "And" and "and" are two words.
run new caps.vrb bible.txt --separate-capitals --references '<' '>'
expect_eq "new --separate-capitals (And and and)" "$OUT" "1 file, 5 lines, 56 words, 41 word vocabulary"

# Without references their letters are words: B, Gen, C, V, Song.
run new plain.vrb bible.txt
expect_eq "new without --references" "$OUT" "1 file, 5 lines, 68 words, 45 word vocabulary"

# Comments and an end hyphen.
printf 'one [[skip this]] two hyphen-\nated\n' > rules.txt
run new rules.vrb rules.txt --comments '[[' ']]' --end-hyphen '-'
expect_eq "new --comments --end-hyphen" "$OUT" "1 file, 2 lines, 3 words, 3 word vocabulary"
run wordlist rules.vrb --no-frequencies
expect_eq "comment skipped, hyphenated word joined" "$OUT" "hyphenated
one
two"

run new x.vrb bible.txt --alphabet Klingon
expect_rc "new with an unknown alphabet" 1
expect_has "new lists the alphabets" "$ERR" "no alphabet named Klingon in the library; it has: "
expect_has "the library beside vrb is read" "$ERR" "English"

run new x.vrb bible.txt --alphabet French
expect_rc "new --alphabet French" 0
run info x.vrb
expect_has "the alphabet is stored" "$OUT" "Alphabet: French"

run new missing.vrb no-such-file.txt
expect_rc "new with a missing text" 1
expect_has "a missing text is reported" "$ERR" "Cannot open file $WORK/no-such-file.txt"

run new y.vrb bible.txt --alphabets no-such.dat
expect_rc "new with a missing alphabet library" 1
expect_has "missing library" "$ERR" "cannot read the alphabet file no-such.dat"

# ---- stoplist ----
run stoplist bible.vrb "$FIXTURES/cli_stoplist.txt"
expect_rc "stoplist" 0
expect_eq "stoplist prints the keyword summary" "$OUT" "37 words: beginning,better,can,"
run info bible.vrb
expect_has "stoplist saved the project" "$OUT" "Keywords: 37 words: beginning,better,can,"
run stoplist bible.vrb no-such-list.txt
expect_rc "stoplist with a missing list" 1
expect_has "stoplist names the file" "$ERR" "Cannot open file no-such-list.txt"

# ---- keywords ----
"$VRB" new bible.vrb bible.txt --references '<' '>' >/dev/null
printf 'love God\nwine nothere\n' > mine.txt
run keywords bible.vrb --import mine.txt
expect_eq "keywords --import replaces" "$OUT" "3 words: god,love,wine,"
run keywords bible.vrb
expect_eq "keywords lists the selection" "$OUT" "god
love
wine"
# The saved project keeps only the keywords as its words: start again.
"$VRB" new bible.vrb bible.txt --references '<' '>' >/dev/null
printf 'earth\n' > more.txt
run keywords bible.vrb --import mine.txt --add more.txt --export out.txt
expect_eq "keywords --import then --add (summary shows three)" "$OUT" "4 words: earth,god,love,"
expect_eq "keywords --export" "$(cat out.txt)" "earth
god
love
wine"
run keywords bible.vrb --remove mine.txt
expect_eq "keywords --remove" "$OUT" "1 words: earth,"
run keywords bible.vrb --import nothing.txt
expect_rc "keywords --import of a missing file" 1
expect_has "missing import file" "$ERR" "Cannot open file nothing.txt"
run keywords bible.vrb --add more.txt --remove missing.txt
expect_rc "a failed import" 1
run keywords bible.vrb
expect_eq "a failed import changes nothing" "$OUT" "earth"

# ---- scanner and tokens ----
run scanner bible.vrb
expect_rc "scanner" 0
expect_has "scanner prints the program" "$OUT" "5: 28 6 7"
printf 'Love, <B x>.\n' > tok.txt
run tokens bible.vrb tok.txt
expect_rc "tokens" 0
expect_eq "tokens" "$OUT" "2 120 L
2 151 o
2 221 v
2 51 e
0 0 ,
0 0 \\x20
14 280 <
2 20 B
0 0 \\x20
2 241 x
15 290 >
0 0 ."
run tokens bible.vrb none.txt
expect_rc "tokens of a missing file" 1
expect_has "tokens names the file" "$ERR" "Cannot open file none.txt"

# ---- errors common to every command ----
run info no-such.vrb
expect_rc "info of a missing project" 1
expect_has "missing project" "$ERR" "no-such.vrb"
printf 'not a project\n' > bad.vrb
run info bad.vrb
expect_rc "info of a damaged project" 1
expect_has "the reader's message" "$ERR" "not a project"

run
expect_rc "no command" 2
expect_has "no command shows the usage" "$ERR" "Usage: vrb COMMAND"
run frobnicate
expect_rc "unknown command" 2
run new only.vrb
expect_rc "new without files" 2
expect_has "usage line of the command" "$ERR" "Usage: vrb new PROJECT.vrb FILE..."
run info bible.vrb --bogus
expect_rc "unknown flag" 2
expect_has "unknown flag named" "$ERR" "unknown option '--bogus'"
run new z.vrb bible.txt --comments '(('
expect_rc "a flag without its values" 2
run info bible.vrb --option Nonsense=1
expect_rc "--option with an unknown name" 2
run info bible.vrb --option Context=500
expect_rc "--option with a value out of range" 2
run info bible.vrb --option Bold=maybe
expect_rc "--option with a bad boolean" 2

run --help
expect_rc "--help" 0
for c in new info wordlist kwic line stats stoplist keywords run scanner tokens; do
    expect_has "--help lists $c" "$OUT" "vrb $c "
    run "$c" --help
    expect_rc "$c --help" 0
    expect_has "$c --help" "$OUT" "Usage: vrb $c"
    run --help
done

# ---- what vrb new says about its index and its alphabet ----
printf 'one two\nthree\n' > small.txt
mkdir folder.vrbi
run new folder.vrb small.txt
expect_rc "new beside a folder named as the index" 0
expect_has "no index, and why" "$ERR" "no index is written (folder.vrbi is not a regular file)"
expect_eq "the folder is left alone" "$(stat -c %F folder.vrbi)" "directory"
mkfifo pipe.vrbi
run new pipe.vrb small.txt
expect_has "a pipe in the index's place is said" "$ERR" "pipe.vrbi is not a regular file"
expect_eq "the pipe is left alone" "$(stat -c %F pipe.vrbi)" "fifo"
# The index keeps the project's mode: it tells what the texts hold.
: > private.vrb
chmod 600 private.vrb
run new private.vrb small.txt
expect_rc "new over a private project" 0
expect_eq "the project stays private" "$(stat -c %a private.vrb)" "600"
expect_eq "so does its index" "$(stat -c %a private.vrbi)" "600"
# An alphabet of the library that the editor would refuse makes no project.
cat > bad.dat <<'DAT'
<?xml version="1.0" standalone="yes"?>
<!DOCTYPE vrbdata [
<!ELEMENT vrbdata (block*)>
<!ELEMENT block (alphabet, capital, smaller, codings, hint?)>
<!ELEMENT alphabet (#PCDATA)>
<!ELEMENT capital (#PCDATA)>
<!ELEMENT smaller (#PCDATA)>
<!ELEMENT codings (#PCDATA)>
<!ELEMENT hint (#PCDATA)>
]>
<vrbdata>
<block>
<alphabet>Twice</alphabet>
<capital>AAB</capital>
<smaller>aab</smaller>
<codings>111</codings>
</block>
</vrbdata>


DAT
run new twice.vrb small.txt --alphabets bad.dat --alphabet Twice
expect_rc "new with an invalid library alphabet" 1
expect_has "the editor's reason" "$ERR" "the alphabet Twice of the library is not valid: a duplicate symbol (A) has been found"
if [ -e twice.vrb ]; then fail "a project was written with an invalid alphabet"; else ok; fi

# A line longer than the reader keeps is cut, and the build says so once per
# file with the count, and goes through.
python3 -c "import sys; sys.stdout.write('long ' + 'x' * 30000 + ' tail\nshort line\n' + 'y' * 25001 + '\n')" > long.txt
run new long.vrb long.txt
expect_rc "a build with cut lines goes through" 0
expect_has "the cut lines are counted" "$ERR" "long.txt: 2 lines longer than 25000 characters were cut"
run wordlist long.vrb
expect_has "the words before the cut are there" "$OUT" "short"
expect_lacks "the words after the cut are not" "$OUT" "tail"
printf 'fine\n' > short.txt
run new short.vrb short.txt
expect_lacks "a file without long lines says nothing" "$ERR" "were cut"

finish
