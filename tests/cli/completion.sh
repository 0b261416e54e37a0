#!/usr/bin/env bash
# Bash completion for vrb (dist/vrb.bash-completion): commands, options, the
# alphabet names of the library, .vrb projects and .xrb scripts, completed as
# bash-completion would complete them at a prompt.
SOURCE_DIR="$(cd "$(dirname "$0")/../.." && pwd)"
source "$SOURCE_DIR/tests/cli/testlib.bash"

if [ ! -f /usr/share/bash-completion/bash_completion ]; then
    fail "bash-completion is not installed (scripts/deps installs it)"
    finish
fi
# bash-completion expects an interactive shell's settings.
set +u
# shellcheck disable=SC1091
source /usr/share/bash-completion/bash_completion
source "$SOURCE_DIR/dist/vrb.bash-completion"

# complete LINE: the sorted completions of the last word of LINE ("" after a
# trailing blank), with vrb as the program that was typed.
complete_line() {
    local line="$1"
    read -r -a COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_WORDS[0]="$VRB"
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="$VRB ${line#* }"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _vrb 2>/dev/null
    printf '%s\n' "${COMPREPLY[@]}" | sort
}

commands="$("$VRB" --help | awk '/^Commands:/ { on = 1; next } on && /^$/ { exit } on { print $2 }' | sort)"
expect_eq "the commands of vrb --help" "$(complete_line "vrb " | grep -v '^--')" "$commands"
expect_eq "a command's start" "$(complete_line "vrb key")" "keywords"

alphabets="$("$VRB" alphabets | cut -f1 | sort)"
expect_eq "alphabet names after --alphabet" "$(complete_line "vrb new x.vrb t.txt --alphabet ")" "$alphabets"
expect_eq "alphabet names after 'alphabet show'" "$(complete_line "vrb alphabet show ")" "$alphabets"
expect_eq "alphabet names after 'alphabet explain'" "$(complete_line "vrb alphabet explain ")" "$alphabets"
expect_eq "subcommands of alphabet" "$(complete_line "vrb alphabet ")" "check
explain
export
import
show"
# The names come from the library that --alphabets names.
"$VRB" alphabet export Welsh "$WORK/welsh.dat" >/dev/null 2>&1
expect_eq "names of the library given with --alphabets" \
    "$(complete_line "vrb new x.vrb --alphabets $WORK/welsh.dat --alphabet ")" "Welsh"

expect_has "options of new" "$(complete_line "vrb new x.vrb --")" "--references"
expect_has "common options" "$(complete_line "vrb kwic x.vrb --al")" "--alphabets"
expect_eq "a value to type after --title" "$(complete_line "vrb new x.vrb --title ")" ""

# Files: the project first, then any file; scripts for run; libraries for --alphabets.
mkdir -p "$WORK/files/sub"
touch "$WORK/files/a.vrb" "$WORK/files/b.txt" "$WORK/files/c.xrb" "$WORK/files/d.dat"
cd "$WORK/files" || exit 1
expect_eq "a project: .vrb files and folders" "$(complete_line "vrb info ")" "a.vrb
sub"
expect_eq "texts after the project" "$(complete_line "vrb new a.vrb --title T ")" "a.vrb
b.txt
c.xrb
d.dat
sub"
expect_eq "a script for run" "$(complete_line "vrb run ")" "c.xrb
sub"
expect_eq "a library for --alphabets" "$(complete_line "vrb info a.vrb --alphabets ")" "d.dat
sub"

# Every option name offered after --option is one vrb takes.
cd "$WORK" || exit 1
make_bible
names="$(complete_line "vrb info bible.vrb --option ")"
expect_has "option names" "$names" "Context="
for n in $names; do
    run info bible.vrb --option "${n}1"
    expect_rc "vrb takes the completed option name ${n%=}" 0
done
finish
