/*
 * Carries out one concordance request and writes its results, either as an HTML document or as
 * exported rows. ConcordanceRunner::run refuses a second run while one is going and turns a memory
 * shortage into a status. runConcordance checks and applies the filter, loads the scanner, fills
 * the generator's settings and inputs, possibly with a validated text index, and runs the
 * generator once per key set. The document is opened only when there are keys to run; with a text
 * copy asked for, CopyingBuffer hands the written bytes in pieces to TextCopy, whose own thread
 * converts the HTML to text while the run keeps writing.
 */
#include "run/concordance_run.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <fstream>
#include <mutex>
#include <new>
#include <streambuf>
#include <thread>
#include <vector>

#include "alphabet/code_pages.h"
#include "index/index_planner.h"
#include "keys/keys.h"
#include "output/conversions.h"
#include "wordlist/word_key_reader.h"
#include "wordlist/word_table.h"

namespace vrb {

namespace {

class RunningGuard {
  public:
    // The flag is set for the guard's lifetime and cleared by its destructor, even when the run
    // leaves by an exception.
    explicit RunningGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~RunningGuard() { flag_ = false; }

  private:
    bool& flag_;
};

// The text of the results document, made on a thread of its own from the
// pieces the run hands over as it writes the document.
class TextCopy {
  public:
    // The thread starts inside the constructor, so every member it uses must be declared, and so
    // initialized, before thread_; that is why thread_ is the last member.
    explicit TextCopy(int fd) : stream_(fd), thread_([this] { convert(); }) {}
    // Destroying an unfinished copy still drains the queue and joins the thread; a second finish
    // only returns ok_ again.
    ~TextCopy() { finish(); }
    TextCopy(const TextCopy&) = delete;
    TextCopy& operator=(const TextCopy&) = delete;

    // An empty buffer for the next piece: one the thread is done with when
    // there is one, so that the pieces cycle through memory already touched.
    std::vector<char> buffer() {
        std::lock_guard<std::mutex> lock(mutex_);
        // Without a spare an empty vector comes back, and CopyingBuffer reserves the capacity
        // itself.
        if (spare_.empty()) return {};
        std::vector<char> b = std::move(spare_.back());
        spare_.pop_back();
        return b;
    }
    // Waits while the thread has kMaxQueued pieces to do, so that a writer
    // faster than the conversion holds no more memory than that.
    void add(std::vector<char> piece) {
        std::unique_lock<std::mutex> lock(mutex_);
        // Blocks while four pieces are queued; convert notifies taken_ as it removes each one.
        taken_.wait(lock, [this] { return queue_.size() < kMaxQueued; });
        queue_.push_back(std::move(piece));
        ready_.notify_one();
    }
    // The document is complete: true when all of its text was written.
    bool finish() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // done_ is set under the lock so that the thread cannot miss it between testing its
            // predicate and waiting.
            done_ = true;
            ready_.notify_one();
        }
        if (thread_.joinable()) thread_.join();
        // ok_ is read only after the join, when the thread no longer writes it.
        return ok_;
    }

  private:
    void convert() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (true) {
            // The loop ends only when the document is done and the queue is empty, so every piece
            // added before finish is processed.
            ready_.wait(lock, [this] { return !queue_.empty() || done_; });
            if (queue_.empty()) break;
            std::vector<char> piece = std::move(queue_.front());
            queue_.pop_front();
            taken_.notify_one();
            // The lock is released during conversion so that add and buffer can proceed meanwhile.
            lock.unlock();
            // After a failure pieces are still taken off the queue, only not converted, so a
            // waiting add is never left blocked.
            if (ok_) ok_ = stream_.add(std::string_view(piece.data(), piece.size()));
            piece.clear();
            lock.lock();
            // The emptied piece keeps its capacity and goes back for buffer() to reuse.
            spare_.push_back(std::move(piece));
        }
        lock.unlock();
        if (ok_) ok_ = stream_.finish();
    }

    static constexpr std::size_t kMaxQueued = 4;
    HtmlToTextStream stream_;
    std::mutex mutex_;
    std::condition_variable ready_;  // a piece was added, or the document ended
    std::condition_variable taken_;  // a piece was taken
    std::deque<std::vector<char>> queue_;
    std::vector<std::vector<char>> spare_;
    bool done_ = false;
    bool ok_ = true;  // the thread's
    std::thread thread_;
};

// Writes to the results file and hands every byte to a TextCopy too, in
// pieces of a quarter megabyte.
class CopyingBuffer : public std::streambuf {
  public:
    // No put area is ever set, so every character written goes through xsputn or overflow and is
    // copied as it reaches the file.
    CopyingBuffer(std::streambuf* file, TextCopy& copy) : file_(file), copy_(copy) { fresh(); }
    // Hands over what is gathered.
    void handOver() {
        if (piece_.empty()) return;
        copy_.add(std::move(piece_));
        fresh();
    }

  protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        const std::streamsize written = file_->sputn(s, n);
        if (written > 0) {
            // Only the bytes the file accepted are copied, so the copy never holds more than the
            // results file.
            piece_.insert(piece_.end(), s, s + written);
            // Pieces go over once they reach 262144 bytes (1 << 18); one large write can make a
            // piece bigger than that.
            if (piece_.size() >= kPiece) handOver();
        }
        return written;
    }
    int_type overflow(int_type c) override {
        // An end-of-file argument is no character; it is answered with success and nothing is
        // written.
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char ch = traits_type::to_char_type(c);
        return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
    }
    // Only the file is flushed; the gathered piece waits for handOver or for the next full piece.
    int sync() override { return file_->pubsync(); }

  private:
    static constexpr std::size_t kPiece = std::size_t{1} << 18;
    void fresh() {
        piece_ = copy_.buffer();
        piece_.clear();
        // One and a half pieces are reserved so that writes pushing a piece past the limit seldom
        // need to grow it.
        if (piece_.capacity() < kPiece + kPiece / 2) piece_.reserve(kPiece + kPiece / 2);
    }
    std::streambuf* file_;
    TextCopy& copy_;
    std::vector<char> piece_;
};

// Takes every byte and keeps none: the document of a run that only its
// text copy needs.
class DiscardingBuffer : public std::streambuf {
  protected:
    // Reporting every byte as written keeps the ostream in a good state while nothing is stored.
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

std::string countAndNoun(int n, const char* one, const char* many, const char* suffix = "") {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d", n);
    // countAndNoun(1, "key", "keys") gives "1 key"; countAndNoun(3, "key", "keys", " STOPPED")
    // gives "3 keys STOPPED".
    return std::string(buffer) + " " + (n == 1 ? one : many) + suffix;
}

// The keywords in the selection row's order, with their comparison forms.
struct OrderedKeywords {
    std::vector<std::string> words;
    std::vector<int> numbers;
};

OrderedKeywords orderKeywords(const ConcordanceRequest& request, ConcordanceSession& s,
                              const MatchingForm& form) {
    const KeywordSelection& selection = s.project.vocabulary.selection;
    WordTable table;
    if (request.invert) {
        // An inverted run builds its table with InvertWordTable from the selection's words and
        // frequencies, read through a key reader made from the session's automaton and scanner.
        WordKeyReader read =
            makeWordKeyReader(s.automaton, s.scanner, s.project.rules.mergecapitals, s.host);
        table = InvertWordTable(selection.words, selection.frequencies, read);
    } else {
        // A copy: the selection itself stays in vocabulary order.
        table = wordTableFromKeywords(selection);
    }
    // The sort takes inclusive bounds, so an empty table would pass -1 as the upper one; it is
    // skipped then.
    if (!table.empty()) {
        SortWordTable(table, 0, static_cast<int>(table.size()) - 1, request.wordOrder);
    }
    OrderedKeywords out;
    for (std::size_t i = 0; i < table.size(); ++i) {
        std::vector<std::string> split = splitKeyText(table.words[i], form, s.automaton);
        // Each keyword becomes the first piece splitKeyText makes of it, or stays whole when that
        // gives nothing; its number is its position after sorting, 0, 1, 2 and on.
        out.words.push_back(split.empty() ? table.words[i] : split.front());
        out.numbers.push_back(static_cast<int>(i));
    }
    return out;
}

}  // namespace

std::string concordanceSummary(const std::string& keyChoice, bool useKeysTable, int keyCount,
                               int entryCount, bool indexMode, bool stopped) {
    const char* stop = stopped ? " STOPPED" : "";
    const std::string second = indexMode
                                   ? countAndNoun(entryCount, "reference", "referencies", stop)
                                   : countAndNoun(entryCount, "citation", "citations", stop);
    // The keys table takes precedence: 2 rows and 5 hits give " 2 Entries, 5 citations"; with
    // "Keys", 1 key and 1 hit in a stopped run give " 1 key, 1 citation STOPPED".
    if (useKeysTable) return " " + countAndNoun(keyCount, "Entry", "Entries") + ", " + second;
    if (keyChoice == "Keys") return " " + countAndNoun(keyCount, "key", "keys") + ", " + second;
    if (keyChoice == "anyKey" || keyChoice == "Phrase" || keyChoice == "Series" ||
        keyChoice == "allKeys") {
        return " " + keyChoice + ", " + second;
    }
    // Any other key choice gives no summary at all.
    return std::string();
}

std::string templateLetters(const std::string& citationTemplate) {
    std::string letters;
    for (char c : citationTemplate) {
        // Capital letters only, each once, in order of first appearance: "BC#B%L" gives "BCL".
        if (c >= 'A' && c <= 'Z' && letters.find(c) == std::string::npos) letters += c;
    }
    return letters;
}

std::string concordanceDocumentHead(ConcordanceKind kind, const std::string& charset) {
    std::string head = "<HTML>\n<HEAD>\n";
    head += kind == ConcordanceKind::Line ? "<TITLE>vrb line results</TITLE>\n"
                                          : "<TITLE>vrb kwic results</TITLE>\n";
    head += "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=" + charset + "\">\n";
    head += "</HEAD>\n<BODY><P><TT>\n";
    return head;
}

ConcordanceResult ConcordanceRunner::run(const ConcordanceRequest& request, ConcordanceSession& s) {
    // A run asked for while another is under way returns Busy at once and changes nothing.
    if (running_) {
        ConcordanceResult result;
        result.status = ConcordanceRunStatus::Busy;
        return result;
    }
    RunningGuard guard(running_);
    BusyCursor busy(s.host);
    try {
        return runConcordance(request, s);
    } catch (const std::bad_alloc&) {
        // Whatever the run held is gone with the unwinding; the results of
        // earlier runs are left as they were (this run's document is not
        // shown).
        s.stop.store(false);
        // Only a memory shortage is caught; the stop flag is reset and the progress line cleared
        // as a normal end would do.
        s.host.progress("", 0);
        s.host.showMessage(kNotEnoughMemory);
        ConcordanceResult result;
        result.status = ConcordanceRunStatus::OutOfMemory;
        return result;
    }
}

ConcordanceResult ConcordanceRunner::runConcordance(const ConcordanceRequest& request,
                                                    ConcordanceSession& s) {
    ConcordanceResult result;

    // The filter is checked before anything else happens.
    if (request.filtered) {
        // An invalid filter ends the run before s.filter is changed, so the tables of the last
        // applied filter stay.
        if (!ValidateFilter(request.filterText).valid) {
            s.host.showMessage("Bad Filter");
            result.status = ConcordanceRunStatus::BadFilter;
            return result;
        }
        ApplyFilter(request.filterText, s.filter, s.host);
    }
    // The flag is stored on every run, so a filter from an earlier run is not applied when this
    // one asks for none.
    s.filter.filtered = request.filtered;

    s.stop.store(false);
    s.host.progress(" ", 0);
    if (!s.automaton.loadProgram(s.scanner.program, s.scanner.classTables, s.host)) {
        result.status = ConcordanceRunStatus::NoScanner;
        return result;
    }

    GeneratorSettings settings = GeneratorSettings::fromOptions(request.options);
    // Only KWIC runs sort; line runs keep the order of the text.
    settings.sortOrder =
        request.kind == ConcordanceKind::Kwic ? request.sortOrder : KwicSortOrder::AsItOccurs;
    settings.citationTemplate = request.citationTemplate;
    settings.maxDigits = s.project.vocabulary.maxdigits;

    GeneratorInputs inputs;
    inputs.rules = &s.project.rules;
    inputs.scanner = &s.scanner;
    inputs.automaton = &s.automaton;
    inputs.files.files = s.project.files;
    inputs.files.directory = request.projectDirectory;
    // Code page 0 is passed when transcoding is off.
    inputs.files.transcodeCodePage = request.options.transcode ? s.project.rules.fontencoding : 0;
    inputs.filter = &s.filter;
    inputs.workFile = request.workPath;
    const bool exporting = request.exportTo != nullptr;
    // Exporting always reads every line.
    inputs.lineSkipping = request.lineSkipping && !exporting;
    // An index that does not belong to these files and rules is never used;
    // the run says why it reads all the text.
    TextIndex index;
    IndexPlanner planner(index);
    // An index is tried only with line skipping on and a path given, and used only when it loads
    // and matches the scanner, rules and files.
    if (request.useIndex && inputs.lineSkipping && !request.indexPath.empty()) {
        IndexStatus status = loadTextIndex(request.indexPath, index);
        if (status == IndexStatus::Ok) {
            status = validateTextIndex(index, s.scanner, s.project.rules, inputs.files);
        }
        if (status == IndexStatus::Ok) {
            inputs.planner = &planner;
        } else if (status != IndexStatus::Missing) {
            // A missing index falls back silently; any other failure shows its note in the
            // progress line and the run reads all the text.
            s.host.progress(indexFallbackNote(status), 0);
        }
    }
    inputs.indexSpillEntries = request.indexSpillEntries;
    inputs.spillEntries = request.spillEntries;
    inputs.halvesFrom = request.halvesFrom;

    std::size_t longest = 0;
    int entryCount = 0;
    ConcordanceGenerator generator(s.host, s.stop);
    // The document goes to its file, and with a text copy asked for, to the
    // copy's thread as well.
    std::ofstream file;
    DiscardingBuffer discard;
    // The document goes to its file when asked or when no text copy takes it; with a copy and no
    // file, the bytes go to the discarding buffer and only the copy keeps them.
    const bool keepDocument = request.keepDocument || request.textCopyFd < 0;
    std::unique_ptr<TextCopy> copy;
    std::unique_ptr<CopyingBuffer> copying;
    std::ostream out(nullptr);
    bool writeFailed = false;
    ConcordanceExport rows;
    std::unique_ptr<RowWriter> rowWriter;
    if (exporting) {
        rows.letters = templateLetters(request.citationTemplate);
        rows.keepLineEnds = request.exportLineEnds;
        rows.shard = request.exportShard;
        inputs.exporting = &rows;
    }
    // Called only once keys are known, so a run with nothing to do leaves the previous results
    // file untouched; it fails only when the results file cannot be opened.
    auto openDocument = [&]() {
        if (exporting) {
            // Exported rows go through the RowWriter while the HTML stream writes nowhere.
            out.rdbuf(&discard);
            rowWriter = std::make_unique<RowWriter>(*request.exportTo, request.exportFormat,
                                                    s.project.rules.fontencoding,
                                                    concordanceExportHeader(rows.letters));
            rows.rows = rowWriter.get();
            return true;
        }
        if (keepDocument) {
            file.open(request.resultsPath, std::ios::binary | std::ios::trunc);
            if (!file) return false;
        }
        if (request.textCopyFd >= 0) {
            copy = std::make_unique<TextCopy>(request.textCopyFd);
            copying = std::make_unique<CopyingBuffer>(
                keepDocument ? static_cast<std::streambuf*>(file.rdbuf()) : &discard, *copy);
            out.rdbuf(copying.get());
        } else {
            out.rdbuf(file.rdbuf());
        }
        // The head is out before any entry, which is why a stopped run can only say so at the end.
        out << concordanceDocumentHead(request.kind, charsetName(s.project.rules.charset));
        return true;
    };
    auto runOne = [&](const GeneratorKeys& keys) {
        // Each generator call is counted as a new part of the export.
        if (exporting) ++rows.part;
        const GeneratorStatus status = generator.run(request.kind, inputs, keys, settings,
                                                     request.indexMode, entryCount, longest, out);
        // A failing work file marks the run as unwritable; the status is set only once all calls
        // are done.
        if (status == GeneratorStatus::WorkFileFailed) writeFailed = true;
    };

    bool useKeysTable = false;
    bool wrote = false;
    if (request.source == KeySource::KeyWords) {
        // Keywords match exactly unless the project rules merge capitals.
        const bool exact = !s.project.rules.mergecapitals;
        const MatchingForm form(s.scanner, exact, false);
        OrderedKeywords keywords = orderKeywords(request, s, form);
        result.keyCount = static_cast<int>(keywords.words.size());
        if (!keywords.words.empty()) {
            if (!openDocument()) {
                result.status = ConcordanceRunStatus::CannotWrite;
                return result;
            }
            GeneratorKeys keys;
            keys.words = std::move(keywords.words);
            keys.numbers = std::move(keywords.numbers);
            keys.exact = exact;
            keys.keysAreKeywords = true;
            runOne(keys);
            wrote = true;
        }
    } else {
        // The request's own key row is added to the keys table first, so a keys-table run includes
        // it.
        s.keysTable.addKeysTableRow(request.keyChoice, request.modifier, request.keyText);
        const bool mapVariants = variantMapping(request.options.let, request.exact, false);
        const MatchingForm form(s.scanner, request.exact, mapVariants);
        if (request.source == KeySource::KeysTable) {
            useKeysTable = true;
            const std::vector<KeysTableRow> rows = s.keysTable.rows();
            result.keyCount = static_cast<int>(rows.size());
            if (!rows.empty()) {
                if (!openDocument()) {
                    result.status = ConcordanceRunStatus::CannotWrite;
                    return result;
                }
                for (std::size_t i = 0; i < rows.size(); ++i) {
                    GeneratorKeys keys;
                    keys.words = splitKeyText(rows[i].keys, form, s.automaton);
                    // A row that splits into no words is skipped; every row after the first in
                    // table order gets a separator, two line breaks in index mode.
                    if (keys.words.empty()) continue;
                    if (i > 0)
                        out << (request.indexMode ? "<BR></BR>\n<BR></BR>\n" : "<BR></BR>\n");
                    keys.keyChoice = rows[i].keyChoice;
                    keys.modifier = rows[i].modifier;
                    keys.exact = request.exact;
                    runOne(keys);
                }
                wrote = true;
            }
        } else {
            GeneratorKeys keys;
            keys.words = splitKeyText(request.keyText, form, s.automaton);
            result.keyCount = static_cast<int>(keys.words.size());
            if (keys.words.empty()) {
                // An empty key text asks for a hint and opens no document.
                result.showHint = true;
            } else {
                if (!openDocument()) {
                    result.status = ConcordanceRunStatus::CannotWrite;
                    return result;
                }
                keys.keyChoice = request.keyChoice;
                keys.modifier = request.modifier;
                keys.exact = request.exact;
                runOne(keys);
                wrote = true;
            }
        }
    }

    // A stop from the user and a stop the generator reports both count.
    const bool stopped = s.stop.load() || generator.scanStopped();
    if (wrote && exporting) {
        rowWriter->flush();
        // The rows are flushed before the stream is checked so that a failure while flushing is
        // seen.
        if (!request.exportTo->good() || writeFailed)
            result.status = ConcordanceRunStatus::CannotWrite;
    } else if (wrote) {
        // The head is out before the run: a stopped run says so at the end.
        if (stopped) out << kConcordanceStoppedNote;
        out << kConcordanceDocumentTail;
        // The last piece is below the limit and must be handed over here, or the copy would lack
        // the end of the document.
        if (copying) copying->handOver();
        // The stream's state is taken before closing and the file's after, so a failed write and a
        // failed close both count.
        const bool written = static_cast<bool>(out);
        if (keepDocument) file.close();
        if (!written || !file || writeFailed) result.status = ConcordanceRunStatus::CannotWrite;
        // Finishing waits for the copy thread; the copy counts only if the document itself was
        // written.
        if (copy) result.textCopied = copy->finish() && result.status == ConcordanceRunStatus::Done;
    } else {
        // No keys: nothing was opened and nothing written.
        result.status = ConcordanceRunStatus::NothingToRun;
    }
    result.entryCount = entryCount;
    result.indexUsed = inputs.planner != nullptr;
    result.linesJumped = generator.linesJumped();
    result.readInHalves = generator.readInHalves();
    result.stopped = stopped;
    // KeyWords runs with Key Choice "Keys" whatever the box says.
    const std::string& choice =
        request.source == KeySource::KeyWords ? std::string("Keys") : request.keyChoice;
    result.summary = concordanceSummary(choice, useKeysTable, result.keyCount,
                                        entryCount, request.indexMode, result.stopped);
    // The progress line is cleared on every path that reaches the end.
    s.host.progress("", 0);
    return result;
}

}  // namespace vrb
