#!/usr/bin/env bash
# Checks vrb against an independent computation on the King James Bible.
#
# Builds the corpus with scripts/make-kjv (one verse a line, references
# "<B Book> <C n> <V n>"), makes two projects with `vrb new` (alphabet Roman,
# references on "<" ">", capitals merged and separate), saves what vrb says:
#   - the summary line of `vrb new`,
#   - `vrb wordlist` in each of the six orders, plain and inverted,
#   - `vrb stats --page project` and `--page profile`,
#   - `vrb kwic P love --modifier word --reference BCV` (and --exact),
# and lets bench/verify_kjv.py compare them with its own count of the text.
# Prints PASS/FAIL per check; exits non-zero on any mismatch.
#
# Usage: bench/verify_kjv.sh [VRB]   (default: build-verify/vrb, else build/vrb)
# Env:   VRB_KJV_TEXT     the corpus (default /tmp/vrb_kjv.txt, made when missing)
#        VRB_VERIFY_WORK  keep vrb's outputs in this folder (default: a temporary one)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
vrb=${1:-}
if [[ -z $vrb ]]; then
    for candidate in "$root/build-verify/vrb" "$root/build/vrb"; do
        [[ -x $candidate ]] && vrb=$candidate && break
    done
fi
[[ -x $vrb ]] || { echo "no vrb binary; build one or pass its path" >&2; exit 2; }
text=${VRB_KJV_TEXT:-/tmp/vrb_kjv.txt}
if [[ -n ${VRB_VERIFY_WORK:-} ]]; then
    work=$VRB_VERIFY_WORK # kept for inspection
    mkdir -p "$work"
else
    work=$(mktemp -d /tmp/vrb_verify_kjv.XXXXXX)
    trap 'rm -rf "$work"' EXIT
fi

if [[ ! -s $text ]]; then
    echo "making $text" >&2
    "$root/scripts/make-kjv" "$text"
fi

# Stored options must not change the outputs: an empty option file, and the
# concordance options set explicitly.
export VRB_CONFIG_FILE=$work/options
: > "$VRB_CONFIG_FILE"
kwic_options=(--option Context=60 --option Whole=1 --option Kdot=0 --option Bold=0
    --option OccFreq=1 --option CitRefs=1 --option LeadingZero=0 --option Let=0)

echo "vrb: $vrb"
echo "corpus: $text, $(stat -c %s "$text") bytes"
"$vrb" new "$work/merged.vrb" "$text" --alphabet Roman --references '<' '>' > "$work/new_merged.out"
"$vrb" new "$work/separate.vrb" "$text" --alphabet Roman --references '<' '>' \
    --separate-capitals > "$work/new_separate.out"

for order in alpha alpha-desc freq freq-desc length length-desc; do
    "$vrb" wordlist "$work/merged.vrb" --order "$order" > "$work/wordlist_$order.txt"
    "$vrb" wordlist "$work/merged.vrb" --order "$order" --invert > "$work/wordlist_${order}_invert.txt"
done
"$vrb" wordlist "$work/separate.vrb" > "$work/wordlist_separate.txt"

for caps in merged separate; do
    "$vrb" stats "$work/$caps.vrb" --page project > "$work/stats_project_$caps.txt"
    "$vrb" stats "$work/$caps.vrb" --page profile > "$work/stats_profile_$caps.txt"
done

"$vrb" kwic "$work/merged.vrb" love --modifier word --reference BCV "${kwic_options[@]}" \
    > "$work/kwic.txt" 2> "$work/kwic.err"
"$vrb" kwic "$work/merged.vrb" love --modifier word --exact --reference BCV "${kwic_options[@]}" \
    > "$work/kwic_exact.txt" 2> /dev/null

python3 "$root/bench/verify_kjv.py" "$text" "$work"
