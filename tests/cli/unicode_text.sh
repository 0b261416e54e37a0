#!/usr/bin/env bash
# UTF-8 texts in a CP1251 project: with Transcode they give Cyrillic words.
source "$(dirname "$0")/testlib.bash"

printf '\xEF\xBB\xBF\xD0\x9C\xD0\xB8\xD1\x80 \xD0\xB4\xD0\xBE\xD0\xBC\n' > ru.txt  # "Мир дом", UTF-8
run new ru.vrb ru.txt --alphabet Russian --code-page 1251 --option Transcode=1
expect_rc "new with Transcode" 0
run wordlist ru.vrb --option Transcode=1
expect_rc "wordlist with Transcode" 0
expect_has "the words decode as windows-1251" "$(printf '%s' "$OUT" | iconv -f windows-1251 -t utf-8)" "дом"
run kwic ru.vrb --keywords -o ru.htm --option Transcode=1
expect_has "the concordance reads the text transcoded too" "$(iconv -f windows-1251 -t utf-8 ru.htm)" "Мир&nbsp;дом"
# A UTF-8 stop list and vrb tokens read through the same conversion.
printf '\xD0\xB4\xD0\xBE\xD0\xBC\n' > stop.txt  # "дом", UTF-8
run stoplist ru.vrb stop.txt --option Transcode=1
expect_rc "stop list with Transcode" 0
expect_eq "the UTF-8 stop word is matched" "$(printf '%s' "$OUT" | iconv -f windows-1251 -t utf-8)" "1 words: мир,"
run tokens ru.vrb ru.txt --option Transcode=1
expect_has "tokens shows the letters in the code page" "$(printf '%s' "$OUT" | iconv -f windows-1251 -t utf-8)" " М"
# The project remembers that its texts were transcoded: later commands read
# them so without being told again.
run kwic ru.vrb --keywords --option Transcode=1
told="$OUT"
expect_eq "the keyword left after the stop list is found" "$ERR" " 1 key, 1 citation"
run kwic ru.vrb --keywords
expect_rc "kwic of a transcoded project without the option" 0
expect_eq "its citations are found" "$ERR" " 1 key, 1 citation"
expect_eq "the same concordance as with the option" "$OUT" "$told"
run tokens ru.vrb ru.txt
expect_has "tokens reads it transcoded too" "$(printf '%s' "$OUT" | iconv -f windows-1251 -t utf-8)" " М"
grep -q '<transcode>1</transcode>' ru.vrb && ok || fail "the project file records Transcode"
run new off.vrb ru.txt --alphabet Russian --code-page 1251
run wordlist off.vrb
expect_rc "wordlist without Transcode" 0
expect_lacks "without Transcode the words are not Cyrillic" "$(printf '%s' "$OUT" | iconv -f windows-1251 -t utf-8)" "дом"
if grep -q '<transcode>' off.vrb; then fail "a project read as it is records no Transcode"; else ok; fi

# Characters the code page lacks are a warning, not a failure: the build goes
# through, says how many were replaced in which file, and the words of
# every file are all there.
printf '\xD0\xBC\xD0\xB8\xD1\x80 \xE2\x98\x83 \xE4\xB8\xAD\xE6\x96\x87 \xD1\x81\xD0\xBD\xD0\xB5\xD0\xB3\n' > odd.txt  # "мир ☃ 中文 снег"
printf '\xEF\xBB\xBF\xD0\xB2\xD0\xBE\xD0\xB9\xD0\xBD\xD0\xB0\n' > more.txt  # "война"
run new mixed.vrb ru.txt odd.txt more.txt --alphabet Russian --code-page 1251 --option Transcode=1
expect_rc "new goes through on replaced characters" 0
expect_file "the project is written" mixed.vrb
expect_has "the replaced characters are reported" "$ERR" "odd.txt: 3 characters not in code page 1251 were read as ?"
run wordlist mixed.vrb --option Transcode=1
expect_eq "every Cyrillic word of the three files is counted" "$(printf '%s' "$OUT" | iconv -f windows-1251 -t utf-8 | tr -s ' \n' '\n\n' | grep -v '^[0-9]*$' | sort | tr '\n' ' ')" "война дом мир снег "

finish
