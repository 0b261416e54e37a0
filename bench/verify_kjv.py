#!/usr/bin/env python3
"""Independent computation for bench/verify_kjv.sh.

Counts the words of a corpus written by scripts/make-kjv (one verse a line,
references "<B Book>", "<C n>", "<V n>") without any code of vrb, and compares
the outputs that verify_kjv.sh saved from vrb:

  wordlist  every word list order, plain and inverted: wordcount, vocabcount,
            every word with its frequency, and the order of the lines
  stats     the Word Profile and Project Statistics texts, line for line,
            computed from the formulas of the statistics page
  kwic      a KWIC of "love" (modifier word): every occurrence in order, its
            "Book Chapter Verse" citation, and its left and right contexts

A word is a maximal run of A-Z/a-z once the references are removed; with
capitals merged its form is the lower-case one. Usage:
  verify_kjv.py CORPUS WORKDIR
WORKDIR holds the files verify_kjv.sh wrote (names below). Prints PASS/FAIL
per check and exits 1 on any failure.
"""
import collections
import math
import re
import struct
import sys

corpus_path, work = sys.argv[1], sys.argv[2]
failures = 0


def report(name, problems):
    global failures
    if problems:
        failures += 1
        print("FAIL %s" % name)
        for p in problems[:10]:
            print("     %s" % p)
        if len(problems) > 10:
            print("     ... %d more" % (len(problems) - 10))
    else:
        print("PASS %s" % name)


def read(name):
    with open("%s/%s" % (work, name), "rb") as f:
        return f.read()


# ---------------------------------------------------------------------------
# The corpus: references removed, reference values tracked for citations.

data = open(corpus_path, "rb").read()
reference = re.compile(rb"<([^>\n]*)>")
assert b"\r" not in data, "the corpus is expected with LF line ends"
lines = data.split(b"\n")
if lines and lines[-1] == b"":
    lines.pop()

# stream: the text as the concordance reader shows it: each line without its
# references, followed by the end-of-line marker "/".
stream_parts = []
stream_len = 0
love_hits = []  # (stream offset, citation, exact spelling)
values = {}
for line in lines:
    if line.count(b"<") != line.count(b">") or b"/" in line:
        sys.exit("corpus line not understood (unclosed reference or '/'): %r" % line[:80])
    text = b""
    pos = 0
    for m in reference.finditer(line):
        text += line[pos:m.start()]
        pos = m.end()
        inner = m.group(1)
        # a reference is one letter, a blank and a value; anything else is dropped
        if len(inner) >= 2 and inner[:1].isalpha() and inner[1:2] == b" ":
            values[inner[:1].upper()] = inner[2:].lstrip(b" ")
    text += line[pos:]
    citation = b" ".join(values.get(k, b"") for k in (b"B", b"C", b"V")).rstrip(b" ")
    for m in re.finditer(rb"[A-Za-z]+", text):
        if m.group(0).lower() == b"love":
            love_hits.append((stream_len + m.start(), citation, m.group(0)))
    stream_parts.append(text + b"/")
    stream_len += len(text) + 1
stream = b"".join(stream_parts)
words = re.findall(rb"[A-Za-z]+", stream)
merged = collections.Counter(w.lower() for w in words)
separate = collections.Counter(words)
W = len(words)
print("independent count: %d lines, %d words, %d merged types, %d case-sensitive types, "
      "%d occurrences of love" % (len(lines), W, len(merged), len(separate), len(love_hits)))

# ---------------------------------------------------------------------------
# (a) Word lists.

summary = re.compile(rb"^(\d+) files?, (\d+) lines?, (\d+) words?, (\d+) word vocabulary$")


def check_summary(name, counts):
    problems = []
    m = summary.match(read(name).strip())
    if not m:
        problems.append("no summary line in %s: %r" % (name, read(name)[:200]))
    else:
        got = tuple(int(x) for x in m.groups())
        want = (1, len(lines), W, len(counts))
        if got != want:
            problems.append("files, lines, wordcount, vocabcount %s, expected %s" % (got, want))
    return problems


def parse_wordlist(name):
    rows = []
    for raw in read(name).split(b"\n"):
        if raw == b"":
            continue
        m = re.match(rb"^ *(\d+) (.+)$", raw)
        if not m:
            return None, "line not understood in %s: %r" % (name, raw)
        rows.append((m.group(2), int(m.group(1))))
    return rows, None


def expected_order(counts, order, invert):
    # Ranks: ascending word order (byte order of lower-case Roman words), or
    # reverse-spelling order when inverted; ties of frequency or length stand
    # in rank order in every order.
    keyed = sorted(counts, key=(lambda w: w[::-1]) if invert else (lambda w: w))
    rank = {w: i for i, w in enumerate(keyed)}
    sort_key = {
        "alpha": lambda w: rank[w],
        "alpha-desc": lambda w: -rank[w],
        "freq": lambda w: (counts[w], rank[w]),
        "freq-desc": lambda w: (-counts[w], rank[w]),
        "length": lambda w: (len(w), rank[w]),
        "length-desc": lambda w: (-len(w), rank[w]),
    }[order]
    return [(w, counts[w]) for w in sorted(counts, key=sort_key)]


def compare_counts(rows, counts):
    problems = []
    got = collections.Counter()
    for w, f in rows:
        if w in got:
            problems.append("word listed twice: %r" % w)
        got[w] += f
    if len(rows) != len(counts):
        problems.append("vocabcount %d, expected %d" % (len(rows), len(counts)))
    total = sum(f for _, f in rows)
    if total != W:
        problems.append("wordcount %d, expected %d" % (total, W))
    for w in sorted(set(got) | set(counts)):
        if got[w] != counts[w]:
            problems.append("%r: frequency %d, expected %d" % (w, got[w], counts[w]))
    return problems


report("a1 summary line of vrb new (capitals merged): lines, wordcount, vocabcount",
       check_summary("new_merged.out", merged))
report("a2 summary line of vrb new (capitals separate): lines, wordcount, vocabcount",
       check_summary("new_separate.out", separate))

for order in ("alpha", "alpha-desc", "freq", "freq-desc", "length", "length-desc"):
    for invert in (False, True):
        name = "wordlist_%s%s.txt" % (order, "_invert" if invert else "")
        rows, error = parse_wordlist(name)
        if error:
            report("a3 wordlist --order %s%s" % (order, " --invert" if invert else ""), [error])
            continue
        problems = compare_counts(rows, merged)
        if not problems:
            want = expected_order(merged, order, invert)
            for i, (g, e) in enumerate(zip(rows, want)):
                if g != e:
                    problems.append("line %d: %r %d, expected %r %d" % (i + 1, g[0], g[1], e[0], e[1]))
                    break
        report("a3 wordlist --order %s%s: every word, frequency and position (capitals merged)"
               % (order, " --invert" if invert else ""), problems)

rows, error = parse_wordlist("wordlist_separate.txt")
if error:
    report("a4 wordlist (capitals separate)", [error])
else:
    problems = compare_counts(rows, separate)
    # capital and small forms are kept apart but sort among the words of the
    # same letters: the lower-cased list must be in ascending order
    for i in range(1, len(rows)):
        if rows[i - 1][0].lower() > rows[i][0].lower():
            problems.append("order: %r before %r" % (rows[i - 1][0], rows[i][0]))
            break
    report("a4 wordlist (capitals separate): every word and frequency, letter order", problems)

# ---------------------------------------------------------------------------
# (b) Statistics of the whole vocabulary.


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def statistics_texts(counts):
    freqs = sorted(counts.values())
    V = len(counts)  # the whole vocabulary: n = V, and W is the source's N
    n = len(freqs)
    spectrum = sorted(collections.Counter(freqs).items())
    N = sum(f * vf for f, vf in spectrum)
    S2 = sum(vf * f * f for f, vf in spectrum)
    assert N == W
    profile = ["Word Frequency Profile of %d words based on the whole vocabulary" % n,
               "     Word       Number    Cumulative    Cumulative    Percentage    Percentage",
               "Frequency     of Words    Vocabulary    Word Count    Vocabulary    Word Count"]
    cv = cn = 0
    for f, vf in spectrum:
        cv += vf
        cn += f * vf
        profile.append("%9d    %9d      %8d      %8d     %9.5f     %9.5f"
                       % (f, vf, cv, cn, 100.0 * cv / V, 100.0 * cn / N))
    project = ["Statistics of %d words based on the whole vocabulary" % n,
               "Analysis based on the whole vocabulary",
               "Total vocabulary = %d types" % V,
               "Project wordcount = %d tokens" % W]
    if W > 0:
        project.append("Types/tokens = %10.8f" % (n / W))
        project.append("Types/sqrt(tokens) = %10.8f" % (n / f32(math.sqrt(W))))
    if N > 0:
        project.append("Yule's k = %10.8f" % (((S2 - N) / N) / N * 10000))
    return profile, project, len(spectrum)


def compare_lines(name, want):
    got = read(name).decode("latin-1").rstrip("\n").split("\n")
    problems = []
    for i in range(max(len(got), len(want))):
        g = got[i] if i < len(got) else "<missing>"
        e = want[i] if i < len(want) else "<missing>"
        if g != e:
            problems.append("line %d: %r, expected %r" % (i + 1, g, e))
    return problems


for label, counts in (("merged", merged), ("separate", separate)):
    profile, project, m = statistics_texts(counts)
    report("b1 stats --page project (capitals %s): types, tokens, ratio lines, Yule's k" % label,
           compare_lines("stats_project_%s.txt" % label, project))
    report("b2 stats --page profile (capitals %s): heading and all %d frequency profile rows"
           % (label, m), compare_lines("stats_profile_%s.txt" % label, profile))

# ---------------------------------------------------------------------------
# (c) KWIC of "love", modifier word, template BCV, Context 60 (halves 30/30).

LEFT = 30
RIGHT = 30


def is_letter(offset):
    return 0 <= offset < len(stream) and stream[offset:offset + 1].isalpha()


def expected_context(pos):
    """The KWIC context of the key at stream offset pos, every character of
    the stream being one token: the right part runs RIGHT characters from
    the key and completes a word cut at its end; the left part takes LEFT
    characters before the key and drops a word cut at its start together
    with the character after it ("Use whole words at the edges")."""
    end = pos + RIGHT
    while is_letter(end):
        end += 1
    start = pos - LEFT - 1
    if is_letter(start):
        while is_letter(start):
            start += 1
        start += 1
    else:
        start += 1
    # before the text the window holds blanks
    left = b" " * max(0, -start) + stream[max(0, start):pos]
    return left, stream[pos:end]


def check_kwic(name, hits, exact):
    problems = []
    out = read(name).rstrip(b"\n").split(b"\n")
    heading = b"%d love" % len(hits)  # occurrence frequency, then the key
    if not out or out[0] != heading:
        problems.append("heading %r, expected %r" % (out[0] if out else b"", heading))
    entries = out[1:]
    if len(entries) != len(hits):
        problems.append("%d entries, expected %d" % (len(entries), len(hits)))
    width = max((len(c) for _, c, _ in hits), default=0) + 1
    for i, (line, (pos, citation, spelling)) in enumerate(zip(entries, hits)):
        where = "entry %d (%s)" % (i + 1, citation.decode())
        got_citation = line[:width].rstrip(b" ")
        if got_citation != citation or line[width - 1:width] != b" ":
            problems.append("%s: citation column %r" % (where, line[:width]))
            continue
        context = line[width:]
        # the left text is right-aligned in LEFT + 5 columns, the key follows
        left, right = context[:LEFT + 5], context[LEFT + 5:]
        if not right.startswith(spelling) or right[4:5].isalpha():
            problems.append("%s: key column shows %r, expected %r" % (where, right[:6], spelling))
            continue
        want_left, want_right = expected_context(pos)
        if left != want_left.rjust(LEFT + 5):
            problems.append("%s: left context %r, expected %r" % (where, left, want_left))
        if right.rstrip(b" ") != want_right.rstrip(b" "):
            problems.append("%s: right context %r, expected %r" % (where, right, want_right))
    if exact and any(s != b"love" for _, _, s in hits):
        problems.append("exact run expected only the spelling 'love'")
    return problems


report("c1 kwic love --modifier word --reference BCV: all %d occurrences in text order, "
       "citations and contexts" % len(love_hits), check_kwic("kwic.txt", love_hits, False))
summary_line = read("kwic.err").strip()
want_summary = b"1 key, %d citations" % len(love_hits)
report("c2 kwic summary line", [] if summary_line == want_summary else
       ["%r, expected %r" % (summary_line, want_summary)])
exact_hits = [h for h in love_hits if h[2] == b"love"]
report("c3 kwic love --modifier word --exact: the %d lower-case occurrences" % len(exact_hits),
       check_kwic("kwic_exact.txt", exact_hits, True))

print("%s: %d check(s) failed" % ("FAIL" if failures else "PASS", failures))
sys.exit(1 if failures else 0)
