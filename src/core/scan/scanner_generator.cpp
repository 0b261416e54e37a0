#include "scan/scanner_generator.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace vrb {

namespace {

// Successor codes as the program text writes them: a state number, or T / F.
constexpr int kTrue = 0;
constexpr int kFalse = -1;

// The class character of the end hyphen, whose block looks ahead.
constexpr char kEndHyphenClass = '-';

bool eolIsSet(const std::string& eol) {
    return !eol.empty() && eol != " ";
}

// The delimiter's lead class followed by a caret per further character.
std::string delimiterCoding(char classCharacter, std::size_t length) {
    return std::string(1, classCharacter) + std::string(length > 0 ? length - 1 : 0, '^');
}

void appendDelimiter(ExtendedRows& rows, const std::string& form, const std::string& coding) {
    rows.capital += form;
    rows.smaller += form;
    rows.codings += coding;
}

// Writes program lines with the exact formats the loader and the tests expect.
class ProgramWriter {
  public:
    explicit ProgramWriter(std::string& text) : text_(text) {}

    void format(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
        char buffer[128];
        va_list args;
        va_start(args, fmt);
        const int n = std::vsnprintf(buffer, sizeof buffer, fmt, args);
        va_end(args);
        if (n > 0) text_.append(buffer, static_cast<std::size_t>(std::min<int>(n, 127)));
    }

    void emptyLine() { text_ += "\n"; }

    // A character test: printable codes 33..127 in the C form, every other
    // code (blank, controls, 128..255) in the L form.
    void test(int label, unsigned char c, int onTrue, int onFalse) {
        format("%d: ", label);
        if (c >= 33 && c <= 127)
            format("C%c", static_cast<char>(c));
        else
            format("L%d", static_cast<int>(c));
        text_ += ' ';
        successor(onTrue);
        text_ += ' ';
        successor(onFalse);
        text_ += '\n';
    }

    // A header: call the sub-machine at callee, then go on to onTrue / onFalse.
    void call(int label, int callee, int onTrue, int onFalse) {
        format("%d: %d ", label, callee);
        successor(onTrue);
        text_ += ' ';
        successor(onFalse);
        text_ += '\n';
    }

    // Sets the token value and continues at the class state.
    void setValue(int label, int classStateNumber, int value) {
        format("%d: S7 %d L%d\n", label, classStateNumber, value);
    }

  private:
    void successor(int code) {
        if (code == kTrue)
            text_ += 'T';
        else if (code == kFalse)
            text_ += 'F';
        else
            format("%d", code);
    }

    std::string& text_;
};

// One multi-character symbol to be written as a block.
struct BlockSymbol {
    int k;
    char classCharacter;
    std::string capital;
    std::string small;
    bool endHyphen;  // class "-" with an eol marker to look ahead for
};

// The end hyphen's forms are its string followed by two NULs that only keep
// the symbol out of the class tables; its block tests the string itself.
std::string endHyphenText(const std::string& form) {
    std::string h = form;
    for (int i = 0; i < 2 && !h.empty() && h.back() == '\0'; ++i) h.pop_back();
    return h;
}

// The number of states a block takes; must agree with writeBlock.
int blockSize(const BlockSymbol& s, const std::string& eol) {
    const int a = static_cast<int>(s.capital.size());
    const int b = static_cast<int>(s.small.size());
    if (s.endHyphen) {
        const int m = static_cast<int>(endHyphenText(s.capital).size());
        return 4 + 2 * m + static_cast<int>(eol.size());
    }
    if (s.capital == s.small) return 2 + a;
    if (a == b) return 2 * a + 4;
    const int lo = std::min(a, b);
    const int hi = std::max(a, b);
    if (lo == 1) return 5 + hi;
    return 6 + 4 * (lo - 1) + (hi - lo);
}

// Pairs for positions 1 .. count: each accepts the capital or the small
// form's character there. The last pair succeeds into last.
void writePairs(ProgramWriter& w, int first, const std::string& capital, const std::string& small,
                int count, int last) {
    for (int i = 1; i <= count; ++i) {
        const int capState = first + 2 * (i - 1);
        const int next = i == count ? last : capState + 2;
        w.test(capState, static_cast<unsigned char>(capital[static_cast<std::size_t>(i)]), next,
               capState + 1);
        w.test(capState + 1, static_cast<unsigned char>(small[static_cast<std::size_t>(i)]), next,
               kFalse);
    }
}

// A run of one test per character of text[from..], starting at state first;
// the last succeeds into last.
void writeRun(ProgramWriter& w, int first, const std::string& text, std::size_t from, int last) {
    for (std::size_t j = from; j < text.size(); ++j) {
        const int state = first + static_cast<int>(j - from);
        const int next = j + 1 == text.size() ? last : state + 1;
        w.test(state, static_cast<unsigned char>(text[j]), next, kFalse);
    }
}

void writeBlock(ProgramWriter& w, const BlockSymbol& s, int x, int next, const std::string& eol) {
    const int cls = classState(s.classCharacter);
    const int capValue = capitalValue(s.k);
    const int smallVal = smallValue(s.k);
    const int a = static_cast<int>(s.capital.size());
    const int b = static_cast<int>(s.small.size());

    if (s.endHyphen) {
        // Recognised only when the look-ahead copy finds the line end or the
        // eol marker after it; what follows is not consumed.
        const std::string h = endHyphenText(s.capital);
        const int m = static_cast<int>(h.size());
        const int copy = x + 3 + m;
        const int lineEnd = copy + m;
        w.format("%d: %d %ld %d\n", x, x + 1, static_cast<long>(next), x + 2);
        w.format("%d: %ld F T\n", x + 1, static_cast<long>(copy));
        writeRun(w, x + 2, h, 0, x + 2 + m);
        w.setValue(x + 2 + m, cls, capValue);
        writeRun(w, copy, h, 0, lineEnd);
        w.format("%d: S8 T %d\n", lineEnd, lineEnd + 1);
        writeRun(w, lineEnd + 1, eol, 0, kTrue);
        w.emptyLine();
        return;
    }

    if (s.capital == s.small) {
        w.call(x, x + 2, x + 1, next);
        w.setValue(x + 1, cls, capValue);
        writeRun(w, x + 2, s.capital, 0, kTrue);
        w.emptyLine();
        return;
    }

    if (a == b) {
        // Capital-initial and small-initial alternatives share their pairs.
        const int y = x + 2 * a + 1;
        w.call(x, x + 2, x + 1, y);
        w.setValue(x + 1, cls, capValue);
        w.test(x + 2, static_cast<unsigned char>(s.capital[0]), x + 3, kFalse);
        writePairs(w, x + 3, s.capital, s.small, a - 1, kTrue);
        w.call(y, y + 2, y + 1, next);
        w.setValue(y + 1, cls, smallVal);
        w.test(y + 2, static_cast<unsigned char>(s.small[0]), x + 3, kFalse);
        w.emptyLine();
        w.emptyLine();
        return;
    }

    const bool capitalLonger = a > b;
    const std::string& longer = capitalLonger ? s.capital : s.small;
    const std::string& shorter = capitalLonger ? s.small : s.capital;
    const int longerValue = capitalLonger ? capValue : smallVal;
    const int shorterValue = capitalLonger ? smallVal : capValue;
    const int lo = std::min(a, b);

    if (lo == 1) {
        // The longer form first; the one-character form has a header of its
        // own so that it yields its own value.
        const int y = x + 2 + static_cast<int>(longer.size());
        w.call(x, x + 2, x + 1, y);
        w.setValue(x + 1, cls, longerValue);
        writeRun(w, x + 2, longer, 0, kTrue);
        w.call(y, y + 2, y + 1, next);
        w.setValue(y + 1, cls, shorterValue);
        w.test(y + 2, static_cast<unsigned char>(shorter[0]), kTrue, kFalse);
        w.emptyLine();
        w.emptyLine();
        return;
    }

    // Both longer than one character: the alternative that begins with the
    // longer form's first character is tried first.
    const int pairs = lo - 1;
    const int run = x + 3 + 2 * pairs;
    const int y = run + static_cast<int>(longer.size()) - lo;
    w.call(x, x + 2, x + 1, y);
    w.setValue(x + 1, cls, longerValue);
    w.test(x + 2, static_cast<unsigned char>(longer[0]), x + 3, kFalse);
    writePairs(w, x + 3, s.capital, s.small, pairs, run);
    writeRun(w, run, longer, static_cast<std::size_t>(lo), kTrue);
    w.call(y, y + 2, y + 1, next);
    w.setValue(y + 1, cls, shorterValue);
    w.test(y + 2, static_cast<unsigned char>(shorter[0]), y + 3, kFalse);
    writePairs(w, y + 3, s.capital, s.small, pairs, kTrue);
    w.emptyLine();
    w.emptyLine();
}

}  // namespace

ExtendedRows extendRows(const ScanningRules& rules) {
    ExtendedRows rows{rules.capital, rules.smaller, rules.codings};
    if (rules.references && !rules.refbegin.empty() && !rules.refend.empty()) {
        appendDelimiter(rows, rules.refbegin + rules.refend,
                        delimiterCoding('<', rules.refbegin.size()) +
                            delimiterCoding('>', rules.refend.size()));
    }
    // A project file marks comments by a non-empty rmcontext; a commit clears
    // that field and keeps the choice in comments.
    const bool commentsOn = rules.comments || !rules.rmcontext.empty();
    if (commentsOn && !rules.begincomment.empty() && !rules.endcomment.empty()) {
        appendDelimiter(rows, rules.begincomment + rules.endcomment,
                        delimiterCoding('(', rules.begincomment.size()) +
                            delimiterCoding(')', rules.endcomment.size()));
    }
    const bool eolOn = eolIsSet(rules.eol);
    if (eolOn) appendDelimiter(rows, rules.eol, delimiterCoding('/', rules.eol.size()));
    if (!rules.join.empty())
        appendDelimiter(rows, rules.join, delimiterCoding('+', rules.join.size()));
    if (!rules.endhyphen.empty() && eolOn) {
        appendDelimiter(rows, rules.endhyphen + std::string(2, '\0'),
                        delimiterCoding('-', rules.endhyphen.size() + 2));
    }
    appendDelimiter(rows, std::string("\n") + '\0', "::");
    return rows;
}

std::string programPrologue() {
    std::string text;
    ProgramWriter w(text);
    w.format("1: L0 T 2\n");
    w.format("2: %d 3 4\n", kFirstGeneratedState);
    w.format("3: S12 1 00\n");
    w.format("4: S15 1 00\n");
    w.format("5: %d 6 7\n", kFirstGeneratedState);
    w.format("6: S11 T 00\n");
    w.format("7: S14 T 00\n");
    static const char kClasses[] = "0123456789()<>/+-.#:";
    for (int i = 0; kClasses[i] != '\0'; ++i) w.format("%d: S1 T C%c\n", 8 + i, kClasses[i]);
    return text;
}

int classState(char c) {
    if (c >= '0' && c <= '9') return 8 + (c - '0');
    switch (c) {
        case '(':
            return 18;
        case ')':
            return 19;
        case '<':
            return 20;
        case '>':
            return 21;
        case '/':
            return 22;
        case '+':
            return 23;
        case '-':
            return 24;
        case '#':
            return 26;
        case ':':
            return 27;
        default:
            return 25;  // "." and every character without a class of its own
    }
}

bool buildScanner(const ScanningRules& rules, Host& host, Scanner& scanner) {
    const ExtendedRows rows = extendRows(rules);
    Scanner built;
    built.symbols = splitSymbols(rows.capital, rows.smaller, rows.codings);
    for (std::size_t i = 0; i < built.symbols.size(); ++i) {
        if (built.symbols.capitals[i].empty() || built.symbols.smalls[i].empty()) {
            host.showMessage("no more choices");
            return false;
        }
    }
    built.groups = groupNumbers(built.symbols.codings);
    built.leaders = groupLeaders(built.symbols.codings);

    // Class tables: one-character forms; the capital value wins over the
    // small one, a later symbol over an earlier one.
    std::vector<BlockSymbol> blocks;
    for (int k = 1; k <= built.symbolCount(); ++k) {
        const std::string& cap = built.capitalForm(k);
        const std::string& small = built.smallForm(k);
        const char cls = built.classOf(k);
        const int kind = static_cast<unsigned char>(cls);
        if (small.size() == 1) {
            const auto c = static_cast<unsigned char>(small[0]);
            built.classTables.value[c] = smallValue(k);
            built.classTables.kind[c] = kind;
        }
        if (cap.size() == 1) {
            const auto c = static_cast<unsigned char>(cap[0]);
            built.classTables.value[c] = capitalValue(k);
            built.classTables.kind[c] = kind;
        }
        if (cap.size() > 1 || small.size() > 1) {
            const bool endHyphen = cls == kEndHyphenClass && cap == small && eolIsSet(rules.eol);
            blocks.push_back({k, cls, cap, small, endHyphen});
        }
    }

    // Program: prologue, an empty line, the blocks chained in alphabet order,
    // then the class-table lookup and the final failure.
    built.program = programPrologue();
    ProgramWriter w(built.program);
    w.emptyLine();
    int x = kFirstGeneratedState;
    for (const BlockSymbol& block : blocks) {
        const int next = x + blockSize(block, rules.eol);
        writeBlock(w, block, x, next, rules.eol);
        x = next;
    }
    w.format("%d: S6 T %d\n", x, x + 1);
    w.format("%d: S3 F F\n", x + 1);
    w.format("::\n");

    scanner = std::move(built);
    return true;
}

}  // namespace vrb
