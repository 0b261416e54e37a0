# Shared by the end-to-end tests of vrb. Each test script is run as
#   bash SCRIPT PATH-OF-VRB FIXTURES-DIR
# and sources this file. `run` calls vrb with a private options file and
# keeps stdout, stderr and the exit status; the checks count passes and
# failures; `finish` prints "N passed, M failed" and sets the exit status.
set -u
VRB="$1"
FIXTURES="$2"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
export VRB_CONFIG_FILE="$WORK/options.ini"
cd "$WORK"
passed=0
failed=0
OUT=""
ERR=""
RC=0

run() {
    "$VRB" "$@" >"$WORK/.out" 2>"$WORK/.err"
    RC=$?
    OUT="$(cat "$WORK/.out")"
    ERR="$(cat "$WORK/.err")"
}

ok() { passed=$((passed + 1)); }
fail() {
    failed=$((failed + 1))
    echo "FAIL: $1" >&2
    [ -n "${2:-}" ] && printf '%s\n' "$2" | sed 's/^/    /' >&2
    return 0
}

# expect_rc WHAT CODE
expect_rc() {
    if [ "$RC" -eq "$2" ]; then ok; else fail "$1: exit status $RC, expected $2" "stderr: $ERR"; fi
}
# expect_eq WHAT ACTUAL EXPECTED
expect_eq() {
    if [ "$2" == "$3" ]; then ok; else fail "$1" "$(diff <(printf '%s\n' "$3") <(printf '%s\n' "$2"))"; fi
}
# expect_has WHAT TEXT NEEDLE
expect_has() {
    if [[ "$2" == *"$3"* ]]; then ok; else fail "$1: missing '$3'" "$2"; fi
}
expect_lacks() {
    if [[ "$2" != *"$3"* ]]; then ok; else fail "$1: unexpected '$3'" "$2"; fi
}
expect_file() {
    if [ -f "$2" ]; then ok; else fail "$1: no file $2"; fi
}

finish() {
    echo "$passed passed, $failed failed"
    [ "$failed" -eq 0 ]
    exit $?
}

# A project of the Bible-like fixture with references "<" ">".
make_bible() {
    cp "$FIXTURES/cli_bible.txt" "$WORK/bible.txt"
    "$VRB" new "$WORK/bible.vrb" "$WORK/bible.txt" --references '<' '>' >/dev/null 2>&1
}
