#include "scan/word_builder.h"

#include <array>

namespace vrb {

namespace {

// "0000" to "9999", four characters each, back to back.
struct CodeTable {
    std::array<char, 40000> text{};
    constexpr CodeTable() {
        for (int n = 0; n < 10000; ++n) {
            text[4 * n] = static_cast<char>('0' + n / 1000);
            text[4 * n + 1] = static_cast<char>('0' + n / 100 % 10);
            text[4 * n + 2] = static_cast<char>('0' + n / 10 % 10);
            text[4 * n + 3] = static_cast<char>('0' + n % 10);
        }
    }
};

constexpr CodeTable kCodes;
constexpr std::string_view kLevelSeparator = "0000";

}  // namespace

std::string_view keyCode(int n) {
    if (n < 0) n = 0;
    if (n > 9999) n = 9999;
    return std::string_view(kCodes.text.data() + 4 * n, 4);
}

WordBuilder::WordBuilder(SymbolReader& symbols, const Scanner& scanner, bool mergeCapitals,
                         TextReader* text, Host& host)
    : symbols_(symbols), scanner_(scanner), merge_(mergeCapitals), text_(text), host_(host) {}

bool WordBuilder::startFile() {
    current_ = Symbol{};
    return nextLine();
}

bool WordBuilder::nextLine() {
    Automaton& automaton = symbols_.automaton();
    if (text_ == nullptr) {
        automaton.setAtEndOfFile(true);
        return false;
    }
    if (text_->readInputLine(automaton, host_) != 0) return false;
    ++lines_;
    characters_ += automaton.top() - automaton.programEnd() + 1;
    if (yieldInterval_ > 0 && lines_ % yieldInterval_ == 0) host_.yield();
    return true;
}

int WordBuilder::symbolNumber() const {
    const int k = symbolOfValue(current_.value);
    return k >= 1 && k <= scanner_.symbolCount() ? k : 0;
}

int WordBuilder::groupOf(int k) const {
    return k >= 1 && k <= static_cast<int>(scanner_.groups.size()) ? scanner_.group(k) : 0;
}

void WordBuilder::addLetter(std::string& word, bool firstLevel) {
    const int k = symbolNumber();
    k3_ += keyCode(10 * k);
    (firstLevel ? k1_ : k2_) += keyCode(10 * groupOf(k));
    if (merge_) {
        if (k > 0)
            word += scanner_.smallForm(k);
        else
            word += current_.token;
    } else {
        word += current_.token;
        k4_ += keyCode(current_.value);
    }
}

void WordBuilder::readWord(std::string& word, int32_t& type, std::string& key) {
    word.clear();
    key.clear();
    k1_.clear();
    k2_.clear();
    k3_.clear();
    k4_.clear();
    if (isEndOfInput(current_.type)) {
        type = current_.type;
        return;
    }

    // Find the first letter of a word, reading lines as needed.
    bool inWord = false;
    for (;;) {
        if (current_.type == kTokenEndOfLine) {
            nextLine();
            next();
        }
        const int32_t t = current_.type;
        if (t == kTokenLetter || t == kTokenClass3 || t == kTokenClass4 || t == kTokenClass0 ||
            t == kTokenClass5) {
            inWord = true;
            break;
        }
        if (t == kTokenClass6) {
            // A class-6 letter is a word by itself.
            addLetter(word, true);
            next();
            break;
        }
        if (isEndOfInput(t)) {
            type = t;
            return;
        }
        next();
    }

    // The word loop: a class-5 letter may only begin a word.
    bool first = true;
    while (inWord) {
        const int32_t t = current_.type;
        const bool letter = t == kTokenLetter || t == kTokenClass3 || t == kTokenClass4 ||
                            (first && t == kTokenClass5);
        if (letter) {
            addLetter(word, t == kTokenLetter);
            if (t == kTokenClass4) {
                next();
                break;
            }
        } else if (t != kTokenClass0) {
            break;  // the symbol that ended the word stays pending
        }
        first = false;
        next();
        while (current_.type == kTokenEndHyphen) {
            next();
            if (current_.type == kTokenEolMarker) next();
            if (current_.type == kTokenEndOfLine) {
                nextLine();
                next();
            }
        }
    }

    type = kTokenLetter;
    if (static_cast<int64_t>(word.size()) > maxWordWidth_)
        maxWordWidth_ = static_cast<int32_t>(word.size());
    key.reserve(k1_.size() + k2_.size() + k3_.size() + k4_.size() + 12);
    key += k1_;
    key += kLevelSeparator;
    key += k2_;
    key += kLevelSeparator;
    key += k3_;
    key += kLevelSeparator;
    key += k4_;
}

}  // namespace vrb
