/*
 * Keeps the reference letters' values and a run's line counters, and turns them into a citation
 * string. parseReference reads one reference from any token source, stores the letter's value,
 * records which letters changed and re-renders. countLineEnd and countHyphenLineEnd advance the
 * counters at line ends and re-render. renderCitation is the one place that rebuilds the L value
 * from the line counter, expands the template and asks the filter tables whether the position is
 * selected or ends the run; holdCitation defers it. startReferences must come first, since it sets
 * the template, the width and the first citation.
 */
#include "reading/references.h"

#include <cstdio>
#include <limits>
#include <utility>

namespace vrb {

namespace {

constexpr int32_t kMaxCounter = std::numeric_limits<int32_t>::max();

// Line numbers wider than this cannot come from any real text; the cap keeps
// a broken digit count from producing absurd citations.
constexpr int kMaxLineNumberWidth = 30;

int32_t increment(int32_t n) {
    // Saturating: 2147483647 stays 2147483647, so a huge text keeps its last number rather than
    // wrapping to a negative one.
    return n < kMaxCounter ? n + 1 : n;
}

// A value read as a decimal number, as the line reference takes it: leading
// white space, an optional sign and the leading digits; 0 without digits.
// Saturates at the int32 range.
int32_t leadingNumber(const std::string& text) {
    size_t pos = 0;
    // Blanks are the space and the control characters tab through carriage return, the set isspace
    // uses in the C locale.
    while (pos < text.size() && (text[pos] == ' ' || (text[pos] >= '\t' && text[pos] <= '\r'))) {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    int64_t n = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        n = n * 10 + (text[pos] - '0');
        // Clamping at every digit keeps n inside int64 however many digits follow; "99999999999"
        // gives 2147483647.
        if (n > kMaxCounter) n = kMaxCounter;
    }
    // Traced: "  -12ab" gives -12, "+7" gives 7, and "abc" or "" give 0; a negative overflow ends
    // at -2147483647.
    return static_cast<int32_t>(negative ? -n : n);
}

// The file name without its directory; both separators count, since project
// files may come from Windows.
std::string_view baseName(std::string_view path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Appends n as printf writes it with "%*ld" for width (zero: "%0*ld"):
// citations are made at every line end and reference, so without snprintf.
void appendDecimal(std::string& out, long long n, int width, bool zero) {
    char digits[24];
    int count = 0;
    // Negating in unsigned arithmetic gives the magnitude even for the most negative long long,
    // whose signed negation would overflow.
    unsigned long long u =
        n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    // The do loop writes at least one digit, so 0 comes out as "0"; digits are gathered lowest
    // first and emitted in reverse.
    do {
        digits[count++] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u != 0);
    // The sign counts toward the width: -7 at width 4 gives "  -7" with blanks and "-007" with
    // zeros, the zeros after the sign. Wider numbers are never cut.
    const int length = count + (n < 0 ? 1 : 0);
    const auto pad = static_cast<std::size_t>(width > length ? width - length : 0);
    if (zero) {
        if (n < 0) out += '-';
        out.append(pad, '0');
    } else {
        out.append(pad, ' ');
        if (n < 0) out += '-';
    }
    while (count > 0) out += digits[--count];
}

bool hasEnabledRow(const FilterTable& table) {
    // Rows past kFilterRows are not read even if rowCount claims more, which keeps the rowEnabled
    // index in range.
    const int rows = table.rowCount < kFilterRows ? table.rowCount : kFilterRows;
    for (int r = 0; r < rows; ++r) {
        if (table.rowEnabled[static_cast<size_t>(r)]) return true;
    }
    return false;
}

}  // namespace

void References::startReferences(const ScanningRules& rules, const ReferenceSettings& settings) {
    for (size_t c = 0; c < values_.size(); ++c) {
        // An empty value becomes one blank so that the letter still holds a place; renderCitation
        // trims trailing blanks again.
        values_[c] = rules.refvalue[c].empty() ? std::string(" ") : rules.refvalue[c];
    }
    lineCounter_ = 1;
    endOfLineCount_ = 1;
    nonBlank_ = true;
    template_ = settings.citationTemplate;
    leadingZero_ = settings.leadingZero;
    // maxDigits is clamped to 0..30; with 5 the format built below is "%05d" with leading zeros
    // and "%5d" without.
    width_ = settings.maxDigits < 0                     ? 0
             : settings.maxDigits > kMaxLineNumberWidth ? kMaxLineNumberWidth
                                                        : settings.maxDigits;
    char format[32];
    std::snprintf(format, sizeof format, leadingZero_ ? "%%0%ldd" : "%%%ldd",
                  static_cast<long>(width_));
    lineNumberFormat_ = format;
    filter_ = settings.filter;
    stopRequested_ = false;
    selected_ = true;
    fileIndex_ = 0;
    fileName_.clear();
    physicalLine_ = 1;
    // Holding is cleared before the final render so that the first citation is built now rather
    // than only marked stale.
    held_ = false;
    changedLetters_ = 0;
    changedAgainLetters_ = 0;
    renderCitation(false);
}

void References::setFile(int fileIndex, std::string fileName) {
    fileIndex_ = fileIndex;
    fileName_ = std::move(fileName);
}

void References::startLine(int physicalLine) {
    physicalLine_ = physicalLine;
    nonBlank_ = false;
}

template <typename Next>
int References::parseReference(Next&& next) {
    auto endsFile = [](int type) { return type == kEndOfFile || type == kEndOfFiles; };
    auto endsReference = [&](int type) { return type == kReferenceEnd || endsFile(type); };
    // Malformed: everything up to and including the reference end goes.
    auto skipRest = [&]() {
        while (true) {
            int type = next().second;
            if (endsReference(type)) return type;
        }
    };

    std::pair<std::string_view, int> token = next();
    // An empty reference ends at its own end rather than at the next one.
    if (endsReference(token.second)) return token.second;
    char letter = token.first.empty() ? '\0' : token.first[0];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    // A first character that is no letter, such as a digit, skips the whole reference and changes
    // nothing.
    if (letter < 'A' || letter > 'Z') return skipRest();

    token = next();
    if (endsReference(token.second)) return token.second;  // "<B>": no value, ignored
    // A second character other than a blank means a longer code such as "<AB x>", which is skipped
    // as malformed.
    if (token.first != " ") return skipRest();             // only one-letter codes

    // Blanks after the separating one are dropped: "<B   12 3>" gives "12 3", the inner blank
    // kept.
    do {
        token = next();
    } while (token.first == " " && !endsReference(token.second));
    std::string value;
    while (!endsReference(token.second)) {
        value += token.first;
        token = next();
    }
    if (endsFile(token.second)) return token.second;  // unclosed: swallowed, ignored

    // "<L 120a>" sets the line counter to 120; the render below then rewrites the L value from the
    // counter.
    if (letter == 'L') lineCounter_ = leadingNumber(value);
    std::string& old = values_[static_cast<unsigned char>(letter)];
    if (old != value) {
        // Letter C is bit 2. A letter that changes while its bit is already set also lands in
        // changedAgainLetters_, which changedOnceLetters subtracts; storing the same value sets no
        // bit.
        const uint32_t bit = 1u << (letter - 'A');
        changedAgainLetters_ |= changedLetters_ & bit;
        changedLetters_ |= bit;
    }
    old = std::move(value);
    renderCitation(false);
    return kReferenceEnd;
}

int References::readReference(const NextReferenceToken& nextToken) {
    ReferenceToken current;
    return parseReference([&]() {
        // The token is kept in current so that the returned string_view stays valid until the next
        // call, by which time parseReference has copied it.
        current = nextToken();
        return std::pair<std::string_view, int>(current.text, current.type);
    });
}

void References::readReferenceText(std::string_view inner) {
    std::size_t at = 0;
    parseReference([&]() {
        // Past the last character every call reports a reference end, so parsing always finishes
        // with kReferenceEnd and never meets an end of file.
        if (at >= inner.size()) return std::pair<std::string_view, int>({}, kReferenceEnd);
        const std::string_view ch = inner.substr(at++, 1);
        return std::pair<std::string_view, int>(ch, 0);
    });
}

void References::countLineEnd(std::string_view text, int type) {
    if (type != kEndOfLineMarker) {
        if (text != " ") nonBlank_ = true;
        return;
    }
    // A line of only blanks advances the end-of-line count but not the line counter.
    endOfLineCount_ = increment(endOfLineCount_);
    if (nonBlank_) {
        lineCounter_ = increment(lineCounter_);
        nonBlank_ = false;
    }
    // The citation is rendered for the next line, so '#' shows the physical line plus one.
    renderCitation(true);
}

void References::countHyphenLineEnd() {
    // Unlike countLineEnd, this grows the counter whatever the non-blank flag says and leaves the
    // end-of-line count alone.
    lineCounter_ = increment(lineCounter_);
    renderCitation(true);
}

std::string References::formatLineNumber(int32_t n) const {
    std::string text;
    appendDecimal(text, n, width_, leadingZero_);
    return text;
}

ReferenceState References::state() const {
    ReferenceState s;
    for (int c = 0; c < 26; ++c) {
        if (c != 'L' - 'A')
            s.values[static_cast<size_t>(c)] = values_[static_cast<size_t>('A' + c)];
    }
    s.lineCounter = lineCounter_;
    s.endOfLineCount = endOfLineCount_;
    s.nonBlank = nonBlank_;
    s.atLineEnd = held_ && stale_ ? staleAtLineEnd_ : lastAtLineEnd_;
    return s;
}

void References::restore(const ReferenceState& state, int fileIndex, std::string fileName,
                         int physicalLine) {
    for (int c = 0; c < 26; ++c) {
        // L is skipped in both directions because renderCitation rebuilds its value from
        // lineCounter.
        if (c != 'L' - 'A')
            values_[static_cast<size_t>('A' + c)] = state.values[static_cast<size_t>(c)];
    }
    lineCounter_ = state.lineCounter;
    endOfLineCount_ = state.endOfLineCount;
    nonBlank_ = state.nonBlank;
    fileIndex_ = fileIndex;
    fileName_ = std::move(fileName);
    physicalLine_ = physicalLine;
    renderCitation(state.atLineEnd);
}

void References::renderCitation(bool atLineEnd) {
    lastAtLineEnd_ = atLineEnd;
    // While held only the arguments are noted; releaseCitation later renders once with the latest
    // of them.
    if (held_) {
        stale_ = true;
        staleAtLineEnd_ = atLineEnd;
        return;
    }
    stale_ = false;
    std::string& lineValue = values_[static_cast<unsigned char>('L')];
    lineValue.clear();
    // With width 4 and leading zeros, counter 12 gives L the value "0012".
    appendDecimal(lineValue, lineCounter_, width_, leadingZero_);

    const long line = static_cast<long>(physicalLine_) + (atLineEnd ? 1 : 0);
    std::string out;
    for (char c : template_) {
        switch (c) {
            case '#':
                appendDecimal(out, line, 6, false);
                out += ' ';
                break;
            case '$':
                appendDecimal(out, endOfLineCount_, 6, false);
                out += ' ';
                break;
            case '%':
                out += fileName_;
                out += ' ';
                break;
            case '@':
                out += baseName(fileName_);
                out += ' ';
                break;
            case '~':
                // File indexes count from 0 but are shown from 1 in a field of three: index 0
                // gives "  1 ".
                appendDecimal(out, static_cast<long long>(fileIndex_) + 1, 3, false);
                out += ' ';
                break;
            default:
                // Any other character, lower-case letters included, adds nothing, and a letter
                // with an empty value is left out.
                if (c >= 'A' && c <= 'Z') {
                    const std::string& v = values_[static_cast<unsigned char>(c)];
                    if (!v.empty()) {
                        out += v;
                        out += ' ';
                    }
                }
                break;
        }
    }
    size_t last = out.find_last_not_of(' ');
    // Trailing blanks are removed; output of blanks only becomes an empty citation.
    out.erase(last == std::string::npos ? 0 : last + 1);
    citation_ = std::move(out);

    // Without a filter, or with filtering off, every position is selected and the stop flag is
    // left as it is.
    selected_ = true;
    if (filter_ && filter_->filtered) {
        selected_ = PositionPasses(filter_->select, values_, template_);
        // A stop table whose rows are all switched off would pass every
        // position and end the run at once; it is taken as no stop table.
        if (hasEnabledRow(filter_->stop) && PositionPasses(filter_->stop, values_, template_)) {
            // Only startReferences clears this, so once a stop position is met the request stands
            // for the rest of the run.
            stopRequested_ = true;
        }
    }
}

}  // namespace vrb
