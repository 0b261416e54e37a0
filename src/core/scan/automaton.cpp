#include "scan/automaton.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace vrb {

namespace {

// Numbers in program text saturate here, so codes stay within int32; a
// state that large lies outside every program and stops the run.
constexpr int32_t kMaxNumber = 100'000'000;

struct ClassInfo {
    std::array<int8_t, 256> type{};
    std::array<bool, 256> valueBearing{};
};

constexpr ClassInfo makeClassInfo() {
    ClassInfo info{};
    auto set = [&info](char c, int8_t type, bool valueBearing) {
        info.type[static_cast<unsigned char>(c)] = type;
        info.valueBearing[static_cast<unsigned char>(c)] = valueBearing;
    };
    set('.', kTokenDot, false);
    set('1', kTokenLetter, true);
    set('2', kTokenLetter, true);
    set('/', kTokenEolMarker, false);
    set('6', kTokenClass6, true);
    set('3', kTokenClass3, true);
    set('4', kTokenClass4, true);
    set('5', kTokenClass5, true);
    set('0', kTokenClass0, true);
    set('+', kTokenJoin, false);
    set('-', kTokenEndHyphen, false);
    set('#', kTokenHash, false);
    set('(', kTokenCommentBegin, true);
    set(')', kTokenCommentEnd, true);
    set('<', kTokenReferenceBegin, true);
    set('>', kTokenReferenceEnd, true);
    set(':', kTokenLineEnd, true);
    return info;
}

constexpr ClassInfo kClassInfo = makeClassInfo();

inline int32_t lookup(std::span<const int32_t> table, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < table.size() ? table[index] : 0;
}

inline int32_t lookup256(const std::array<int32_t, 256>& table, int32_t index) {
    return index >= 0 && index < 256 ? table[index] : 0;
}

// Text of one cell for the dump, in a form that the loader reads back.
std::string cellText(int32_t code, bool testPosition) {
    if (code == kCodeTrue && !testPosition) return "T";
    if (code == kCodeFalse) return "F";
    int32_t r = ((code % 4) + 4) % 4;
    int32_t q = (code - r) / 4;
    char buf[32];
    switch (r) {
        case kKindCall:
            if (q >= 7 && (q - 7) % 3 == 0) {
                std::snprintf(buf, sizeof buf, "%d", (q - 7) / 3);
                return buf;
            }
            break;
        case kKindSpecial:
            if (q >= 0) {
                std::snprintf(buf, sizeof buf, "S%d", q);
                return buf;
            }
            break;
        case kKindEqual:
            if (q >= 33 && q <= 126) return std::string("C") + static_cast<char>(q);
            if (q >= 0) {
                std::snprintf(buf, sizeof buf, "L%d", q);
                return buf;
            }
            if (q >= -128) return std::string("C") + static_cast<char>(q);
            break;
        case kKindNotEqual:
            if (q >= -128 && q <= 127 && q != 0) return std::string("N") + static_cast<char>(q);
            break;
    }
    // Codes that no program text produces (code 0 as a test, for one).
    std::snprintf(buf, sizeof buf, "?%d", code);
    return buf;
}

}  // namespace

int32_t tokenTypeOfClass(int32_t classChar) {
    return classChar >= 0 && classChar < 256 ? kClassInfo.type[classChar] : kTokenNoClass;
}

bool isValueBearingClass(int32_t classChar) {
    return classChar >= 0 && classChar < 256 && kClassInfo.valueBearing[classChar];
}

Automaton::Automaton() : cells_(kCellCount, 0) {}

void Automaton::clearProgram() {
    loaded_ = false;
    programEnd_ = top_ = pos_ = kFirstProgramCell;
    skipIndex_.clear();
    skipTables_.clear();
    directType_.fill(-1);
    directTopLimit_ = 0;
}

bool Automaton::loadProgram(std::string_view text, Host& host) {
    return loadProgram(text, ClassTables{}, host);
}

bool Automaton::loadProgram(std::string_view text, const ClassTables& tables, Host& host) {
    classes_ = tables;
    atEndOfFile_ = false;
    clearProgram();

    const size_t n = text.size();
    auto at = [&](size_t j) -> unsigned char {
        return j < n ? static_cast<unsigned char>(text[j]) : 0;
    };
    auto readNumber = [&](size_t& j) -> int32_t {
        int32_t d = 0;
        while (at(j) >= '0' && at(j) <= '9') {
            d = std::min(kMaxNumber, d * 10 + (at(j) - '0'));
            ++j;
        }
        return d;
    };

    int32_t loadIndex = kFirstProgramCell;
    size_t i = 0;
    for (;;) {
        // Find the next state line; "::" ends the program.
        size_t colon = text.find(':', i);
        if (colon == std::string_view::npos || at(colon + 1) == ':') break;
        i = colon + 1;
        // Tokens of the line, one cell each, until a character that starts
        // no token (normally the line feed).
        bool endOfText = false;
        for (;;) {
            while (at(i) == ' ') ++i;
            const unsigned char ch = at(i);
            int32_t code;
            if (ch == 'L') {
                ++i;
                code = 4 * readNumber(i) + 2;
            } else if (ch == 'S') {
                ++i;
                code = 4 * readNumber(i) + 1;
            } else if (ch == 'T') {
                ++i;
                code = kCodeTrue;
            } else if (ch == 'F') {
                ++i;
                code = kCodeFalse;
            } else if (ch == 'C' || ch == 'N') {
                // The named character is taken as a signed byte, as written.
                const unsigned char x = at(i + 1);
                if (x == 0) {
                    endOfText = true;
                    break;
                }
                i += 2;
                code = 4 * static_cast<int32_t>(static_cast<signed char>(x)) + (ch == 'C' ? 2 : 3);
            } else if (ch >= '0' && ch <= '9') {
                code = 4 * (3 * readNumber(i) + 7);
            } else {
                endOfText = ch == 0;
                break;
            }
            if (loadIndex >= kProgramLimit) {
                host.showMessage("Alphabet is too large");
                clearProgram();
                return false;
            }
            cells_[loadIndex++] = code;
        }
        if (endOfText) break;
    }
    programEnd_ = top_ = pos_ = loadIndex;
    loaded_ = true;
    prepareShortcuts();
    return true;
}

// ---- Shortcuts ----
//
// Everything here reasons about what the interpreter below would do with
// the current character ch at the current position, without consuming it.
// Whatever cannot be decided that way is Unknown and left to the interpreter.

bool Automaton::isPureSuccess(int32_t s) const {
    // S3, S9, S10 and S11 succeed and touch nothing.
    const int32_t code = cells_[static_cast<size_t>(s)];
    return code == 4 * kTestNop + 1 || code == 4 * kTestNop9 + 1 || code == 4 * kTestNop10 + 1 ||
           code == 4 * kTestNop11 + 1;
}

Automaton::Outcome Automaton::simulate(int32_t s, int32_t ch, int32_t framesLeft,
                                       int32_t& budget) const {
    const int32_t* const c = cells_.data();
    const int32_t lastState = programEnd_ - 3;
    // A machine that loops, or takes long, is left to the interpreter.
    while (--budget > 0) {
        if (s < kFirstProgramCell || s > lastState) return Outcome::Unknown;
        const int32_t code = c[s];
        const int32_t n = code / 4;
        const int32_t kind = code - 4 * n;
        bool flag;
        if (kind == kKindCall) {
            if (framesLeft <= 0) return Outcome::Unknown;
            const Outcome inner = simulate(n, ch, framesLeft - 1, budget);
            if (inner == Outcome::Unknown) return Outcome::Unknown;
            flag = inner == Outcome::ReturnsTrue;
        } else if (kind == kKindSpecial && n >= 1 && n <= 16) {
            if (isPureSuccess(s)) {
                flag = true;
            } else if (n == kTestAtLineEnd) {
                flag = ch == 0;
            } else {
                return Outcome::Unknown;  // sets value or type, or consumes
            }
        } else if (kind == kKindEqual || kind == kKindSpecial) {
            if (ch == n) return Outcome::Unknown;  // would consume
            flag = false;
        } else if (kind == kKindNotEqual) {
            if (ch != n) return Outcome::Unknown;
            flag = false;
        } else {
            flag = false;  // the tests that never match
        }
        const int32_t next = flag ? c[s + 1] : c[s + 2];
        if (next <= 0) return next == kCodeTrue ? Outcome::ReturnsTrue : Outcome::ReturnsFalse;
        s = next / 4;
    }
    return Outcome::Unknown;
}

int32_t Automaton::skipFrom(int32_t s, int32_t ch) const {
    const int32_t* const c = cells_.data();
    const int32_t lastState = programEnd_ - 3;
    // Steps of simulated states at most, so that loading stays quick.
    int32_t budget = 256;
    while (budget > 0) {
        const int32_t code = c[s];
        const int32_t n = code / 4;
        if (code - 4 * n != kKindCall) return s;
        // The call pushes one frame; its callee may push the others.
        const Outcome callee = simulate(n, ch, kSkipFrames - 1, budget);
        if (callee == Outcome::Unknown) return s;
        const int32_t next = callee == Outcome::ReturnsTrue ? c[s + 1] : c[s + 2];
        if (next <= 0) return s;  // a return: the interpreter takes it from s
        const int32_t target = next / 4;
        if (target < kFirstProgramCell || target > lastState) return s;
        // Tables are made from the last state back, so a later state's is
        // ready: a state without one never skips.
        if (target > s) {
            const int32_t table = skipIndex_[static_cast<size_t>(target)];
            return table < 0
                       ? target
                       : skipTables_[static_cast<size_t>(table) * 256 + static_cast<size_t>(ch)];
        }
        s = target;
    }
    return s;
}

void Automaton::prepareShortcuts() {
    constexpr int32_t kMaxTables = 4096;  // 1 KB each
    const int32_t lastState = programEnd_ - 3;
    skipIndex_.assign(static_cast<size_t>(std::max(programEnd_, kFirstProgramCell)), -1);
    skipTables_.clear();
    directType_.fill(-1);
    directTopLimit_ = 0;
    if (lastState < kFirstProgramCell) return;

    const int32_t* const c = cells_.data();
    std::array<int32_t, 256> landing{};
    int32_t tables = 0;
    // States are at cells 3d + 7; from the last one back (see skipFrom).
    for (int32_t s = kFirstProgramCell + 3 * ((lastState - kFirstProgramCell) / 3);
         s >= kFirstProgramCell && tables < kMaxTables; s -= 3) {
        const int32_t code = c[s];
        if (code - 4 * (code / 4) != kKindCall) continue;
        bool skips = false;
        for (int32_t ch = 0; ch < 256; ++ch) {
            landing[static_cast<size_t>(ch)] = skipFrom(s, ch);
            skips = skips || landing[static_cast<size_t>(ch)] != s;
        }
        if (!skips) continue;
        skipIndex_[static_cast<size_t>(s)] = tables++;
        skipTables_.insert(skipTables_.end(), landing.begin(), landing.end());
    }

    // The one-character answer. The entry state calls the generated machine
    // X; on true it goes to a state that succeeds and returns true, on false
    // to one that consumes a character and returns true. When X comes down
    // (after skipped calls) to "S6 T M" with M a state that succeeds and
    // returns false, the scan is: S6 on the character; if it succeeds the
    // character is the token; if not, X fails and the character is consumed
    // by the false branch, with the type S6 set and value 0.
    auto inProgram = [&](int32_t cell) { return cell >= kFirstProgramCell && cell <= lastState; };
    if (!inProgram(kEntryCell)) return;
    const int32_t entry = c[kEntryCell];
    const int32_t x = entry / 4;
    if (entry - 4 * x != kKindCall || !inProgram(x)) return;
    if (c[kEntryCell + 1] <= 0 || c[kEntryCell + 2] <= 0) return;
    const int32_t onTrue = c[kEntryCell + 1] / 4;
    const int32_t onFalse = c[kEntryCell + 2] / 4;
    if (!inProgram(onTrue) || !inProgram(onFalse)) return;
    if (!isPureSuccess(onTrue) || c[onTrue + 1] != kCodeTrue) return;
    const int32_t skipCode = c[onFalse];
    if ((skipCode != 4 * kTestSkip12 + 1 && skipCode != 4 * kTestSkip13 + 1 &&
         skipCode != 4 * kTestSkip14 + 1) ||
        c[onFalse + 1] != kCodeTrue)
        return;
    for (int32_t ch = 0; ch < 256; ++ch) {
        const int32_t l = skipFrom(x, ch);
        if (c[l] != 4 * kTestClassChar + 1 || c[l + 1] != kCodeTrue || c[l + 2] <= 0) continue;
        const int32_t m = c[l + 2] / 4;
        if (!inProgram(m) || !isPureSuccess(m) || c[m + 1] >= 0) continue;
        const int32_t cls = classes_.kind[static_cast<size_t>(ch)];
        directType_[static_cast<size_t>(ch)] = static_cast<int8_t>(tokenTypeOfClass(cls));
        directValue_[static_cast<size_t>(ch)] =
            isValueBearingClass(cls) ? classes_.value[static_cast<size_t>(ch)] : 0;
    }
    // The run puts the outermost mark at the line's end cell, the entry's
    // frame above it and up to kSkipFrames frames above that.
    directTopLimit_ = kCellCount - 1 - 3 - 3 * kSkipFrames;
}

void Automaton::setInputText(std::string_view text) {
    // Room for the NUL and for the cell that marks the outermost frame.
    const size_t room = static_cast<size_t>(kCellCount - programEnd_ - 2);
    const size_t length = std::min(text.size(), room);
    int32_t* out = cells_.data() + programEnd_;
    for (size_t i = 0; i < length; ++i) out[i] = static_cast<unsigned char>(text[i]);
    out[length] = 0;
    top_ = programEnd_ + static_cast<int32_t>(length) + 1;
    pos_ = programEnd_;
    atEndOfFile_ = false;
}

void Automaton::endLine(int32_t length) {
    length = std::clamp(length, 0, lineCapacity());
    top_ = programEnd_ + length;
    cells_[top_] = 0;
    pos_ = programEnd_;
    atEndOfFile_ = false;
}

std::span<const int32_t> Automaton::programCells() const {
    return std::span<const int32_t>(cells_.data() + kFirstProgramCell, cells_.data() + programEnd_);
}

std::string Automaton::dumpProgram() const {
    std::string out;
    char label[24];
    int state = 1;
    for (int32_t s = kFirstProgramCell; s < programEnd_; s += 3, ++state) {
        std::snprintf(label, sizeof label, "%d:", state);
        out += label;
        for (int32_t j = s; j < std::min(s + 3, programEnd_); ++j) {
            out += ' ';
            out += cellText(cells_[j], j == s);
        }
        out += '\n';
    }
    out += "::\n";
    return out;
}

int Automaton::run(std::string& token, int32_t& value, int32_t& type, const AuxTables* aux) {
    token.clear();
    value = 0;
    type = kTokenNoClass;
    if (atEndOfFile_) {
        type = kTokenEndOfFile;
        return kScanDone;
    }
    if (!loaded_) {
        type = kTokenEndOfLine;
        return kScanStopped;
    }
    int32_t top = top_;
    int32_t pos = pos_;
    if (pos >= top) {
        type = kTokenEndOfLine;
        return kScanDone;
    }

    int32_t* const c = cells_.data();
    const int32_t inputEnd = top;
    const int32_t start = pos;
    // Highest test cell of a state that lies wholly inside the program.
    const int32_t lastState = programEnd_ - 3;
    const AuxTables noAux{};
    const AuxTables& tables = aux ? *aux : noAux;
    int status = kScanDone;

    // The outermost frame: its mark 0 ends the run when the entry state
    // returns. For a file line this cell is also the line's terminator.
    int32_t mark = top;
    c[top++] = 0;
    int32_t s = kEntryCell;
    if (s > lastState || top >= kCellCount) {
        status = kScanStopped;
        goto finish;
    }

    for (;;) {
        const int32_t code = c[s];
        const int32_t n = code / 4;
        const int32_t kind = code - 4 * n;
        bool flag = true;
        int32_t next;
        if (kind == kKindCall) {
            if (shortcuts_ && skipIndex_[static_cast<size_t>(s)] >= 0 &&
                top + 3 * kSkipFrames <= kCellCount && pos < kCellCount) {
                const int32_t ch = c[pos];
                if (ch >= 0 && ch < 256) {
                    const int32_t landing =
                        skipTables_[static_cast<size_t>(skipIndex_[static_cast<size_t>(s)]) * 256 +
                                    static_cast<size_t>(ch)];
                    if (landing != s) {
                        s = landing;
                        continue;
                    }
                }
            }
            if (top + 3 > kCellCount || n < kFirstProgramCell || n > lastState) {
                status = kScanStopped;
                goto finish;
            }
            c[top] = mark;
            c[top + 1] = s;
            c[top + 2] = pos;
            mark = top;
            top += 3;
            s = n;
            continue;
        }
        if (pos >= kCellCount) {
            status = kScanStopped;
            goto finish;
        }
        const int32_t ch = c[pos];
        if (kind == kKindSpecial && n >= 1 && n <= 16) {
            const int32_t fCell = c[s + 2] / 4;
            switch (n) {
                case kTestClassType:
                    type = tokenTypeOfClass(fCell);
                    if (!isValueBearingClass(fCell)) {
                        value = 0;
                        next = kCodeTrue;
                        goto take_successor;
                    }
                    break;
                case kTestAuxValue:
                    value = lookup(tables.value, fCell);
                    break;
                case kTestAuxClass: {
                    const int32_t cls = lookup(tables.kind, ch);
                    value = lookup(tables.value, lookup(tables.index, ch));
                    type = tokenTypeOfClass(cls);
                    if (!isValueBearingClass(cls)) value = 0;
                    flag = value != 0;
                    if (flag) ++pos;
                    break;
                }
                case kTestClassValue:
                    value = lookup256(classes_.value, fCell);
                    break;
                case kTestClassChar: {
                    const int32_t cls = lookup256(classes_.kind, ch);
                    value = lookup256(classes_.value, ch);
                    type = tokenTypeOfClass(cls);
                    if (!isValueBearingClass(cls)) value = 0;
                    flag = value != 0;
                    if (flag) ++pos;
                    break;
                }
                case kTestSetValue:
                    value = fCell;
                    break;
                case kTestAtLineEnd:
                    flag = ch == 0;
                    break;
                case kTestSkip12:
                case kTestSkip13:
                case kTestSkip14:
                    ++pos;
                    break;
                case kTestRange15:
                case kTestRange16: {
                    if (s + 7 >= programEnd_) {
                        flag = false;
                        break;
                    }
                    const int32_t lo1 = c[s + 3] / 4, hi1 = c[s + 4] / 4, base = c[s + 5] / 4;
                    const int32_t lo2 = c[s + 6] / 4, hi2 = c[s + 7] / 4;
                    // Wide arithmetic: the cells and tables may hold any values.
                    const int64_t baseValue = lookup(tables.value, base);
                    if (lo1 <= ch && ch <= hi1) {
                        value = static_cast<int32_t>(baseValue + ch - lo1);
                        ++pos;
                    } else if (lo2 <= ch && ch <= hi2) {
                        value = static_cast<int32_t>(baseValue + ch - lo2);
                        ++pos;
                    } else {
                        flag = false;
                    }
                    break;
                }
                default:  // S3, S9, S10, S11: succeed
                    break;
            }
        } else if (kind == kKindEqual || kind == kKindSpecial) {
            // A special test number outside 1..16 compares like kind 2.
            flag = ch == n;
            if (flag) ++pos;
        } else if (kind == kKindNotEqual) {
            flag = ch != n;
            if (flag) ++pos;
        } else {
            // Negative kinds come from "C" or "N" with a byte above 127: no test.
            flag = false;
        }
        next = flag ? c[s + 1] : c[s + 2];

    take_successor:
        // Returns from sub-machines until a successor names a state.
        while (next <= 0) {
            top = mark;
            const int32_t outer = c[mark];
            if (outer == 0) goto finish;  // the outermost machine returned
            s = c[mark + 1];
            mark = outer;
            if (next == kCodeTrue) {
                flag = true;
            } else {
                flag = false;
                pos = c[top + 2];  // give back what the sub-machine consumed
            }
            next = flag ? c[s + 1] : c[s + 2];
        }
        s = next / 4;
        if (s < kFirstProgramCell || s > lastState) {
            status = kScanStopped;
            goto finish;
        }
    }

finish : {
    const int32_t end = std::min(pos, kCellCount);
    for (int32_t i = start; i < end; ++i) token.push_back(static_cast<char>(c[i] & 0xFF));
}
    if (status == kScanStopped) {
        // Abandon the rest of the line; readers go on with the next one.
        type = kTokenEndOfLine;
        value = 0;
        pos = inputEnd;
    }
    top_ = inputEnd;
    pos_ = pos;
    return status;
}

}  // namespace vrb
