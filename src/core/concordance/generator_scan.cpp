// The scan of a concordance run: the token window walked over the text,
// keys matched, and each hit made into an entry (its text, citation and
// context) in the work file, spilled in sorted runs when many.
#include "concordance/generator_state.h"
#include "concordance/index_concordance.h"
#include "concordance/line_concordance.h"

namespace vrb {

using namespace generation;

// ---- The scan ----

namespace {

// The comparison form of a letter when it is spelled as one byte whatever
// its text; NUL when not.
inline char spelledAs(const std::vector<char>& table, const TokenRecord& t) {
    const auto v = static_cast<uint32_t>(t.value);
    // Tokens of class 0, and values past the end of the table, give NUL, so such a letter always
    // goes through appendLetter instead of the one-byte buffer.
    return t.type != kTokenClass0 && v < table.size() ? table[v] : '\0';
}

// A word's comparison form, letter by letter: letters spelled as one byte
// gather here and go to the form in one piece; finish appends what is left.
template <class Rules>
class FormGatherer {
  public:
    // Holds references only: the rules and the form must outlive the gatherer, and finish must be
    // called once the word ends or the buffered letters never reach the form.
    FormGatherer(const Rules& rules, std::string& form) : rules_(rules), form_(form) {}
    [[gnu::always_inline]] void add(const TokenRecord& t) {
        const char c = spelledAs(rules_.spelledAs, t);
        // A letter with no one-byte form first flushes the buffer, so the form keeps the letters
        // in the order they came.
        if (c != '\0') {
            quick_[n_++] = c;
            // The buffer holds 64 bytes; the 64th letter flushes it, so n_ never indexes past its
            // end.
            if (n_ == sizeof quick_) finish();
        } else {
            finish();
            rules_.appendLetter(form_, t);
        }
    }
    void finish() {
        form_.append(quick_, n_);
        n_ = 0;
    }

  private:
    const Rules& rules_;
    std::string& form_;
    char quick_[64];
    std::size_t n_ = 0;
};

}  // namespace

// Builds the form of the word at the read position while moving the read position past it, one
// token at a time; when the current token is no word letter the form is left empty and nothing
// moves.
void ConcordanceGenerator::collectWordAdvancing(std::string& form) {
    const RunState& r = *run_;
    form.clear();
    const TokenRecord* t = &window_->current();
    if (!isWordLetter(t->type)) return;
    FormGatherer<RunState> gather(r, form);
    while (true) {
        gather.add(*t);
        const int32_t previous = t->type;
        // The next token is taken from the window only after advancing, while previous keeps the
        // type of the letter just added for the continuation test.
        advance();
        t = &window_->current();
        // The word ends at the first token that continuesWord rejects after the previous one; that
        // token stays current for the caller.
        if (!continuesWord(previous, t->type)) break;
    }
    gather.finish();
}

// Moves the read position count tokens on and adds count to run_->advanced, which the line entries
// use as a position that never wraps.
void ConcordanceGenerator::advanceBy(int count) {
    ConcordanceReader& reader = *run_->reader;
    run_->advanced += count;
    while (count > 0) {
        // Plain characters change no reference, so the stop request can
        // only come with the others.
        const int n = window_->advancePlain(reader, count);
        // A positive result is taken as a number of tokens passed; zero sends one token through
        // the full advance, after which the stop request is checked.
        if (n > 0) {
            count -= n;
            continue;
        }
        window_->advance(reader);
        --count;
        if (references_.stopRequested()) stop_.store(true);
    }
}

// Returns the slot just past the word at slot when that word cannot be any key, or -1 when it must
// be read and tested: because it might match, because a letter has no one-byte form, or because
// the word runs to the head and may go on in tokens not yet in the window.
[[gnu::always_inline]] inline int ConcordanceGenerator::keyFreeWordEnd(int slot, int head) const {
    const RunState& r = *run_;
    const TokenWindow& w = *window_;
    const uint8_t firstClass = w.classAt(slot);
    const auto firstValue = static_cast<uint32_t>(w.valueAt(slot));
    const char first = !(firstClass & kSlotUncompared) && firstValue < r.spelledAs.size()
                           ? r.spelledAs[firstValue]
                           : '\0';
    // Slots marked kSlotUncompared count as having no one-byte form. When the first byte is not
    // flagged in keyFirstByte, the word is passed over whatever its length.
    if (first != '\0' && !r.keyFirstByte[static_cast<unsigned char>(first)]) {
        // The usual case: only the word's end is wanted.
        const int end = w.wordEnd(slot);
        return end == head ? -1 : end;
    }
    const int end = w.wordEnd(slot);
    if (end == head) return -1;
    // Its length, when every letter is spelled as one byte.
    int length = 0;
    for (int at = slot; at != end; at = TokenWindow::next(at)) {
        const auto value = static_cast<uint32_t>(w.valueAt(at));
        if ((w.classAt(at) & kSlotUncompared) || value >= r.spelledAs.size() ||
            r.spelledAs[value] == '\0') {
            return -1;
        }
        ++length;
    }
    // A word whose letter count has its bit set in keyLengths must be tested; counts of 63 or more
    // share bit 63. With bits 3 and 5 set, a 4-letter word finds bit 4 clear and is passed over,
    // while a 5-letter word returns -1.
    return r.keyLengths >> std::min(length, 63) & 1 ? -1 : end;
}

// Builds the form of the word at the read position without moving it and returns the word's token
// count for advanceBy; 0 when the read position is no word letter, -1 when the word reaches the
// head, in which case the form is unfinished and the caller rebuilds it with collectWordAdvancing.
int ConcordanceGenerator::wordAhead(std::string& form) const {
    const RunState& r = *run_;
    const TokenWindow& w = *window_;
    form.clear();
    const int head = w.head();
    int slot = w.readPosition();
    const TokenRecord* t = &w.at(slot);
    if (!isWordLetter(t->type)) return 0;
    FormGatherer<RunState> gather(r, form);
    int count = 0;
    while (true) {
        gather.add(*t);
        const int32_t previous = t->type;
        slot = TokenWindow::next(slot);
        ++count;
        // A word touching the head may go on in tokens still unread, so its length cannot be known
        // here.
        if (slot == head) return -1;
        t = &w.at(slot);
        if (!continuesWord(previous, t->type)) break;
    }
    gather.finish();
    return count;
}

// Reads the word starting at from, stopping before limit, into form through appendLetter alone,
// and returns the slot just past it; from itself is returned with an empty form when it holds no
// word letter.
int ConcordanceGenerator::wordAt(int from, int limit, std::string& form) const {
    form.clear();
    int slot = from;
    int32_t previous = -1;
    while (slot != limit) {
        const TokenRecord& t = window_->at(slot);
        if (previous >= 0 ? !continuesWord(previous, t.type) : !isWordLetter(t.type)) break;
        run_->appendLetter(form, t);
        previous = t.type;
        slot = TokenWindow::next(slot);
    }
    return slot;
}

// Walks the text word by word, tests each word against the keys by the run's choice, and writes an
// entry for each hit; it returns at the end of all files, on a stop, or once the read position is
// past lastHitLine.
void ConcordanceGenerator::scanKeys() {
    RunState& r = *run_;
    // One slot reused for every hit under KeyChoice::Keys, so bold can point at the single matched
    // key without an allocation per word.
    std::vector<KeyWord> matched(1);
    const TokenWindow& w = *window_;
    while (!stopped()) {
        // Tokens up to the next letter, and words that cannot be keys, are
        // passed over among the tokens already in the window; the read
        // position then moves past them at once, and the scan yields once
        // for each word passed over as if it had been read and tested.
        bool stop = false;
        while (true) {
            const int head = w.head();
            int slot = w.readPosition();
            int count = 0;
            int words = 0;
            bool reachedHead = false;
            while (true) {
                // firstWith finds the next slot flagged as a letter or as the end of everything,
                // or the head when none is in the window; count gathers every slot passed.
                const int letter = w.firstWith(slot, kSlotLetter | kSlotEndOfAll);
                count += TokenWindow::distance(slot, letter);
                slot = letter;
                if (slot == head) {
                    reachedHead = true;
                    break;
                }
                // Words are only skipped when keyRejects is set; otherwise, and at the end of all
                // files, the slot is left for the full test below.
                if ((w.classAt(slot) & kSlotEndOfAll) || !r.keyRejects) break;
                const int end = keyFreeWordEnd(slot, head);
                if (end < 0) break;
                count += TokenWindow::distance(slot, end);
                slot = end;
                ++words;
            }
            // All tokens passed over are consumed in one call. When the head was reached, another
            // round starts from the new read position and head; otherwise the read position now
            // stands on a word to test or on the end.
            advanceBy(count);
            // Each skipped word gets its own yield, so the host sees the same rhythm as when every
            // word is tested; a stop seen here ends the scan.
            for (int k = 0; k < words && !stop; ++k) {
                host_.yield();
                stop = stopped();
            }
            if (stop || !reachedHead) break;
        }
        if (stop || w.current().type == kTokenEndOfAllFiles) break;
        const int start = w.readPosition();
        // The first half of a run read in halves ends where the second begins.
        if (w.at(start).line > r.lastHitLine) break;
        // The fast path reads the word in place and advances once; when it reaches the head it
        // returns -1 and the word is read again while advancing.
        const int length = wordAhead(r.word);
        if (length >= 0) {
            advanceBy(length);
        } else {
            collectWordAdvancing(r.word);
        }
        const int after = w.readPosition();

        bool hit = false;
        int32_t group = -1;
        std::span<const KeyWord> bold = r.keys.keys;
        // Keys gives each key its own group, the key's number, and bolds only that key; AnyKey
        // leaves the group at -1 and bolds every key.
        if (r.choice == KeyChoice::Keys || r.choice == KeyChoice::AnyKey) {
            const KeyMatch m = matchKeys(r.keys, r.word);
            if (m.matched) {
                hit = true;
                if (r.choice == KeyChoice::Keys) {
                    group = m.number;
                    matched[0] = KeyWord{r.keyByNumber[m.number], m.number};
                    bold = matched;
                }
            }
        } else if (r.choice == KeyChoice::Phrase) {
            // The following words are read from the window, never past its head.
            int slot = after;
            // Each call skips non-letters to the next word and reads it into w; it reports no word
            // at the end of all files or at the head, so a phrase is matched only within tokens
            // already in the window.
            auto nextWord = [&](std::string& w) {
                const int head = window_->head();
                while (slot != head && !isWordLetter(window_->at(slot).type)) {
                    if (window_->at(slot).type == kTokenEndOfAllFiles) return false;
                    slot = TokenWindow::next(slot);
                }
                if (slot == head) return false;
                slot = wordAt(slot, head, w);
                return true;
            };
            hit = matchPhrase(r.keys, r.word, nextWord, r.scratch);
        }
        // Only lines after firstHitLine get entries; words on earlier lines are still read and
        // tested so the scan moves on.
        if (hit && w.at(start).line > r.firstHitLine) writeEntry(start, group, bold);
        // One yield per word read, hit or not.
        host_.yield();
    }
}

// Gathers the words of each line, tests them together (as a series or as all keys present), and
// writes at most one entry per line or line piece, anchored at the word the match names.
void ConcordanceGenerator::scanLines() {
    RunState& r = *run_;
    while (!stopped()) {
        std::size_t count = 0;
        r.lineStarts.clear();
        bool cut = false;
        while (true) {
            int32_t type = window_->current().type;
            // Non-letters are passed, but end of line and end of all files stop the walk since
            // they close the line.
            while (!isWordLetter(type) && type != kTokenEndOfLine && type != kTokenEndOfAllFiles) {
                advance();
                type = window_->current().type;
            }
            if (!isWordLetter(type)) break;
            // A line whose words stretch more than kMaxLineReach slots from its first word is cut
            // here and tested in pieces; the word at the cut stays current to start the next
            // piece.
            if (!r.lineStarts.empty() &&
                TokenWindow::distance(r.lineStarts.front(), window_->readPosition()) >
                    kMaxLineReach) {
                cut = true;
                break;
            }
            r.lineStarts.push_back(window_->readPosition());
            // lineWords only grows, so its strings are reused from line to line; count, not its
            // size, says how many belong to this line.
            if (r.lineWords.size() <= count) r.lineWords.emplace_back();
            collectWordAdvancing(r.lineWords[count]);
            ++count;
        }
        const std::span<const std::string> words(r.lineWords.data(), count);
        const LineMatch m = r.choice == KeyChoice::Series ? matchSeries(r.keys, words)
                                                          : matchAllKeys(r.keys, words);
        // The anchor names a word of this line by its index; out of range, nothing is written.
        if (m.matched && m.anchor >= 0 && static_cast<std::size_t>(m.anchor) < count) {
            writeEntry(r.lineStarts[static_cast<std::size_t>(m.anchor)], -1, r.keys.keys);
        }
        if (window_->current().type == kTokenEndOfAllFiles) break;
        // After a whole line the end-of-line token is stepped over; after a cut the current token
        // already begins the next piece and must not be skipped.
        if (!cut) advance();
        host_.yield();
    }
}

// ---- Entries ----

void ConcordanceGenerator::writeEntry(int anchor, int32_t group, std::span<const KeyWord> bold) {
    // Index mode wins over the concordance kind.
    if (run_->indexMode) {
        writeIndexEntry(anchor, group);
    } else if (run_->kind == ConcordanceKind::Line) {
        writeLineEntry(anchor, group, bold);
    } else {
        writeKwicEntry(anchor, group, bold);
    }
}

// Writes the pending text to the work file and clears it; a short write marks the work failed,
// asks to stop and still clears the text. Once failed, later calls write nothing, keep pending as
// it is and return false.
bool ConcordanceGenerator::flushWork() {
    RunState& r = *run_;
    if (r.pending.empty() || r.workFailed) return !r.workFailed;
    if (std::fwrite(r.pending.data(), 1, r.pending.size(), r.work.get()) != r.pending.size()) {
        r.workFailed = true;
        stop_.store(true);
    }
    r.pending.clear();
    return !r.workFailed;
}

// The entry's text is the pending bytes from begin to the end; workOffset counts every byte the
// work file holds or will hold once pending is flushed, so entry.offset is where that text will
// lie. The entry then joins entries_, and pending text or entries are spilled once over their
// limits.
void ConcordanceGenerator::recordEntry(ConcordanceEntry entry, std::size_t begin) {
    RunState& r = *run_;
    const std::size_t length = r.pending.size() - begin;
    entry.offset = r.workOffset;
    entry.length = static_cast<int32_t>(length);
    r.workOffset += static_cast<int64_t>(length);
    if (!r.indexMode) {
        // The counter of the last group is kept, so a run of hits in one group looks the group up
        // only once.
        if (r.lastGroupCount == nullptr || entry.group != r.lastGroup) {
            r.lastGroup = entry.group;
            r.lastGroupCount = &r.groupEntries[entry.group];
        }
        ++*r.lastGroupCount;
        if (entry.file < 0 || entry.file > 999 || entry.line < 0 || r.lastFile > entry.file ||
            (r.lastFile == entry.file && r.lastLine > entry.line)) {
            r.foundInOrder = false;
        }
        r.lastFile = entry.file;
        r.lastLine = entry.line;
    }
    entries_.push_back(entry);
    if (r.pending.size() >= kWorkChunk) flushWork();
    if (r.indexMode) {
        if (entries_.size() >= r.spillEntries) spillIndexRun();
    } else if (!r.entrySpillOff && entries_.size() >= r.entrySpill) {
        spillEntryRun();
    }
}

// Sorts the entries in memory and writes them to the work file as one run. Pending text is flushed
// first so the file position matches workOffset, which becomes the run's offset; after a failed
// write the entries stay in memory.
void ConcordanceGenerator::spillEntryRun() {
    RunState& r = *run_;
    if (!flushWork()) return;
    sortEntries();
    // Letter keys go with the entries only for a keyword-in-context run sorted by context whose
    // keys are in step with the entries, one per entry.
    const bool keyed = r.kind == ConcordanceKind::Kwic &&
                       r.settings.sortOrder != KwicSortOrder::AsItOccurs &&
                       r.letterKeys.size() == entries_.size();
    constexpr std::size_t kChunk = 4096;
    std::vector<SpilledEntry> chunk;
    chunk.reserve(std::min(kChunk, entries_.size()));
    auto write = [&]() {
        const std::size_t bytes = chunk.size() * sizeof(SpilledEntry);
        if (std::fwrite(chunk.data(), 1, bytes, r.work.get()) != bytes) {
            r.workFailed = true;
            stop_.store(true);
            return false;
        }
        chunk.clear();
        return true;
    };
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        SpilledEntry& e = chunk.emplace_back();
        e.entry = entries_[i];
        if (keyed) e.letters = r.letterKeys[i];
        // Entries are copied out 4096 at a time, so the buffer never holds more than one chunk.
        if (chunk.size() == kChunk && !write()) return;
    }
    if (!chunk.empty() && !write()) return;
    // The run is found again by its starting offset and entry count; workOffset then moves past
    // its bytes.
    r.entryRuns.emplace_back(r.workOffset, entries_.size());
    r.workOffset += static_cast<int64_t>(entries_.size() * sizeof(SpilledEntry));
    entries_.clear();
    r.letterKeys.clear();
    // Later occurrences in a line already spilled are entries of their own;
    // the output drops them as repeats of the line before.
    r.lastLines.clear();
}

// Reads every spilled run back so all entries are in memory in the order they were found, and
// stops any further spilling. The work file is flushed so the separate read handle sees every
// byte; a failed flush, open, seek or read marks the work failed and returns false.
bool ConcordanceGenerator::unspillEntryRuns() {
    RunState& r = *run_;
    r.entrySpillOff = true;
    if (r.entryRuns.empty()) return true;
    if (!flushWork() || std::fflush(r.work.get()) != 0) {
        r.workFailed = true;
        stop_.store(true);
        return false;
    }
    FilePtr in(std::fopen(r.workPath.c_str(), "rb"));
    std::vector<SpilledEntry> all;
    for (const auto& [offset, count] : r.entryRuns) {
        const std::size_t at = all.size();
        all.resize(at + count);
        if (!in || std::fseek(in.get(), static_cast<long>(offset), SEEK_SET) != 0 ||
            std::fread(all.data() + at, sizeof(SpilledEntry), count, in.get()) != count) {
            r.workFailed = true;
            stop_.store(true);
            return false;
        }
    }
    r.entryRuns.clear();
    // Offsets grow in the order the entries were found.
    std::sort(all.begin(), all.end(), [](const SpilledEntry& a, const SpilledEntry& b) {
        return a.entry.offset < b.entry.offset;
    });
    std::vector<ConcordanceEntry> entries;
    std::vector<PackedLetters> keys;
    entries.reserve(all.size() + entries_.size());
    keys.reserve(all.size() + entries_.size());
    for (const SpilledEntry& e : all) {
        entries.push_back(e.entry);
        keys.push_back(e.letters);
    }
    // Entries still in memory were found after every spilled one, so appending them keeps the
    // found order; their keys are appended the same way so index i pairs each entry with its key.
    entries.insert(entries.end(), entries_.begin(), entries_.end());
    keys.insert(keys.end(), r.letterKeys.begin(), r.letterKeys.end());
    entries_.swap(entries);
    r.letterKeys.swap(keys);
    return true;
}

// Index runs are written as raw entries, without text or letter keys, after the pending text is
// flushed, and recorded in spilled by offset and count; a failed write leaves the entries in
// memory.
void ConcordanceGenerator::spillIndexRun() {
    RunState& r = *run_;
    if (!flushWork()) return;
    r.pending.clear();
    // By group, keeping the order in which they were found.
    std::stable_sort(
        entries_.begin(), entries_.end(),
        [](const ConcordanceEntry& a, const ConcordanceEntry& b) { return a.group < b.group; });
    const std::size_t bytes = entries_.size() * sizeof(ConcordanceEntry);
    if (std::fwrite(entries_.data(), 1, bytes, r.work.get()) != bytes) {
        r.workFailed = true;
        stop_.store(true);
        return;
    }
    r.spilled.emplace_back(r.workOffset, entries_.size());
    r.workOffset += static_cast<int64_t>(bytes);
    entries_.clear();
}

// Fills numbers with up to kSortLetters letter numbers met walking from from toward to, forward or
// backward, skipping non-letters and class-0 tokens, and returns how many. A symbol k becomes k -
// 1 and a symbol of 0 or less becomes 0, so symbols 1 and 2 give 0 and 1.
int ConcordanceGenerator::letterNumbers(int from, int to, bool backward, uint32_t* numbers) const {
    int count = 0;
    int slot = from;
    while (slot != to && count < kSortLetters) {
        const TokenRecord& t = window_->at(slot);
        if (isWordLetter(t.type) && t.type != kTokenClass0) {
            const int k = run_->form.symbolOf(t.value);
            numbers[count++] = static_cast<uint32_t>(k > 0 ? k - 1 : 0);
        }
        slot = backward ? TokenWindow::prev(slot) : TokenWindow::next(slot);
    }
    return count;
}

// Writes one keyword-in-context entry: the context is bounded right and left of the anchor, sort
// letters are taken when the run sorts by context, and the citation and text go to pending before
// recordEntry files the entry.
void ConcordanceGenerator::writeKwicEntry(int anchor, int32_t group,
                                          std::span<const KeyWord> bold) {
    RunState& r = *run_;
    const TokenWindow& w = *window_;
    const TokenRecord& a = w.at(anchor);
    // The run's longest citation length is kept up to date.
    if (citationOf(a).size() > *r.longest) *r.longest = citationOf(a).size();

    // Right end: R slots with text, empty slots not counted. The bytes of
    // the slots each side are summed on the way (for the plain context).
    int e = anchor;
    int64_t rightBytes = 0;
    // e ends one past the R-th slot with text, or where the window cannot go forward; with R = 3
    // and slots "a", "", "b", " ", "c", e stops on "c" and the empty slot adds nothing to
    // rightBytes.
    for (int counted = 0; counted < r.right && w.canStepForward(e); e = TokenWindow::next(e)) {
        const std::size_t size = w.at(e).text.size();
        if (size != 0) ++counted;
        rightBytes += static_cast<int64_t>(size);
    }
    // With whole set, a word cut by the right end is finished: letter slots are added until a
    // non-letter.
    if (r.settings.whole) {
        while (w.canStepForward(e) && (w.classAt(e) & kSlotLetter)) {
            rightBytes += static_cast<int64_t>(w.at(e).text.size());
            e = TokenWindow::next(e);
        }
    }

    // Left start: L slots with text before the anchor.
    int s = TokenWindow::prev(anchor);
    int64_t leftBytes = 0;  // of the slots after s
    bool bounded = false;
    for (int counted = 0; counted < r.left;) {
        // When the window cannot step back, s is the earliest slot left and is kept in the
        // context, so its bytes are added below.
        if (!w.canStepBackward(s)) {
            bounded = true;
            break;
        }
        const std::size_t size = w.at(s).text.size();
        if (size != 0) ++counted;
        leftBytes += static_cast<int64_t>(size);
        s = TokenWindow::prev(s);
    }
    // A left width of 0 starts the context at the anchor, with no left text.
    if (r.left == 0) {
        s = anchor;
    } else if (bounded) {
        leftBytes += static_cast<int64_t>(w.at(s).text.size());
    } else {
        // Steps forward leave out the slots they pass, but for the first
        // (s itself is not counted yet).
        const int outside = s;
        auto stepIn = [&]() {
            if (s != outside) leftBytes -= static_cast<int64_t>(w.at(s).text.size());
            s = TokenWindow::next(s);
        };
        // With whole set, a word cut at the left end is dropped with the separator after it. With
        // L = 2 and slots x, " ", y before the anchor, the walk stops with s on x; plain stepping
        // starts at " ", while whole steps past x and then " ", starting at y with only y's bytes
        // left.
        if (r.settings.whole) {
            while (s != anchor && (w.classAt(s) & kSlotLetter)) stepIn();
        }
        if (s != anchor) stepIn();
    }

    // The letter numbers are needed only for the context the entries sort
    // by: forward from the anchor, or backward from the slot before it (the
    // left start itself is not taken).
    const KwicSortOrder order = r.settings.sortOrder;
    uint32_t numbers[kSortLetters];
    int count = 0;
    if (order != KwicSortOrder::AsItOccurs) {
        if (order == KwicSortOrder::RightContext) {
            count = letterNumbers(anchor, e, false, numbers);
        } else if (s != anchor) {
            count = letterNumbers(TokenWindow::prev(anchor), s, true, numbers);
        }
        PackedLetters packed;
        // Once a key cannot be packed, every entry switches to full sort strings: spilled runs are
        // read back first, since their keys are packed, then each packed key in memory becomes a
        // string with its entry's group.
        if (!r.letterStringsUsed && !packLetters(numbers, count, packed)) {
            // From here on the sort strings themselves are kept, for all
            // entries in memory.
            unspillEntryRuns();
            r.letterStringsUsed = true;
            r.letterStrings.reserve(entries_.size() + 1);
            uint32_t earlier[kSortLetters];
            for (std::size_t i = 0; i < entries_.size(); ++i) {
                const int n = unpackLetters(r.letterKeys[i], earlier);
                r.letterStrings.push_back(letterSortString(entries_[i].group, earlier, n));
            }
            r.letterKeys.clear();
        }
        if (r.letterStringsUsed) {
            r.letterStrings.push_back(letterSortString(group, numbers, count));
        } else {
            r.letterKeys.push_back(packed);
        }
    }

    // Citation, the left text right-aligned by "&nbsp;", the right text.
    const std::size_t begin = r.pending.size();
    std::string& text = r.pending;
    text += citationOf(a);
    text += '\n';
    // An export record gets the three context positions and the sort letters instead of HTML.
    if (r.exporting) {
        appendExportRecord(text, s, anchor, e, group, numbers, count);
    } else if (plainContext()) {
        // Its length is known before it is written, so no copy is made.
        for (int64_t n = leftBytes; n <= r.left + 4; ++n) text += "&nbsp;";
        appendPlainContext(text, s, anchor, leftBytes);
        appendPlainContext(text, anchor, e, rightBytes);
    } else {
        r.leftHtml.clear();
        const int64_t leftLength = appendContext(r.leftHtml, s, anchor, bold);
        // Both paths add r.left + 5 minus the left length "&nbsp;" marks, none once the left text
        // is over r.left + 4 bytes: r.left 10 with 12 bytes gives three. The HTML left text is
        // built apart because its shown length is known only after it is written.
        for (int64_t n = leftLength; n <= r.left + 4; ++n) text += "&nbsp;";
        text += r.leftHtml;
        appendContext(text, anchor, e, bold);
    }
    text += '\n';

    ConcordanceEntry entry;
    entry.group = group;
    entry.line = a.line;
    entry.file = a.file;
    recordEntry(entry, begin);
}

// Writes one line entry, the anchor's line within the window, unless foldRepeats finds it repeats
// the group's last entry, which then only counts one more repeat.
void ConcordanceGenerator::writeLineEntry(int anchor, int32_t group,
                                          std::span<const KeyWord> bold) {
    RunState& r = *run_;
    const TokenRecord& a = window_->at(anchor);
    if (citationOf(a).size() > *r.longest) *r.longest = citationOf(a).size();
    if (r.foldRepeats) {
        // A further key inside the group's last line, which was whole: the
        // walks from this anchor would find the same ends as long as the
        // slot before the line's start has not been overwritten.
        auto it = r.lastLines.find(group);
        if (it != r.lastLines.end()) {
            const RunState::LastLine& last = it->second;
            const int read = window_->readPosition();
            // advanced counts every token the read position has passed, so subtracting the
            // distance back to the anchor gives a position that does not wrap: with advanced 1000
            // and the anchor 3 slots behind, at is 997.
            const int64_t at = r.advanced - TokenWindow::distance(anchor, read);
            const int64_t head = r.advanced + TokenWindow::distance(read, window_->head());
            // The quick repeat needs an uncut last line that holds this anchor, a window not yet
            // wrapped over that line, the same citation and an entry still in memory;
            // spillEntryRun clears lastLines since entry indices refer to entries_.
            if (!last.cutAtStart && !last.cutAtEnd && at >= last.start && at < last.end &&
                head - last.start < TokenWindow::kWindowSlots - 2 &&
                last.citation == citationOf(a) && last.entry < entries_.size()) {
                ++entries_[last.entry].repeats;
                return;
            }
        }
    }
    const LineBounds b = lineBounds(*window_, anchor);

    RunState::LastLine* last = nullptr;
    if (r.foldRepeats) {
        // The line's slots as positions that do not wrap: the start lies
        // behind the read position, the end at most a window further on.
        const int64_t start = r.advanced - TokenWindow::distance(b.start, window_->readPosition());
        const int64_t end = start + TokenWindow::distance(b.start, b.end);
        // try_emplace gives a fresh record the first time a group is seen; an existing one is
        // compared before being overwritten with this line.
        auto [it, fresh] = r.lastLines.try_emplace(group);
        last = &it->second;
        // The same slots with the same bold keys render the same text, so
        // with the same citation this entry repeats the group's last one.
        if (!fresh && last->start == start && last->end == end &&
            last->cutAtStart == b.cutAtStart && last->cutAtEnd == b.cutAtEnd &&
            last->citation == citationOf(a) && last->entry < entries_.size()) {
            ++entries_[last->entry].repeats;
            return;
        }
        last->start = start;
        last->end = end;
        last->cutAtStart = b.cutAtStart;
        last->cutAtEnd = b.cutAtEnd;
        last->citation = citationOf(a);
        // The index the entry will take once recordEntry appends it.
        last->entry = entries_.size();
    }

    const std::size_t begin = r.pending.size();
    std::string& text = r.pending;
    text += citationOf(a);
    text += '\n';
    if (r.exporting) {
        appendExportRecord(text, b.start, anchor, b.end, group, nullptr, 0);
    } else {
        // Cut marks show where lineBounds stopped short of the line's real ends.
        if (b.cutAtStart) text += kLineCutMark;
        appendContext(text, b.start, anchor, bold);
        appendContext(text, anchor, b.end, bold);
        if (b.cutAtEnd) text += kLineCutMark;
    }
    text += '\n';
    ConcordanceEntry entry;
    entry.group = group;
    entry.line = a.line;
    entry.file = a.file;
    recordEntry(entry, begin);
}

// Writes one index entry: the citation, an export record with all three positions at the anchor
// when exporting, and a closing line break.
void ConcordanceGenerator::writeIndexEntry(int anchor, int32_t group) {
    RunState& r = *run_;
    const TokenRecord& a = window_->at(anchor);
    const std::size_t begin = r.pending.size();
    r.pending += citationOf(a);
    r.pending += '\n';
    // An index shows no context: its rows hold the key and its place.
    if (r.exporting) appendExportRecord(r.pending, anchor, anchor, anchor, group, nullptr, 0);
    r.pending += '\n';
    ConcordanceEntry entry;
    entry.group = group;
    entry.line = a.line;
    entry.file = a.file;
    recordEntry(entry, begin);
}

// ---- Context ----

bool ConcordanceGenerator::plainContext() const {
    // Plain context skips word-by-word work: no bold, no kdot, and escapes.fixed(), which
    // appendPlainContext relies on to size its output ahead.
    const RunState& r = *run_;
    return !r.settings.bold && !r.settings.kdot && r.escapes.fixed();
}

// Sums the text bytes of the slots from from up to, not including, to.
int64_t ConcordanceGenerator::slotTextLength(int from, int to) const {
    int64_t length = 0;
    for (int slot = from; slot != to; slot = TokenWindow::next(slot)) {
        length += static_cast<int64_t>(window_->at(slot).text.size());
    }
    return length;
}

void ConcordanceGenerator::appendPlainContext(std::string& html, int from, int to,
                                              int64_t length) const {
    // Room for the longest escapes first, then the text escaped in one pass.
    const std::size_t old = html.size();
    // Each byte may become an escape of up to kFixedEscape bytes, so length bytes need at most
    // length times kFixedEscape; the string is then shrunk to what was written. length must cover
    // every slot's text, as slotTextLength gives.
    html.resize(old + static_cast<std::size_t>(length) * HtmlEscapes::kFixedEscape);
    char* out = html.data() + old;
    for (int slot = from; slot != to; slot = TokenWindow::next(slot)) {
        const std::string& text = window_->at(slot).text;
        // Single-byte slots take the character overload.
        if (text.size() == 1) {
            out = run_->escapes.write(out, text[0]);
        } else {
            out = run_->escapes.write(out, text);
        }
    }
    html.resize(static_cast<std::size_t>(out - html.data()));
}

// Wraps appendContext in a fresh ContextText holding the HTML and its unescaped length.
ContextText ConcordanceGenerator::buildContext(int from, int to,
                                               std::span<const KeyWord> bold) const {
    ContextText out;
    out.length = appendContext(out.html, from, to, bold);
    return out;
}

// Appends the slots from from to to as escaped HTML, bolding key parts of words when asked, and
// returns the length of the text shown before escaping, which callers use to pad the left context.
int64_t ConcordanceGenerator::appendContext(std::string& html, int from, int to,
                                            std::span<const KeyWord> bold) const {
    const RunState& r = *run_;
    int64_t length = 0;
    if (plainContext()) {
        length = slotTextLength(from, to);
        appendPlainContext(html, from, to, length);
        return length;
    }
    // When escapes.fixed() fails but neither bold nor kdot is set, each slot is escaped through
    // append and counted by its raw size.
    if (!r.settings.bold && !r.settings.kdot) {
        for (int slot = from; slot != to; slot = TokenWindow::next(slot)) {
            const std::string& text = window_->at(slot).text;
            r.escapes.append(html, text);
            length += static_cast<int64_t>(text.size());
        }
        return length;
    }
    const Modifier modifier = r.keys.modifier;
    std::string& form = r.contextForm;
    std::string& display = r.contextDisplay;
    // Per letter token of a word: where it starts in the comparison form and
    // in the display text.
    auto& starts = r.contextStarts;
    int slot = from;
    while (slot != to) {
        const TokenRecord& t = window_->at(slot);
        if (!isWordLetter(t.type)) {
            r.escapes.append(html, t.text);
            length += static_cast<int64_t>(t.text.size());
            slot = TokenWindow::next(slot);
            continue;
        }
        // Each word is read whole: form gets its comparison form for key tests, display its text
        // as written, and starts the pair of offsets where each letter token begins in both.
        form.clear();
        display.clear();
        starts.clear();
        int32_t previous = -1;
        while (slot != to) {
            const TokenRecord& u = window_->at(slot);
            if (previous >= 0 ? !continuesWord(previous, u.type) : !isWordLetter(u.type)) break;
            starts.emplace_back(form.size(), display.size());
            r.appendLetter(form, u);
            display += u.text;
            previous = u.type;
            slot = TokenWindow::next(slot);
        }
        // A position of the comparison form as a position of the display text.
        auto toDisplay = [&](std::size_t p) {
            for (std::size_t i = 0; i < starts.size(); ++i) {
                const std::size_t cEnd = i + 1 < starts.size() ? starts[i + 1].first : form.size();
                const std::size_t dEnd =
                    i + 1 < starts.size() ? starts[i + 1].second : display.size();
                if (p < cEnd || (p == cEnd && i + 1 == starts.size())) {
                    if (p >= cEnd) return dEnd;
                    return std::min(starts[i].second + (p - starts[i].first), dEnd);
                }
            }
            return display.size();
        };
        // whichKey gives the index in bold of the key the word matches under the modifier, or a
        // negative number; an unmatched word is escaped as it is.
        const int which = whichKey(form, bold, modifier);
        if (which < 0) {
            r.escapes.append(html, display);
            length += static_cast<int64_t>(display.size());
            continue;
        }
        const std::string_view open = r.settings.bold ? "<B>" : "";
        const std::string_view close = r.settings.bold ? "</B>" : "";
        // k is the key's length capped at the form's, so the suffix start computed from it never
        // falls before the form's start.
        const std::size_t k =
            std::min(bold[static_cast<std::size_t>(which)].text.size(), form.size());
        // Escapes the display text in three parts with the middle wrapped in the tags; the length
        // counts the whole display once, tags excluded.
        auto bolded = [&](std::size_t b, std::size_t e) {
            r.escapes.append(html, std::string_view(display).substr(0, b));
            html += open;
            r.escapes.append(html, std::string_view(display).substr(b, e - b));
            html += close;
            r.escapes.append(html, std::string_view(display).substr(e));
            length += static_cast<int64_t>(display.size());
        };
        switch (modifier) {
            // Prefix bolds from the start to where the first k form bytes end; suffix bolds from
            // where the last k begin to the end.
            case Modifier::Prefix:
                bolded(0, toDisplay(k));
                break;
            case Modifier::Suffix:
                bolded(toDisplay(form.size() - k), display.size());
                break;
            case Modifier::Word: {
                std::string_view shown = display;
                // With kdot, a word of more than two bytes is shown as its first byte and a dot,
                // "house" as "h.", and only those two bytes count to the length; the tags are
                // empty when bold is off.
                if (r.settings.kdot && shown.size() > 2) {
                    display.resize(1);
                    display += '.';
                    shown = display;
                }
                html += open;
                r.escapes.append(html, shown);
                html += close;
                length += static_cast<int64_t>(shown.size());
                break;
            }
            // Anywhere bolds the first place the key occurs in the form; an empty key, or one not
            // found, leaves the word plain.
            case Modifier::Anywhere: {
                const std::string& key = bold[static_cast<std::size_t>(which)].text;
                const std::size_t p = key.empty() ? std::string::npos : form.find(key);
                if (p == std::string::npos) {
                    r.escapes.append(html, display);
                    length += static_cast<int64_t>(display.size());
                } else {
                    bolded(toDisplay(p), toDisplay(p + key.size()));
                }
                break;
            }
        }
    }
    return length;
}

}  // namespace vrb
