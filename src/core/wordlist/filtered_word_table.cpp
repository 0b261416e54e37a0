#include "wordlist/filtered_word_table.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "alphabet/alphabet.h"
#include "reading/concordance_reader.h"
#include "reading/references.h"
#include "index/index_planner.h"
#include "scan/word_builder.h"
#include "scan/word_order.h"
#include "workbench.h"

namespace vrb {

bool prepareFilter(const std::string& filterText, FilterTables& tables, Host& host) {
    if (!ValidateFilter(filterText).valid) {
        host.showMessage("Bad Filter");
        return false;
    }
    ApplyFilter(filterText, tables, host);
    tables.filtered = true;
    return true;
}

namespace {

// Assembles words from the concordance reader's tokens by the word builder's
// rules: a run of letters of classes 1, 2, 3, 4 and 0 that may begin with a
// class-5 letter but not continue with one; a class-4 letter ends the word
// after itself; a class-6 letter is a word of its own; class-0 letters
// belong to the word but add nothing to it. The reader has already removed
// end hyphens, references and join markers, and blanked hidden words.
class TokenWords {
  public:
    // stopped: asked between words; when it is true no further word starts.
    TokenWords(ConcordanceReader& reader, const Scanner& scanner, bool merge,
               std::function<bool()> stopped)
        : reader_(reader), scanner_(scanner), merge_(merge), stopped_(std::move(stopped)) {
        next();
    }

    // Reads the next word; false at the end of all files or when stopped
    // before a word began. The word may be empty (only class-0 letters).
    bool read(std::string& word) {
        word.clear();
        letters_.clear();
        identity_.clear();
        for (;;) {
            const int32_t t = token_.type;
            if (t == kTokenEndOfAllFiles || stopped_()) return false;
            if (t == kTokenClass6) {
                add(word, true);
                next();
                return true;
            }
            if (t == kTokenLetter || t == kTokenClass3 || t == kTokenClass4 || t == kTokenClass0 ||
                t == kTokenClass5) {
                break;
            }
            next();
        }
        bool first = true;
        for (;;) {
            const int32_t t = token_.type;
            const bool letter = t == kTokenLetter || t == kTokenClass3 || t == kTokenClass4 ||
                                (first && t == kTokenClass5);
            if (letter) {
                add(word, t == kTokenLetter);
                if (t == kTokenClass4) {
                    next();
                    break;
                }
            } else if (t != kTokenClass0) {
                break;  // the token that ended the word starts the next search
            }
            first = false;
            next();
        }
        return true;
    }

    // Identifies the word read last as its key does (two bytes a letter).
    std::string_view identity() const {
        return std::string_view(reinterpret_cast<const char*>(identity_.data()),
                                2 * identity_.size());
    }

    // The collation key of the word read last, laid out as the word builder
    // lays it out: K1 "0000" K2 "0000" K3 "0000" K4.
    std::string key() const {
        std::string level[4];
        for (const Letter& l : letters_) {
            level[l.first ? 0 : 1] += keyCode(10 * group(l.k));
            level[2] += keyCode(10 * l.k);
            if (!merge_) level[3] += keyCode(l.value);
        }
        return level[0] + "0000" + level[1] + "0000" + level[2] + "0000" + level[3];
    }

  private:
    struct Letter {
        int k;
        int32_t value;
        bool first;
    };

    // The end-of-file token between files is passed over like any other
    // non-letter; only the end of all files ends the count.
    void next() { reader_.read(token_); }

    int symbol(int32_t value) const {
        const int k = symbolOfValue(value);
        return k >= 1 && k <= scanner_.symbolCount() ? k : 0;
    }
    int group(int k) const {
        return k >= 1 && k <= static_cast<int>(scanner_.groups.size())
                   ? scanner_.groups[static_cast<std::size_t>(k - 1)]
                   : 0;
    }

    void add(std::string& word, bool first) {
        const int k = symbol(token_.value);
        letters_.push_back(Letter{k, token_.value, first});
        int code = merge_ ? 10 * k : token_.value;
        code = std::clamp(code, 0, 9999);
        identity_.push_back(static_cast<char16_t>(2 * code + (first ? 1 : 0)));
        word += merge_ && k > 0 ? scanner_.smallForm(k) : token_.text;
    }

    ConcordanceReader& reader_;
    const Scanner& scanner_;
    bool merge_;
    std::function<bool()> stopped_;
    TokenRecord token_;
    std::vector<Letter> letters_;
    std::u16string identity_;
};

}  // namespace

FilteredCount countFilteredWords(Workbench& bench, const FilteredCountSettings& settings) {
    const FilteredCountSources sources{bench.project(),   bench.scanner(),
                                       bench.automaton(), bench.filters(),
                                       bench.host(),      bench.options().leadingZero,
                                       bench.transcodes()};
    return countFilteredWords(sources, settings);
}

FilteredCount countFilteredWords(const FilteredCountSources& sources,
                                 const FilteredCountSettings& settings) {
    FilteredCount result;
    const Project& project = sources.project;
    Host& host = sources.host;
    const Scanner& scanner = sources.scanner;
    Automaton& automaton = sources.automaton;
    if (!automaton.loadProgram(scanner.program, scanner.classTables, host)) {
        result.scannerLoaded = false;
        return result;
    }

    References references;
    ReferenceSettings refSettings;
    refSettings.citationTemplate = settings.referenceLetters;
    refSettings.leadingZero = sources.leadingZero;
    refSettings.maxDigits = project.vocabulary.maxdigits;
    refSettings.filter = &sources.filter;
    references.startReferences(project.rules, refSettings);

    ConcordanceReader reader(automaton, project.rules, references, host);
    ReaderFiles files;
    files.files = project.files;
    files.directory = settings.directory;
    files.transcodeCodePage = sources.transcode ? project.rules.fontencoding : 0;
    // With the filter on, the index tells which blocks can hold a word the
    // filter lets through; an index that does not belong to these files and
    // rules is not used, and the run says why.
    if (sources.filter.filtered && !settings.indexPath.empty()) {
        TextIndex index;
        IndexStatus status = loadTextIndex(settings.indexPath, index);
        if (status == IndexStatus::Ok) {
            status = validateTextIndex(index, scanner, project.rules, files);
        }
        if (status == IndexStatus::Ok) {
            ReaderJumps jumps;
            const JumpPlan plan = planFilteredJumps(index, sources.filter,
                                                    settings.referenceLetters, project.rules,
                                                    files, jumps);
            if (plan == JumpPlan::Planned) {
                reader.setJumps(std::move(jumps));
                result.indexUsed = true;
            } else if (plan == JumpPlan::Damaged) {
                host.progress(indexFallbackNote(IndexStatus::Damaged), 0);
            }
        } else if (status != IndexStatus::Missing) {
            host.progress(indexFallbackNote(status), 0);
        }
    }
    reader.start(files);

    struct Entry {
        std::string word;
        std::string key;
        int64_t count = 0;
    };
    std::vector<Entry> entries;
    // Looked up by the identity's view, so that a word already met costs no
    // allocation.
    struct ViewHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view v) const {
            return std::hash<std::string_view>{}(v);
        }
    };
    std::unordered_map<std::string, std::size_t, ViewHash, std::equal_to<>> byIdentity;
    auto stopped = [&]() {
        return references.stopRequested() || (settings.stop && settings.stop->load());
    };
    TokenWords words(reader, scanner, project.rules.mergecapitals, stopped);
    std::string word;
    while (words.read(word)) {
        if (!word.empty()) {
            ++result.tokens;
            auto it = byIdentity.find(words.identity());
            if (it == byIdentity.end()) {
                it = byIdentity.emplace(std::string(words.identity()), entries.size()).first;
                entries.push_back(Entry{word, words.key(), 0});
            }
            ++entries[it->second].count;
        }
        // A stop that came while this word was read lets it count first.
        if (stopped()) break;
    }
    result.stopped = stopped();
    result.linesJumped = reader.linesJumped();
    host.progress("", 0);

    std::vector<std::size_t> order(entries.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return compareKeys(entries[a].key, entries[b].key) < 0;
    });
    std::vector<std::string> outWords;
    std::vector<int32_t> outCounts;
    outWords.reserve(order.size());
    outCounts.reserve(order.size());
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    for (std::size_t i : order) {
        outWords.push_back(std::move(entries[i].word));
        outCounts.push_back(static_cast<int32_t>(std::min(entries[i].count, kMax)));
    }
    result.table = WordTable(std::move(outWords), std::move(outCounts));
    return result;
}

WordTable FilteredWordTable(Workbench& bench, const FilteredCountSettings& settings) {
    return countFilteredWords(bench, settings).table;
}

}  // namespace vrb
