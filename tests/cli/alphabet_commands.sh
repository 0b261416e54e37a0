# End-to-end tests of vrb's alphabet commands (alphabets, alphabet show,
# check, explain, export, import) and of new --code-page.
source "$(dirname "$0")/testlib.bash"

run alphabets
expect_rc "alphabets" 0
expect_has "alphabets lists the library with hints" "$OUT" "Roman	Roman: the 26 Latin letters"

# The editor's checks and messages, in their order.
run alphabet check ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 1111111111111111111111111
expect_rc "check 26 against 25" 1
expect_eq "check 26 against 25" "$OUT" "the lengths of the capital box and codings box differ"
run alphabet check AA bc 11
expect_eq "check duplicate" "$OUT" "a duplicate symbol (A) has been found"
run alphabet check AB ab '^1'
expect_eq "check leading continuation" "$OUT" "The codes cannot begin with a continuation mark (^ or ~)"
run alphabet check CHA cha '1^1'
expect_rc "check digraph" 0
expect_eq "check digraph" "$OUT" "valid: 2 symbols"
printf 'CHA\ncha\n1^1\n' > rows.txt
run alphabet check --rows rows.txt
expect_eq "check --rows" "$OUT" "valid: 2 symbols"

run alphabet explain Welsh llan lon
expect_has "explain sorts L before LL" "$OUT" "In alphabetical order: lon llan"

# Export one alphabet; import it into a new library and over it.
run alphabet export Welsh welsh.dat
expect_rc "export" 0
expect_eq "export writes one block" "$(grep -c '<block>' welsh.dat)" "1"
run alphabet import welsh.dat --into mine.dat --overwrite
expect_eq "import --overwrite" "$OUT" "1 alphabets in mine.dat"
run alphabets --alphabets mine.dat
expect_has "the new library reads back" "$OUT" "Welsh	Welsh:"
run alphabet export Roman roman.dat
run alphabet import roman.dat --into mine.dat
expect_eq "import merges" "$OUT" "2 alphabets in mine.dat"
# A Greek alphabet (every letter a byte above 127) exported, read by a strict
# XML parser, and read back by vrb with the same rows.
run alphabet export Greek greek.dat
expect_rc "export Greek" 0
xml_check() {
    python3 -c 'import sys, xml.etree.ElementTree as E; E.parse(sys.argv[1])' "$1" 2>&1 && echo well-formed
}
expect_eq "an exported file is well-formed XML" "$(xml_check greek.dat)" "well-formed"
expect_eq "the library is well-formed XML" "$(xml_check "$(dirname "$VRB")/vrb.dat")" "well-formed"
run alphabet show Greek
greek_library="$OUT"
run alphabet show Greek --alphabets greek.dat
expect_eq "the exported Greek alphabet reads back equal" "$OUT" "$greek_library"
printf 'not an alphabet file\n' > bad.dat
run alphabet import bad.dat --into mine.dat
expect_rc "import of a damaged file" 1
expect_eq "a failed import leaves the library whole" "$(grep -c '<block>' mine.dat)" "2"

# A Russian project declares its code page in the HTML results.
cp "$FIXTURES/cli_cyrillic_cp1251.txt" ru.txt
run new ru.vrb ru.txt --alphabet Russian --code-page 1251
expect_rc "new --code-page" 0
expect_has "the project stores charset 204" "$(cat ru.vrb)" "<charset>204</charset>"
run kwic ru.vrb --keywords -o ru.htm
expect_has "kwic declares windows-1251" "$(cat ru.htm)" "charset=windows-1251"
expect_has "the letters decode as windows-1251" "$(iconv -f windows-1251 -t utf-8 ru.htm)" "мир"
run new x.vrb ru.txt --code-page 99
expect_rc "new with an unknown code page" 1

finish
