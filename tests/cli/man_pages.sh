#!/usr/bin/env bash
# The man pages vrb(1) and verbarium(1) are written from the programs' own
# --help texts at build time: every command of 'vrb --help' has its section
# with its usage line, every option that the help texts name is in the page,
# and groff formats both pages without a warning.
source "$(dirname "$0")/testlib.bash"
BUILD="$(dirname "$VRB")"

# The page as plain text, as man shows it.
page_text() {
    LC_ALL=C.UTF-8 MANWIDTH=200 man -l -Tutf8 "$1" 2>/dev/null | col -bx
}
# The help text's words, for finding them in the page.
squeeze() { tr -s ' \n' '  '; }

page="$BUILD/man/vrb.1.gz"
expect_file "vrb(1) is built" "$page"
text="$(page_text "$page")"
expect_has "the synopsis" "$(squeeze <<<"$text")" "vrb COMMAND [ARGS...] [--option Name=Value]... [--alphabets FILE.dat]"
commands=$("$VRB" --help | awk '/^Commands:/ { on = 1; next } on && /^$/ { exit } on { print $2 }')
count=0
for c in $commands; do
    count=$((count + 1))
    usage="$("$VRB" "$c" --help | head -n 1)"
    expect_has "vrb --help's command '$c' has its section" "$text" "$(printf '\n   vrb %s\n' "$c")"
    expect_has "the section of '$c' shows its usage" "$(squeeze <<<"$text")" "$(squeeze <<<"${usage#Usage: }")"
    # Every option of the command's help, and its explanation word for word.
    for o in $("$VRB" "$c" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
        expect_has "option $o of '$c' is in the page" "$text" "$o"
    done
    first="$("$VRB" "$c" --help | sed -n 3p)"
    expect_has "the explanation of '$c' is in the page" "$(squeeze <<<"$text")" "$(squeeze <<<"$first")"
done
if [ "$count" -ge 10 ]; then ok; else fail "vrb --help lists only $count commands"; fi

# The whole of vrb --help after the synopsis is in the page, line for line
# (each line's words, as man may move the indentation; a heading such as
# "Exit status:" becomes the section's name).
help_lines() { tail -n +2 | sed -E 's/^[A-Z][A-Za-z -]*:( |$)//'; }
while IFS= read -r line; do
    [ -z "$line" ] && continue
    expect_has "vrb --help line in the page" "$(squeeze <<<"$text")" "$(squeeze <<<"$line" | sed 's/^ //')"
done < <("$VRB" --help | help_lines)

if [ -x "$BUILD/verbarium" ]; then
    page="$BUILD/man/verbarium.1.gz"
    expect_file "verbarium(1) is built" "$page"
    text="$(page_text "$page")"
    while IFS= read -r line; do
        [ -z "$line" ] && continue
        expect_has "verbarium --help line in the page" "$(squeeze <<<"$text")" "$(squeeze <<<"$line" | sed 's/^ //')"
    done < <(env -u DISPLAY "$BUILD/verbarium" --help | help_lines)
    expect_has "the version in the page's footer" "$text" "verbarium 4.0.9 (build 110)"
fi

for p in "$BUILD"/man/*.1.gz; do
    warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$p" 2>&1 >/dev/null)"
    expect_eq "groff formats $(basename "$p") without a warning" "$warnings" ""
done
finish
