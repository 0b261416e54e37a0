/*
 * Holds the alphabet editor's three rows and the checks and explanations built on them. The rows
 * are strings of one byte per grid cell; cell and setCell map grid coordinates onto them through
 * rowOf, and counters cuts them into symbols with splitSymbols. checkEditorAlphabet first
 * validates, then builds a scanner and loads it into an Automaton, collecting messages quietly
 * through a FirstMessageHost. acceptEditorAlphabet and explainSample both run the check first.
 * explainSample then scans the sample twice: once for symbols, and once through SymbolReader and
 * WordBuilder for words and keys, which are ordered by compareKeys.
 */
#include "pages/alphabet_editor_model.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <numeric>
#include <string_view>

#include "scan/scanning_rules.h"
#include "scan/automaton.h"
#include "scan/scanner_generator.h"
#include "scan/symbol_reader.h"
#include "scan/word_builder.h"
#include "scan/word_order.h"

namespace vrb {

namespace {

// Keeps the first message of a quiet check, to be shown once or returned.
class FirstMessageHost : public NullHost {
  public:
    void showMessage(const std::string& text) override {
        // Later messages are ignored, so the reported cause is the first one raised.
        if (first.empty()) first = text;
    }
    std::string first;
};

// The position column and unknown columns give nullptr, which callers read as "no row".
std::string* rowOf(AlphabetEditorModel& model, int column) {
    switch (column) {
        case kGridCapital:
            return &model.capital;
        case kGridSmall:
            return &model.smaller;
        case kGridCodes:
            return &model.codings;
        default:
            return nullptr;
    }
}

// Only the alphabet fields and the merge flag are set; the other rules keep their defaults.
ScanningRules rulesFor(const Alphabet& alphabet, bool mergeCapitals) {
    ScanningRules rules;
    rules.alphabet = alphabet.name;
    rules.capital = alphabet.capital;
    rules.smaller = alphabet.smaller;
    rules.codings = alphabet.codings;
    rules.mergecapitals = mergeCapitals;
    return rules;
}

}  // namespace

// A byte as the explanation shows it: printable bytes as they are, the rest
// as \xNN (as `vrb tokens` writes them).
std::string visibleBytes(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        // The blank (32) is included, so "a b" shows as "a\x20b". Bytes of 128 and above are
        // copied.
        if (c < 33 || c == 127) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
            out += buffer;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool isCodingsCharacter(int ch) {
    if (ch >= '0' && ch <= '6') return true;
    switch (ch) {
        case '#':
        case '(':
        case ')':
        case '.':
        case '/':
        case '<':
        case '>':
        case ':':
        case '^':
        case '~':
            return true;
        default:
            return false;
    }
}

std::string rowCounter(const std::vector<std::string>& forms, std::size_t characters) {
    // A digraph makes single false. {"a","b","ch"} over 4 characters gives "3/4", while {"a","b"}
    // over 2 gives "2". An empty row gives "0", since all_of holds on no forms.
    const bool single =
        std::all_of(forms.begin(), forms.end(), [](const std::string& f) { return f.size() == 1; });
    char buffer[48];
    if (single && forms.size() == characters) {
        std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(forms.size()));
    } else {
        std::snprintf(buffer, sizeof buffer, "%d/%d", static_cast<int>(forms.size()),
                      static_cast<int>(characters));
    }
    return buffer;
}

void AlphabetEditorModel::basedOn(const Alphabet& alphabet) {
    capital = alphabet.capital;
    smaller = alphabet.smaller;
    codings = alphabet.codings;
    hint = alphabet.hint;
}

int AlphabetEditorModel::gridRows() const {
    const std::size_t longest = std::max({capital.size(), smaller.size(), codings.size()});
    // Rows of 26, 26 and 27 bytes give 37 grid rows.
    return static_cast<int>(longest) + kSpareGridRows;
}

std::string AlphabetEditorModel::cell(int row, int column) const {
    if (row < 0) return std::string();
    if (column == kGridPosition) return std::to_string(row + 1);
    // The const_cast only lets rowOf be reused; the row is read here, never written.
    const std::string* text = rowOf(const_cast<AlphabetEditorModel&>(*this), column);
    if (text == nullptr || static_cast<std::size_t>(row) >= text->size()) return std::string();
    return std::string(1, (*text)[static_cast<std::size_t>(row)]);
}

void AlphabetEditorModel::setCell(int row, int column, const std::string& text) {
    std::string* target = rowOf(*this, column);
    // A row may grow only inside gridRows, which grows as the longest row does. Writing past a
    // row's end appends at its end: on a 5-byte row, a write to row 8 becomes the 6th byte.
    if (target == nullptr || row < 0 || row >= gridRows()) return;
    const auto at = static_cast<std::size_t>(row);
    if (at < target->size()) {
        if (text.empty()) {
            // Erasing shifts every later character up one position, in this row only.
            target->erase(at, 1);
        } else {
            (*target)[at] = text[0];
        }
    } else if (!text.empty()) {
        target->push_back(text[0]);
    }
}

RowCounters AlphabetEditorModel::counters() const {
    // Each row is counted as the codes row cuts it, so a digraph's two
    // characters count as one symbol in every row.
    const SymbolLists symbols = splitSymbols(capital, smaller, codings);
    RowCounters c;
    c.capital = rowCounter(symbols.capitals, capital.size());
    c.small = rowCounter(symbols.smalls, smaller.size());
    c.codes = rowCounter(symbols.codings, codings.size());
    return c;
}

EditorCheck checkEditorAlphabet(const Alphabet& alphabet, bool showMessages, Host& host) {
    EditorCheck check;
    // Every failure keeps the symbols already found and records the message, showing it only when
    // asked.
    auto fail = [&](const std::string& message) {
        check.message = message;
        if (showMessages) host.showMessage(message);
        return check;
    };
    if (alphabet.name.empty()) return fail("The alphabet needs a name");

    FirstMessageHost quiet;
    // Validation reports through the quiet host, and fail then shows the first of its messages
    // once.
    AlphabetCheck valid =
        validateAlphabet(alphabet.capital, alphabet.smaller, alphabet.codings, true, quiet);
    check.symbols = valid.symbols;
    if (valid.error != kAlphabetValid) return fail(quiet.first);

    // A lead position coded as a continuation would silently start a symbol.
    if (alphabet.codings[0] == '^' || alphabet.codings[0] == '~')
        return fail("The codes cannot begin with a continuation mark (^ or ~)");

    const SymbolLists& s = check.symbols;
    // Counts are compared on the split symbols, not on raw bytes, so a digraph in the codes
    // matches one symbol in each case row.
    if (s.capitals.empty()) return fail("The capital length is zero");
    if (s.smalls.empty()) return fail("The smaller length is zero");
    if (s.codings.empty()) return fail("The codings length is zero");
    if (s.capitals.size() != s.codings.size())
        return fail("The length of the capital symbols differs from the codings length");
    if (s.smalls.size() != s.codings.size())
        return fail("The length of the smaller symbols differs from the codings length");

    // An alphabet is only of use when its scanner fits the automaton.
    Scanner scanner;
    auto automaton = std::make_unique<Automaton>();
    // Capitals are always merged here, whatever explainSample is later asked for.
    if (!buildScanner(rulesFor(alphabet, true), quiet, scanner) ||
        !automaton->loadProgram(scanner.program, scanner.classTables, quiet)) {
        // The fixed text covers a failure that left no message.
        return fail(quiet.first.empty() ? std::string("Alphabet is too large") : quiet.first);
    }
    check.ok = true;
    return check;
}

EditorCheck acceptEditorAlphabet(const Alphabet& alphabet, AlphabetSet& set, Host& host) {
    EditorCheck check = checkEditorAlphabet(alphabet, true, host);
    // The set changes only after every check has passed.
    if (check.ok) set.add(alphabet);
    return check;
}

std::string explainSample(const Alphabet& alphabet, const std::string& sample, bool mergeCapitals) {
    NullHost silent;
    // The silent host makes a failure come back as the returned text instead of being shown.
    const EditorCheck check = checkEditorAlphabet(alphabet, false, silent);
    if (!check.ok) return check.message + "\n";

    FirstMessageHost quiet;
    Scanner scanner;
    auto automaton = std::make_unique<Automaton>();
    // The scanner is built again with the caller's mergeCapitals, since the check built it merged.
    if (!buildScanner(rulesFor(alphabet, mergeCapitals), quiet, scanner) ||
        !automaton->loadProgram(scanner.program, scanner.classTables, quiet)) {
        return quiet.first + "\n";
    }

    std::string out = "Symbols:\n";
    char line[512];
    automaton->setInputText(sample);
    std::string token;
    int32_t value = 0;
    int32_t type = 0;
    // Scanning stops at the first result other than kScanDone, or at the end of the line or file.
    while (automaton->scanToken(token, value, type) == kScanDone) {
        if (type == kTokenEndOfLine || type == kTokenEndOfFile) break;
        if (token.size() == 1 && token[0] == '\0') break;  // the line's terminator
        const int k = symbolOfValue(value);
        // Only letter tokens whose symbol number falls within 1..symbolCount are described as
        // symbols; everything else is listed as no letter.
        if (isLetterType(type) && k >= 1 && k <= scanner.symbolCount()) {
            std::snprintf(line, sizeof line, "  %-6s symbol %d (%s %s), class %c, group %d%s\n",
                          visibleBytes(token).c_str(), k, visibleBytes(scanner.capitalForm(k)).c_str(),
                          visibleBytes(scanner.smallForm(k)).c_str(), scanner.classOf(k),
                          scanner.group(k), isSmallValue(value) ? ", small" : ", capital");
        } else {
            std::snprintf(line, sizeof line, "  %-6s no letter (type %d)\n", visibleBytes(token).c_str(),
                          static_cast<int>(type));
        }
        out += line;
    }

    // The words as every reader of words makes them, with their keys.
    automaton->setInputText(sample);
    // setInputText just above restarts the sample, so the word pass reads it from its beginning.
    SymbolReader symbols(*automaton);
    WordBuilder builder(symbols, scanner, mergeCapitals, nullptr, quiet);
    builder.startLine();
    std::vector<std::string> words;
    std::vector<std::string> keys;
    out += "Words and their keys:\n";
    while (true) {
        std::string word;
        std::string key;
        builder.readWord(word, type, key);
        // The list ends at the first result that is not a word.
        if (type != kTokenLetter) break;
        out += "  " + visibleBytes(word) + "  " + key + "\n";
        words.push_back(word);
        keys.push_back(key);
    }
    std::vector<std::size_t> order(words.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Indices are sorted, not words, so words and keys stay paired. The stable sort keeps words
    // with equal keys in sample order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return compareKeys(keys[a], keys[b]) < 0;
    });
    out += "In alphabetical order:";
    for (std::size_t i : order) out += " " + visibleBytes(words[i]);
    out += "\n";
    return out;
}

}  // namespace vrb
