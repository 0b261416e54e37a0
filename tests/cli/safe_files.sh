# vrb never loses a user's file: inputs are never written over, saves go
# through a private temporary file, damaged projects and failed builds are
# not saved, lost output is an error, and signals leave no scratch behind.
source "$(dirname "$0")/testlib.bash"

make_bible
cp bible.txt corpus.txt
cp bible.vrb bible.orig

# ---- inputs are never written over ----
run new corpus.txt kjv.vrb
expect_rc "swapped arguments" 1
expect_has "a project name must end in .vrb" "$ERR" "does not end in .vrb"
expect_eq "the corpus is intact" "$(cmp corpus.txt bible.txt && echo same)" "same"

run new notes.txt corpus.txt --force
expect_rc "--force writes a project under another name" 0
expect_has "the forced project reads" "$(cat notes.txt)" '<vrb producedby="vrb4.0">'

run new corpus.txt corpus.txt --force
expect_rc "a project over its own text" 1
expect_has "the input is named" "$ERR" "corpus.txt is one of the command's inputs"
expect_eq "the text is intact" "$(cmp corpus.txt bible.txt && echo same)" "same"

run new bible.vrb missing.txt
expect_rc "a build with a missing file" 1
expect_has "nothing is written" "$ERR" "the build failed; bible.vrb is not written"
expect_eq "the good project stays" "$(cmp bible.vrb bible.orig && echo same)" "same"

mkdir somedir
run new p.vrb somedir
expect_rc "a folder as a text file" 1
expect_has "the folder is reported on stderr" "$ERR" "Skipped $WORK/somedir: not a regular file"
expect_eq "no project is made" "$(ls p.vrb 2>/dev/null)" ""

run keywords bible.vrb --export bible.vrb
expect_rc "export over the project" 1
expect_has "export names the input" "$ERR" "bible.vrb is one of the command's inputs"
run stoplist bible.vrb bible.vrb
expect_rc "the project as its own stop list" 1
printf 'love\n' > bible.keywords.txt
run keywords bible.vrb --add bible.keywords.txt
expect_rc "the keyword list as its own import" 1
expect_eq "the keyword list is intact" "$(cat bible.keywords.txt)" "love"
rm bible.keywords.txt
run kwic bible.vrb love -o bible.txt
expect_rc "-o over a text of the project" 1
expect_eq "project and text are intact" \
    "$(cmp bible.vrb bible.orig && cmp corpus.txt bible.txt && echo same)" "same"

# The project's own texts and index are inputs of every command on it.
run keywords bible.vrb --export bible.txt
expect_rc "keywords --export over a text of the project" 1
expect_has "the text is named" "$ERR" "bible.txt is one of the command's inputs"
expect_eq "the text is intact" "$(cmp bible.txt corpus.txt && echo same)" "same"
cp bible.vrbi bible.vrbi.orig
run keywords bible.vrb --export bible.vrbi
expect_rc "keywords --export over the index" 1
expect_eq "the index is intact" "$(cmp bible.vrbi bible.vrbi.orig && echo same)" "same"
run kwic bible.vrb love -o bible.vrbi
expect_rc "kwic -o over the index" 1

# The alphabet library an export reads from, by any name.
"$VRB" alphabet export English one.dat >/dev/null 2>&1
"$VRB" alphabet import "$(dirname "$VRB")/vrb.dat" --into lib.dat >/dev/null 2>&1
cp lib.dat lib.orig
ln -s lib.dat liblink.dat
for target in lib.dat liblink.dat; do
    run alphabet export English "$target" --alphabets lib.dat
    expect_rc "alphabet export over its own library as $target" 1
    expect_has "the library is named ($target)" "$ERR" "$target is one of the command's inputs"
    expect_eq "the library is intact ($target)" "$(cmp lib.dat lib.orig && echo same)" "same"
done
run alphabet export English other.dat --alphabets lib.dat
expect_rc "alphabet export beside its library" 0

# A script's save never lands on a text of the project.
mkdir texts
cp bible.txt texts/concordance.txt
cp bible.txt texts/wordlist.txt
"$VRB" new texts/p.vrb texts/concordance.txt texts/wordlist.txt >/dev/null 2>&1
printf '<xrb><open>texts/p.vrb</open><kwic/><save/><wordlist/><save/></xrb>\n' > clobber.xrb
run run clobber.xrb --key love
expect_rc "a script saving over the project's texts" 1
expect_has "the refusal names the file" "$ERR" "concordance.txt is one of the project's files; it is not written over"
expect_has "the second refusal names the file" "$ERR" "wordlist.txt is one of the project's files"
expect_eq "the texts are intact" \
    "$(cmp texts/concordance.txt bible.txt && cmp texts/wordlist.txt bible.txt && echo same)" "same"

# Every output is checked before anything changes.
echo "love" > love.txt
run keywords bible.vrb --import love.txt --export /nonexistent/x
expect_rc "export into a missing folder" 1
expect_has "the reason is given" "$ERR" "cannot write /nonexistent/x: No such file or directory"
expect_eq "the import was not saved" "$(cmp bible.vrb bible.orig && echo same)" "$(echo same)"
expect_eq "no keyword list was written" "$(ls bible.keywords.txt 2>/dev/null)" ""

# ---- the temporary file ----
echo victim > victim.txt
ln -s victim.txt bible.vrb.tmp
ln -s victim.txt bible.keywords.txt.tmp
echo "the and" > stop.txt
run stoplist bible.vrb stop.txt
expect_rc "stoplist beside a planted link" 0
expect_eq "the link's target is untouched" "$(cat victim.txt)" "victim"
expect_eq "the project is still a file" "$(stat -c %F bible.vrb)" "regular file"
expect_eq "no temporary file is left" "$(ls -a | grep '^\.bible' || true)" ""

# A symlinked project is followed to its real file, whose mode is kept.
mkdir real
cp bible.orig real/linked.vrb
chmod 640 real/linked.vrb
ln -s real/linked.vrb linked.vrb
run stoplist linked.vrb stop.txt
expect_rc "stoplist through a link" 0
expect_eq "the link stays a link" "$(readlink linked.vrb)" "real/linked.vrb"
expect_eq "the mode is kept" "$(stat -c %a real/linked.vrb)" "640"
expect_eq "the project itself is not rewritten" "$(cmp real/linked.vrb bible.orig && echo same)" "same"
expect_has "the selection is kept beside it" "$(cat linked.keywords.txt)" "beginning"
expect_lacks "the stop words are gone" "$(cat linked.keywords.txt)" "$(printf '\nthe\n')"

# Two processes change one project many times: every change reported as
# done is in the file, and the file reads cleanly.
for p in a b; do
    for l in a b c d e f g h i j k l m n o p q r s t u v w x y z; do printf 'x%s%s ' $p $l; done
done > words.txt
"$VRB" new many.vrb words.txt >/dev/null 2>&1
writer() {
    for l in a b c d e f g h i j k l m n o p q r s t u v w x y z; do
        echo "x$1$l" > "rm_$1$l.txt"
        if "$VRB" keywords many.vrb --remove "rm_$1$l.txt" >/dev/null 2>>"err_$1.txt"; then
            echo "x$1$l" >> "done_$1.txt"
        fi
    done
}
writer a & writer b & wait
run keywords many.vrb
expect_rc "the project reads cleanly after concurrent changes" 0
left="$OUT"
lost=""
for w in $(cat done_a.txt done_b.txt 2>/dev/null); do
    grep -qx "$w" <<<"$left" && lost="$lost $w"
done
expect_eq "no reported change was lost" "$lost" ""
expect_eq "every change was made" "$(cat done_a.txt done_b.txt | wc -l)" "52"

# ---- damaged projects are not saved ----
grep -v "<referoption>" bible.orig > damaged.vrb
cp damaged.vrb damaged.orig
run stoplist damaged.vrb stop.txt
expect_rc "stoplist on a damaged project" 1
expect_has "the refusal is said" "$ERR" "damaged.vrb did not read cleanly; it is not changed"
expect_eq "the damaged file is as it was" "$(cmp damaged.vrb damaged.orig && echo same)" "same"

# A bad first line is cut and shown printable.
{ printf '\033[2J'; head -c 5000 /dev/zero | tr '\0' 'x'; echo; cat bible.orig; } > junk.vrb
run info junk.vrb
expect_rc "a project with a bad first line" 1
expect_lacks "no terminal escape" "$ERR" $'\033'
expect_has "the escape is shown as text" "$ERR" '\x1B[2Jxxx'
if [ "${#ERR}" -lt 400 ]; then ok; else fail "the first line is cut (${#ERR} bytes)"; fi

# ---- lost output is an error ----
for cmd in "info bible.orig" "kwic bible.orig love" "line bible.orig love" "wordlist bible.orig" \
    "stats bible.orig" "keywords bible.orig" "scanner bible.orig" "tokens bible.orig bible.txt"; do
    # shellcheck disable=SC2086
    "$VRB" $cmd >/dev/full 2>"$WORK/.err"
    RC=$?
    ERR="$(cat "$WORK/.err")"
    expect_rc "$cmd > /dev/full" 1
    expect_has "$cmd names the reason" "$ERR" "cannot write to standard output: No space left on device"
done
"$VRB" info bible.orig >&- 2>"$WORK/.err"
RC=$?
expect_rc "info with stdout closed" 1
expect_has "a closed stdout is named" "$(cat "$WORK/.err")" "cannot write to standard output"

# A failed -o leaves no partial file: with the file size limit at 1 KB the
# word list's scratch files fit, its RTF form does not.
for p in a b c d; do
    for l in a b c d e f g h i j k l m n o p q r s t u v w x y z; do printf 'y%s%s ' $p $l; done
done > more.txt
"$VRB" new more.vrb more.txt >/dev/null 2>&1
(ulimit -f 1; trap '' XFSZ; "$VRB" wordlist more.vrb -o big.rtf >/dev/null 2>"$WORK/.err")
RC=$?
expect_rc "-o beyond the file size limit" 1
expect_has "the -o failure names the reason" "$(cat "$WORK/.err")" "cannot write big.rtf: File too large"
expect_eq "no partial file" "$(ls -a | grep 'big\.rtf' || true)" ""

# stats -o writes its three files or none: here the letters (a table of
# every symbol of the text) do not fit, and the two before them are not
# left behind.
python3 -c "
import sys
symbols = bytes(range(0x21, 0x7f)) + bytes(range(0xa0, 0x100))
sys.stdout.buffer.write(b'word ' + b' '.join(bytes([c]) * 3 for c in symbols) + b'\n')" > symbols.txt
"$VRB" new symbols.vrb symbols.txt >/dev/null 2>&1
(ulimit -f 1; trap '' XFSZ; "$VRB" stats symbols.vrb -o sym.rtf >/dev/null 2>"$WORK/.err")
RC=$?
expect_rc "stats -o with the third file beyond the limit" 1
expect_has "the third file is named" "$(cat "$WORK/.err")" "cannot write sym3.rtf: File too large"
expect_eq "none of the three is written" "$(ls sym1.rtf sym2.rtf sym3.rtf 2>/dev/null)" ""
run stats symbols.vrb -o sym.rtf
expect_rc "stats -o without the limit" 0
expect_eq "all three are written" "$(ls sym1.rtf sym2.rtf sym3.rtf | wc -l)" "3"

# ---- scratch files go with a signal ----
mkdir scratch
for i in $(seq 1 400); do cat bible.txt; done > long.txt
"$VRB" new long.vrb long.txt >/dev/null 2>&1
TMPDIR="$WORK/scratch" "$VRB" kwic long.vrb the 2>/dev/null | head -1 >/dev/null
expect_eq "SIGPIPE: status 128+13" "${PIPESTATUS[0]}" "141"
expect_eq "SIGPIPE: no scratch left" "$(ls scratch)" ""

# The script waits after its concordance, with the results in its scratch.
cat > wait.xrb <<EOF
<xrb><open>long.vrb</open><kwic/><delay>30</delay><echo>late</echo></xrb>
EOF
TMPDIR="$WORK/scratch" "$VRB" run wait.xrb >/dev/null 2>&1 &
pid=$!
for _ in $(seq 1 200); do
    ls scratch/*/results.htm >/dev/null 2>&1 && break
    sleep 0.1
done
expect_has "the scratch folder was made" "$(ls scratch/*/ 2>/dev/null)" "results.htm"
kill -TERM "$pid"
wait "$pid"
RC=$?
expect_rc "SIGTERM: status 128+15" 143
expect_eq "SIGTERM: no scratch left" "$(ls scratch)" ""

# ---- hostile inputs are bounded ----
# Time and memory are capped, so that a reader that runs away fails here
# instead of hanging the suite.
# (AddressSanitizer maps terabytes of shadow memory up front: there only
# time is capped.)
limit='ulimit -v 4000000'
grep -q __asan_init "$VRB" && limit=':'
printf '#!/bin/bash\n%s\nexec timeout "${VRB_TIMEOUT:-60}" "%s" "$@"\n' "$limit" "$VRB" > bounded
chmod +x bounded
VRB="$WORK/bounded"
run info /dev/zero
expect_rc "a device as a project" 1
expect_has "a device is named" "$ERR" "Cannot read /dev/zero: not a regular file"
run info bible.orig --alphabets /dev/zero
expect_rc "a device as the alphabet library" 1
VRB_CONFIG_FILE=/dev/zero "$VRB" info bible.orig >/dev/null 2>"$WORK/.err"
RC=$?
expect_rc "a device as the options file" 1
expect_has "the options file is named" "$(cat "$WORK/.err")" "the options file /dev/zero is not a regular file"
run kwic bible.orig love --keys-table somedir
expect_rc "a folder as keys table" 1
expect_lacks "no raw stream error" "$ERR" "basic_filebuf"

# Pipes and devices are refused, never waited on or read without end.
mkfifo fifo
cp bible.orig piped.vrb
mkfifo piped.vrbi
for cmd in "kwic piped.vrb love" "line piped.vrb love" "tokens bible.orig fifo" \
    "stoplist bible.vrb fifo" "keywords bible.vrb --import fifo" "keywords bible.vrb --add fifo" \
    "alphabet check --rows fifo" "alphabet check --rows /dev/zero"; do
    # shellcheck disable=SC2086
    VRB_TIMEOUT=10 run $cmd
    if [ "$RC" -eq 124 ] || [ "$RC" -ge 128 ]; then
        fail "$cmd: hung or ran away (exit status $RC)"
    else
        ok
    fi
done
run kwic piped.vrb love
expect_rc "a pipe in place of the index: the text is read instead" 0
expect_has "the citations are all found" "$ERR" "citations"
run tokens bible.orig fifo
expect_rc "tokens of a pipe" 1
expect_has "the pipe is named" "$ERR" "Cannot open file fifo"
run alphabet check --rows /dev/zero
expect_rc "rows from a device" 2
expect_has "the device is named" "$ERR" "cannot read /dev/zero: not a regular file"

# A project listing a device: the device is skipped and said so.
cp bible.txt second.txt
"$VRB" new two.vrb bible.txt second.txt >/dev/null 2>&1
rm second.txt
ln -s /dev/zero second.txt
run kwic two.vrb love
expect_rc "a device among the texts" 1
expect_has "the device is reported" "$ERR" "second.txt: not a regular file"

# A huge stored word width does not size the columns.
sed 's|<maxwordwidth>[0-9]*<|<maxwordwidth>2147483647<|' bible.orig > wide.vrb
for layout in left right; do
    run wordlist wide.vrb --layout "$layout"
    expect_rc "wordlist --layout $layout with a huge stored width" 0
    if [ "${#OUT}" -lt 20000 ]; then ok; else fail "$layout: ${#OUT} bytes of output"; fi
done

# A long key text still finds its words.
run kwic bible.orig "$(for _ in $(seq 1 10000); do printf 'love '; done)"
expect_rc "a key text of 50,000 characters" 0
expect_has "its citations are found" "$ERR" "citations"

# A Latin-1 text with a UTF-8 mark: one message and a count, not one a byte.
{ printf '\xEF\xBB\xBF'; for _ in $(seq 1 500); do printf 'caf\xA9 cr\xA8me\n'; done; } > latin.txt
run new latin.vrb latin.txt
expect_has "the first byte is shown" "$ERR" "unexpected byte 169"
expect_has "then a count" "$ERR" "1000 unexpected bytes in $WORK/latin.txt"
if [ "$(wc -l <<<"$ERR")" -lt 5 ]; then ok; else fail "unexpected bytes: $(wc -l <<<"$ERR") lines"; fi

finish
