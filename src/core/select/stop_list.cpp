/*
 * Reads a word file with the project's scanner and maps its words to vocabulary indexes to edit
 * the selected flags, and writes the marked words out as a word file. forEachMatch builds one
 * WordIndex per file and wraps readWordFile's per-word callback, counting every word and each
 * match and passing only indexes that fall inside the selected array to its apply step.
 * importKeywords and applyStopList differ only in that step and in what runs around the read:
 * importKeywords may clear the working marks first, while applyStopList generates the scanner
 * before reading and rebuilds the selection lists afterwards. readWordFile must load the scanner
 * program into the automaton before any text is opened.
 */
#include "select/stop_list.h"

#include <algorithm>
#include <fstream>
#include <string_view>
#include <unordered_map>

#include "file_replace.h"
#include "scan/symbol_reader.h"
#include "scan/text_reader.h"
#include "scan/word_builder.h"
#include "select/keyword_selection.h"

namespace vrb {

namespace {

// Display form -> index of its first vocabulary word. One pass over the
// vocabulary instead of a search from the first word for every file word;
// keeping the first index gives the same answer.
class WordIndex {
  public:
    // Built from the whole words array on each call of forEachMatch, so the index always matches
    // the vocabulary as it is at that moment.
    explicit WordIndex(const Vocabulary& vocabulary) {
        index_.reserve(vocabulary.words.size());
        for (std::size_t i = 0; i < vocabulary.words.size(); ++i)
            index_.emplace(vocabulary.words[i], static_cast<int32_t>(i));
    }
    // -1 when no vocabulary word is equal to word.
    int32_t find(const std::string& word) const {
        const auto it = index_.find(word);
        return it == index_.end() ? -1 : it->second;
    }

  private:
    // Keys view the vocabulary's own strings without copying them, so the index is valid only
    // while those strings stay unchanged, which holds for the single read inside forEachMatch.
    std::unordered_map<std::string_view, int32_t> index_;
};

// Reads the file and hands each word's vocabulary index (when it has one)
// to apply.
template <typename Apply>
WordFileResult forEachMatch(const Vocabulary& vocabulary, const std::string& path,
                            const Scanner& scanner, bool mergeCapitals, Automaton& automaton,
                            Host& host, int transcodeCodePage, Apply apply) {
    const WordIndex index(vocabulary);
    WordFileResult result;
    result.read = readWordFile(
        path, scanner, mergeCapitals, automaton, host,
        [&](const std::string& word) {
            ++result.words;
            const int32_t i = index.find(word);
            // words and selected can differ in length; a word whose index has no selected entry is
            // counted in words but not in matched, and apply never sees an index it cannot use.
            if (i < 0 || static_cast<std::size_t>(i) >= vocabulary.selected.size()) return;
            ++result.matched;
            apply(i);
        },
        transcodeCodePage);
    return result;
}

}  // namespace

bool exportKeywords(const Vocabulary& vocabulary, const std::string& path, std::string* error,
                    Host* host) {
    std::string text;
    // Only indexes present in both arrays are written, so a longer words array never reads past
    // selected.
    const std::size_t n = std::min(vocabulary.words.size(), vocabulary.selected.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Only the working-mark bit decides; a word that has just the keyword bit set is not
        // written.
        if (vocabulary.selected[i] & kWorkingMarkBit) {
            text += vocabulary.words[i];
            text += '\n';
        }
    }
    return replaceFile(path, text, error, host);
}

bool readWordFile(const std::string& path, const Scanner& scanner, bool mergeCapitals,
                  Automaton& automaton, Host& host,
                  const std::function<void(const std::string& word)>& each, int transcodeCodePage) {
    BusyCursor busy(host);
    // A program that does not load ends the read before the file is opened, so nothing is counted.
    if (!automaton.loadProgram(scanner.program, scanner.classTables, host)) return false;
    TextReader text;
    // A missing converter is only reported; the file is still read, with no transcoding.
    if (transcodeCodePage != 0 && !text.setTranscoding(transcodeCodePage)) {
        host.showMessage("No converter for code page " + std::to_string(transcodeCodePage) +
                         ": texts are read without transcoding");
    }
    // openTextFile returns nonzero on failure; false then tells the caller that no word was read.
    if (text.openTextFile(path, host) != 0) return false;

    // Words of a keyword file or stop list must leave the project's letter
    // tallies alone: the symbol reader gets nothing to count into.
    SymbolReader symbols(automaton);
    WordBuilder builder(symbols, scanner, mergeCapitals, &text, host);
    builder.startFile();
    std::string word, key;
    int32_t type = 0;
    for (;;) {
        builder.readWord(word, type, key);
        // The end-of-input check comes before the word is used, so whatever the last call leaves
        // in word is never passed on.
        if (isEndOfInput(type)) break;
        // Empty words, which the builder can return between real ones, are neither passed to each
        // nor counted by forEachMatch.
        if (!word.empty()) each(word);
    }
    // The count of replaced characters is known only after the whole file has been read, so the
    // single warning comes after the loop.
    if (text.replaced() > 0) {
        host.showWarning(path + ": " + std::to_string(text.replaced()) +
                         " characters not in code page " + std::to_string(text.transcoding()) +
                         " were read as ?");
    }
    text.close();
    return true;
}

WordFileResult importKeywords(Vocabulary& vocabulary, const std::string& path, ImportMode mode,
                              const Scanner& scanner, bool mergeCapitals, Automaton& automaton,
                              Host& host, int transcodeCodePage) {
    // The marks are cleared before the file is opened, so Replace empties the working selection
    // even when the read then fails.
    if (mode == ImportMode::kReplace) clearWorkingMarks(vocabulary);
    // Replace and Add both set marks; they differ only in the clearing step above.
    const MarkMode markMode = mode == ImportMode::kRemove ? MarkMode::kRemove : MarkMode::kAdd;
    return forEachMatch(vocabulary, path, scanner, mergeCapitals, automaton, host,
                        transcodeCodePage,
                        [&](int32_t i) { applyMarkMode(vocabulary.selected[i], markMode); });
}

WordFileResult applyStopList(Project& project, const std::string& path, Scanner& scanner,
                             Automaton& automaton, Host& host, std::string& summary,
                             int transcodeCodePage) {
    // A failed generation returns a default result (read false, both counts 0) before the
    // vocabulary or summary is touched.
    if (!buildScanner(project.rules, host, scanner)) return {};
    Vocabulary& vocabulary = project.vocabulary;
    const WordFileResult result =
        forEachMatch(vocabulary, path, scanner, project.rules.mergecapitals, automaton, host,
                     transcodeCodePage, [&](int32_t i) { vocabulary.selected[i] = 0; });
    // Runs whatever result.read says, so the lists always agree with the flags, including flags
    // reset by a partial read.
    rebuildKeywordSelection(vocabulary);
    summary = keywordSelectionSummary(vocabulary);
    return result;
}

}  // namespace vrb
