#include "vocabulary/vocabulary_build.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "scan/scan_postings.h"
#include "scan/symbol_reader.h"
#include "scan/text_reader.h"
#include "scan/word_builder.h"
#include "vocabulary/word_collector.h"

namespace vrb {

namespace {

constexpr int kGaugeWords = 200;  // words between gauge updates

int32_t clampToInt32(int64_t n) {
    return static_cast<int32_t>(std::min<int64_t>(n, std::numeric_limits<int32_t>::max()));
}

std::string baseName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// A name that cannot stand for a readable text file. A name of nothing at all
// is left to the text reader, which says "Cannot open file".
bool isBadFileName(const std::string& path) {
    if (path.empty() || path.find('\0') != std::string::npos) return true;
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || status.type() == std::filesystem::file_type::not_found) return false;
    return status.type() != std::filesystem::file_type::regular;
}

// The gauge value for the share of a file read so far, from the text
// reader's byte position.
class FileGauge {
  public:
    explicit FileGauge(const std::string& path) : size_(fileBytes(path)) {}
    int value(int64_t position) const {
        if (size_ <= 0) return 0;
        return static_cast<int>(std::min<int64_t>(kGaugeRange, position * kGaugeRange / size_));
    }
    static int64_t fileBytes(const std::string& path) {
        std::error_code error;
        const auto size = std::filesystem::file_size(path, error);
        return error ? 0 : static_cast<int64_t>(size);
    }

  private:
    int64_t size_ = 0;
};

// One reading of the project's files, or of a part of them: the reader,
// scanner run, word builder and the words met.
struct ScanPart {
    // automaton (loaded), tally, scanner and host must outlive the part.
    ScanPart(Automaton& automaton, Vocabulary* tally, const Scanner& scanner, bool mergeCapitals,
             Host& host, bool plainLines, ScanPostings* postings)
        : symbols(automaton, tally),
          builder(symbols, scanner, mergeCapitals, &text, host),
          postings(postings) {
        builder.setPlainLines(plainLines);
        builder.setScanPostings(postings);
    }

    // Reads the words of the open file up to its end or the builder's
    // stop, calling gauge() every kGaugeWords words; false when gauge()
    // says to stop.
    template <typename Gauge>
    bool readWords(int64_t limit, Gauge&& gauge) {
        int wordsSinceGauge = 0;
        int32_t type = 0;
        int32_t width = 0;
        for (;;) {
            builder.readWordUnspelled(word, type, width);
            if (isEndOfInput(type)) return true;
            if (width == 0) {
                // Letters that add nothing: no word here, but one to the reader.
                if (postings != nullptr && builder.plainWord()) {
                    builder.plainWordText(characters);
                    postings->post(characters);
                }
                continue;
            }
            ++wordcount;
            if (!collector.add(word, builder, limit, postings)) truncated = true;
            if (++wordsSinceGauge == kGaugeWords) {
                wordsSinceGauge = 0;
                if (!gauge()) return false;
            }
        }
    }

    TextReader text;
    SymbolReader symbols;
    WordBuilder builder;
    WordCollector collector;
    ScanPostings* postings;
    int64_t wordcount = 0;
    bool truncated = false;
    std::string word;
    std::string characters;
};

// "Skipped ..." for a file name that isBadFileName refuses.
std::string skippedMessage(const std::string& path) {
    return path.empty() ? std::string("Skipped an empty file name")
                        : "Skipped " + path + ": not a regular file";
}

// "<path>: <n> characters not in code page <cp> were read as ?" for a file
// just read with text.
std::string replacedMessage(const std::string& path, const TextReader& text) {
    return path + ": " + std::to_string(text.replaced()) + " characters not in code page " +
           std::to_string(text.transcoding()) + " were read as ?";
}

// "<path>: <n> lines longer than 25000 characters were cut" ("1 line ...
// was cut") for n lines of a file: the words beyond a line's first
// 25000 characters are not read.
std::string linesCutMessage(const std::string& path, int64_t n) {
    return path + ": " + std::to_string(n) + (n == 1 ? " line" : " lines") + " longer than " +
           std::to_string(TextReader::kMaxLineLength) + " characters " +
           (n == 1 ? "was" : "were") + " cut";
}

// Where the second part of a split reading begins: a file (from 0) and the
// byte offset of a line start in it, or 0 for the file's start.
struct SplitPoint {
    int file = -1;  // -1: no split
    int64_t offset = 0;
};

// Files that begin with a byte order mark are decoded, and with
// transcoding any file may be: such a file is only split at its start.
bool isSingleByteFile(const std::string& path, int transcodeCodePage) {
    if (transcodeCodePage != 0) return false;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         &std::fclose);
    if (!file) return false;
    unsigned char b[3] = {0, 0, 0};
    const std::size_t n = std::fread(b, 1, 3, file.get());
    if (n >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) return false;
    return !(n == 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF);
}

// The first line start at or after byte from (from > 0) of a file of single
// bytes, when the line end before it is LF or CR LF and no other line
// begins between from and it: the reader comes to it at the start of a
// line, with nothing read ahead. -1 when there is none near.
int64_t lineStartFrom(const std::string& path, int64_t from, int64_t size) {
    constexpr std::size_t kLook = 64 * 1024;
    // Two bytes more before from - 1 tell a CR LF that follows a CR.
    const int64_t at = std::max<int64_t>(0, from - 3);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         &std::fclose);
    if (!file || std::fseek(file.get(), static_cast<long>(at), SEEK_SET) != 0) return -1;
    std::vector<unsigned char> look(kLook);
    const std::size_t n = std::fread(look.data(), 1, look.size(), file.get());
    for (auto i = static_cast<std::size_t>(from - 1 - at); i < n; ++i) {
        if (look[i] != '\n' && look[i] != '\r') continue;
        // A lone CR leaves the next character read ahead.
        if (look[i] == '\r' && (i + 1 >= n || look[i + 1] != '\n')) return -1;
        const std::size_t end = look[i] == '\r' ? i + 1 : i;  // the LF
        // So does a CR before CR LF, and the line made of the CR read ahead
        // would be the first to begin at or after from.
        if (end >= 2 && look[end - 1] == '\r' && look[end - 2] == '\r' &&
            at + static_cast<int64_t>(end) >= from) {
            return -1;
        }
        const int64_t start = at + static_cast<int64_t>(end) + 1;
        return start < size ? start : -1;
    }
    return -1;
}

// Where to split the reading of files (sizes in bytes) near byte target of
// their text taken as one: inside the file there, at the first line that
// begins in a new stretch of blockBytes (a segment of the index postings
// begins there too), or else at the nearer start of a file.
SplitPoint findSplit(const std::vector<std::string>& files, const std::vector<int64_t>& sizes,
                     int64_t target, int64_t blockBytes, int transcodeCodePage) {
    SplitPoint split;
    const int n = static_cast<int>(files.size());
    int64_t before = 0;  // bytes of the files before f
    int f = 0;
    while (f < n && before + sizes[static_cast<std::size_t>(f)] <= target)
        before += sizes[static_cast<std::size_t>(f++)];
    if (f == n) return split;
    const std::string& path = files[static_cast<std::size_t>(f)];
    const int64_t size = sizes[static_cast<std::size_t>(f)];
    const int64_t within = target - before;
    const int64_t from = (within + blockBytes - 1) / blockBytes * blockBytes;
    if (from > 0 && from < size && !isBadFileName(path) &&
        isSingleByteFile(path, transcodeCodePage)) {
        const int64_t start = lineStartFrom(path, from, size);
        if (start > 0) {
            split.file = f;
            split.offset = start;
            return split;
        }
    }
    // The start of this file or of the next, whichever is nearer; not the
    // first file's.
    const bool next = f + 1 < n && (f == 0 || size - within < within);
    if (next || f > 0) split.file = next ? f + 1 : f;
    return split;
}

// What the second part's readers tell: messages are kept for the calling
// thread, which alone talks to the host.
class KeptMessages : public NullHost {
  public:
    void showMessage(const std::string& text) override { messages.push_back({text, false}); }
    void showWarning(const std::string& text) override { messages.push_back({text, true}); }
    struct Kept {
        std::string text;
        bool warning = false;
    };
    std::vector<Kept> messages;
};

// The second part of a split reading, on a thread of its own: from the
// split point to the end of the files.
class RestScan {
  public:
    RestScan(int64_t blockBytes, bool withPostings) {
        if (withPostings) postings_ = std::make_unique<ScanPostings>(blockBytes);
    }
    ~RestScan() { stop(); }
    RestScan(const RestScan&) = delete;
    RestScan& operator=(const RestScan&) = delete;

    ScanPostings* postings() { return postings_.get(); }

    // Starts reading project's files from split on; everything named must
    // stay unchanged until the part is done.
    void start(const Project& project, const Scanner& scanner,
               const VocabularyBuildOptions& options, int64_t limit, SplitPoint split) {
        split_ = split;
        thread_ = std::thread([this, &project, &scanner, &options, limit]() {
            try {
                read(project, scanner, options, limit);
            } catch (...) {
                failed_ = true;
            }
            if (postings_) postings_->close();
            {
                std::lock_guard<std::mutex> lock(mutex_);
                done_ = true;
            }
            doneChanged_.notify_all();
        });
    }
    // Ends the part at once, its results unused.
    void stop() {
        cancel_ = true;
        if (thread_.joinable()) thread_.join();
    }
    // Waits up to a while for the part to end; true when it has.
    bool waitFor(std::chrono::milliseconds time) {
        std::unique_lock<std::mutex> lock(mutex_);
        return doneChanged_.wait_for(lock, time, [this] { return done_; });
    }
    // After waitFor: the result, when the part read everything from its start.
    ScanPart* result() {
        if (thread_.joinable()) thread_.join();
        return failed_ || cancel_ || !part_ ? nullptr : part_.get();
    }
    const std::vector<KeptMessages::Kept>& messages() const { return host_.messages; }
    const Vocabulary& tally() const { return tally_; }
    // The file being read (-1 before the first) and the position in it.
    int file() const { return file_.load(std::memory_order_relaxed); }
    int64_t position() const { return position_.load(std::memory_order_relaxed); }
    // Lines cut in this part of the file split in two.
    int64_t insideLinesCut() const { return insideLinesCut_; }

  private:
    void read(const Project& project, const Scanner& scanner, const VocabularyBuildOptions& options,
              int64_t limit) {
        if (!automaton_.loadProgram(scanner.program, scanner.classTables, host_)) {
            failed_ = true;
            return;
        }
        part_ =
            std::make_unique<ScanPart>(automaton_, &tally_, scanner, project.rules.mergecapitals,
                                       host_, options.plainLines, postings_.get());
        ScanPart& part = *part_;
        part.builder.setYieldInterval(0);
        if (options.transcodeCodePage != 0) part.text.setTranscoding(options.transcodeCodePage);
        const int n = project.filecount();
        for (int f = split_.file; f < n; ++f) {
            if (cancel_) return;
            position_.store(0, std::memory_order_relaxed);
            file_.store(f, std::memory_order_relaxed);
            const std::string& path = project.files[static_cast<std::size_t>(f)];
            const bool inside = f == split_.file && split_.offset > 0;
            if (isBadFileName(path)) {
                if (inside) {
                    failed_ = true;
                    return;
                }
                host_.showMessage(skippedMessage(path));
                continue;
            }
            if (part.text.openTextFile(path, host_) != 0) {
                if (inside) failed_ = true;
                if (inside) return;
                continue;
            }
            if (inside) {
                // Into the middle of a file of single bytes only.
                if (part.text.encoding() != kEncodingSingleByte || part.text.utf8() ||
                    part.text.transcoding() != 0 || !part.text.seekTo(split_.offset)) {
                    failed_ = true;
                    return;
                }
                if (postings_) postings_->startFile(f);
                part.builder.startAtLine();
            } else {
                if (postings_) postings_->startFile(f);
                part.builder.startFile();
            }
            const bool whole = part.readWords(limit, [this, &part]() {
                position_.store(part.text.position(), std::memory_order_relaxed);
                return !cancel_.load(std::memory_order_relaxed);
            });
            if (!whole) return;
            part.text.close();
            if (part.text.replaced() > 0) host_.showWarning(replacedMessage(path, part.text));
            // The file split in two is reported once, by the first part,
            // with the lines of both.
            if (inside) {
                insideLinesCut_ = part.text.linesCut();
            } else if (part.text.linesCut() > 0) {
                host_.showWarning(linesCutMessage(path, part.text.linesCut()));
            }
        }
        part.builder.flushTallies();
        file_.store(n, std::memory_order_relaxed);
    }

    SplitPoint split_;
    std::unique_ptr<ScanPostings> postings_;
    KeptMessages host_;
    Vocabulary tally_;
    Automaton automaton_;
    std::unique_ptr<ScanPart> part_;
    std::thread thread_;
    std::atomic<bool> cancel_{false};
    std::atomic<int> file_{-1};
    std::atomic<int64_t> position_{0};
    bool failed_ = false;  // the thread's until done_
    int64_t insideLinesCut_ = 0;
    std::mutex mutex_;
    std::condition_variable doneChanged_;
    bool done_ = false;
};

}  // namespace

VocabularyBuildResult buildVocabulary(Project& project, Scanner& scanner, Automaton& automaton,
                                      Host& host, const VocabularyBuildOptions& options) {
    VocabularyBuildResult result;
    Vocabulary& vocabulary = project.vocabulary;
    host.busy(true);
    vocabulary = Vocabulary{};

    if (!buildScanner(project.rules, host, scanner) ||
        !automaton.loadProgram(scanner.program, scanner.classTables, host)) {
        result.summary = keywordSummary({});
        host.busy(false);
        return result;
    }

    // Entry numbers are 32-bit and positions int32.
    const int64_t limit =
        std::clamp<int64_t>(options.limit, 0, std::numeric_limits<int32_t>::max());
    const int n = project.filecount();
    const bool share = options.index != nullptr && options.plainLines && options.sharedPostings;

    // A large text is read in two parts at once: this thread reads up to
    // the split point, a second one from there on, and the second part's
    // words are added to the first's when this one gets there (in the
    // state a line start has, which it checks: else it reads on itself).
    SplitPoint split;
    std::vector<int64_t> sizes;
    if (options.split && n > 0) {
        int64_t total = 0;
        for (const std::string& path : project.files) {
            sizes.push_back(isBadFileName(path) ? 0 : FileGauge::fileBytes(path));
            total += sizes.back();
        }
        const int64_t least = options.splitBytes >= 0 ? options.splitBytes
                              : options.index         ? kSplitBytesWithIndex
                                                      : kSplitBytes;
        if (total >= least && total > 0) {
            const int64_t target = options.splitAt >= 0 ? options.splitAt : total / 2;
            split =
                findSplit(project.files, sizes, target,
                          std::max<int64_t>(1, options.indexBlockBytes), options.transcodeCodePage);
        }
    }
    std::unique_ptr<RestScan> rest;
    if (split.file >= 0) rest = std::make_unique<RestScan>(options.indexBlockBytes, share);

    // The positional index: a scan as the concordance reader reads the
    // files, on a thread of its own beside this one, takes the reader's
    // checkpoints and the words of the lines it reads in full; the words
    // of the lines it passes over are posted here, where plain lines are
    // cut into words anyway.
    bool indexed = false;
    bool finished = false;
    std::thread indexer;
    IndexMaker* const indexScan = options.index;
    std::unique_ptr<ScanPostings> postings;
    if (indexScan) {
        indexScan->prepare(scanner, project.rules, project.files, options.transcodeCodePage,
                           options.indexBlockBytes);
        if (share) postings = std::make_unique<ScanPostings>(options.indexBlockBytes);
        if (postings && rest) postings->setRest(rest->postings());
        // The index is completed there too, once this scan is done (see
        // ScanPostings::close), while the vocabulary is sorted here.
        indexer = std::thread([indexScan, &indexed, &finished, &postings]() {
            indexed = indexScan->scan(postings.get());
            finished = indexed && indexScan->finish(postings.get());
        });
    }
    if (rest) rest->start(project, scanner, options, limit, split);

    ScanPart part(automaton, &vocabulary, scanner, project.rules.mergecapitals, host,
                  options.plainLines, postings.get());
    TextReader& text = part.text;
    if (options.transcodeCodePage != 0 && !text.setTranscoding(options.transcodeCodePage)) {
        host.showMessage("No converter for code page " + std::to_string(options.transcodeCodePage) +
                         ": texts are read without transcoding");
    }
    WordBuilder& builder = part.builder;
    char label[64];
    auto showFile = [&](int i) {
        const std::string& path = project.files[static_cast<std::size_t>(i - 1)];
        std::snprintf(label, sizeof label, isBadFileName(path) ? "BAD File %d/%d " : "File %d/%d ",
                      i, n);
        host.progress(label + baseName(path), 0);
    };

    // At the split point: waits for the second part (showing its files and
    // progress) and takes its words; false when they cannot be taken (it
    // failed, or the words together pass the limit): this thread then reads
    // on from here.
    bool joined = false;
    int64_t restLines = 0;
    int32_t restWidth = 0;
    auto join = [&]() -> bool {
        int shown = split.offset > 0 ? split.file + 1 : split.file;  // files labelled, from 1
        auto showUpTo = [&](int file) {
            for (; shown < std::min(file, n); ++shown) showFile(shown + 1);
        };
        for (bool done = false; !done;) {
            done = rest->waitFor(std::chrono::milliseconds(20));
            const int f = rest->file();
            showUpTo(f + 1);
            // Of the file split in two, the first part has read all before.
            if (f >= 0 && f < n)
                host.progress(
                    std::string(),
                    FileGauge(project.files[static_cast<std::size_t>(f)]).value(rest->position()));
            host.yield();
        }
        ScanPart* second = rest->result();
        if (second == nullptr || second->truncated || part.truncated ||
            !part.collector.absorb(second->collector, limit)) {
            rest->stop();
            return false;
        }
        showUpTo(n);
        host.progress(std::string(), kGaugeRange);
        if (split.offset > 0) {
            const int64_t cut = text.linesCut() + rest->insideLinesCut();
            const std::string& path = project.files[static_cast<std::size_t>(split.file)];
            if (cut > 0) host.showWarning(linesCutMessage(path, cut));
        }
        for (const KeptMessages::Kept& kept : rest->messages()) {
            if (kept.warning) {
                host.showWarning(kept.text);
            } else {
                host.showMessage(kept.text);
            }
        }
        part.wordcount += second->wordcount;
        restLines = second->builder.lines();
        restWidth = second->builder.maxWordWidth();
        const Vocabulary& tally = rest->tally();
        for (std::size_t c = 0; c < 256; ++c) {
            vocabulary.distribution[c] += tally.distribution[c];
            vocabulary.firstLetters[c] = vocabulary.firstLetters[c] || tally.firstLetters[c];
            vocabulary.refsused[c] = vocabulary.refsused[c] || tally.refsused[c];
        }
        if (postings) postings->keepRest();
        joined = true;
        return true;
    };

    for (int i = 1; i <= n && !joined; ++i) {
        host.yield();
        const std::string& path = project.files[static_cast<std::size_t>(i - 1)];
        const bool splitHere = rest && split.file == i - 1;
        if (splitHere && split.offset == 0 && join()) break;
        showFile(i);
        if (isBadFileName(path)) {
            // The label may be gone at once (or never shown): the skip is
            // reported where it stays.
            host.showMessage(skippedMessage(path));
            continue;
        }
        if (text.openTextFile(path, host) != 0) continue;

        const FileGauge gauge(path);
        const int64_t size = FileGauge::fileBytes(path);
        // In the file split in two, the gauge shows what both parts read.
        const bool both = splitHere && split.offset > 0;
        auto gaugeValue = [&]() {
            int64_t at = text.position();
            if (both) {
                const int f = rest->file();
                if (f > split.file) at += size - split.offset;
                if (f == split.file) at += std::max<int64_t>(0, rest->position() - split.offset);
            }
            host.progress(std::string(), gauge.value(at));
            return true;
        };
        if (postings) postings->startFile(i - 1);
        builder.stopAt(both ? split.offset : -1);
        builder.startFile();
        part.readWords(limit, gaugeValue);
        if (both) {
            if (builder.stopped() && join()) break;
            // Read in one part from here.
            rest->stop();
            if (builder.stopped()) {
                builder.resume();
                part.readWords(limit, gaugeValue);
            }
        }
        text.close();
        if (text.replaced() > 0) host.showWarning(replacedMessage(path, text));
        if (text.linesCut() > 0) host.showWarning(linesCutMessage(path, text.linesCut()));
        host.progress(std::string(), kGaugeRange);
    }
    if (rest && !joined) rest->stop();
    text.close();

    if (postings) postings->close();
    builder.flushTallies();
    const bool truncated = part.truncated;

    if (truncated) {
        char message[96];
        std::snprintf(message, sizeof message, "Vocabulary exceeds %ld words - truncated",
                      static_cast<long>(options.limit));
        host.showMessage(message);
    }

    WordCollector& collector = part.collector;
    collector.flush();
    const std::vector<std::size_t> order = collector.sortedOrder();
    const std::size_t count = order.size();
    vocabulary.words.reserve(count);
    vocabulary.frequencies.reserve(count);
    for (std::size_t i : order) {
        WordCollector::Entry& entry = collector.entry(i);
        vocabulary.words.push_back(std::move(entry.word));
        vocabulary.frequencies.push_back(clampToInt32(collector.frequency(i)));
    }
    vocabulary.positions.resize(count);
    for (std::size_t i = 0; i < count; ++i) vocabulary.positions[i] = static_cast<int32_t>(i);
    vocabulary.selected.assign(count, 1);
    vocabulary.selection.words = vocabulary.words;
    vocabulary.selection.frequencies = vocabulary.frequencies;
    vocabulary.selection.positions = vocabulary.positions;

    if (indexer.joinable()) indexer.join();
    const bool shared = finished && postings != nullptr;
    if (indexed && !finished && postings) {
        // The two scans did not see the lines alike: the index from a scan
        // that cuts every line itself.
        indexed = indexScan->rescan();
    } else {
        indexed = finished;
    }

    vocabulary.wordcount = clampToInt32(part.wordcount);
    vocabulary.vocabcount = clampToInt32(static_cast<int64_t>(count));
    vocabulary.totallinecount = clampToInt32(builder.lines() + restLines);
    vocabulary.totalline = vocabulary.totallinecount;
    vocabulary.maxwordwidth = std::max(builder.maxWordWidth(), restWidth);
    vocabulary.maxdigits = static_cast<int32_t>(std::to_string(vocabulary.totallinecount).size());
    vocabulary.truncated = truncated;
    vocabulary.built = true;

    for (int c = 'A'; c <= 'Z'; ++c)
        if (vocabulary.refsused[static_cast<std::size_t>(c)])
            project.rules.refsused[static_cast<std::size_t>(c)] = 1;

    result.ok = true;
    result.indexBuilt = indexed;
    result.indexShared = indexed && shared;
    result.readInTwoParts = joined;
    result.truncated = truncated;
    result.summary = keywordSummary(vocabulary.words, truncated);
    result.referenceLetters = usedReferenceLetters(project.rules);
    host.busy(false);
    return result;
}

}  // namespace vrb
