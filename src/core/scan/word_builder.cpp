#include "scan/word_builder.h"

#include <array>
#include <cstring>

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
    : symbols_(symbols), scanner_(scanner), merge_(mergeCapitals), text_(text), host_(host) {
    const int32_t values = 10 * (scanner.symbolCount() + 1);
    valueInfos_.reserve(static_cast<std::size_t>(values));
    for (int32_t v = 0; v < values; ++v) valueInfos_.push_back(valueInfo(v));
}

WordBuilder::ValueInfo WordBuilder::valueInfo(int32_t value) const {
    const int k0 = symbolOfValue(value);
    const int k = k0 >= 1 && k0 <= scanner_.symbolCount() ? k0 : 0;
    int code = merge_ ? 10 * k : value;
    code = code < 0 ? 0 : (code > 9999 ? 9999 : code);
    int16_t single = -1;
    if (merge_ && k > 0) {
        const std::string& form = scanner_.symbols.smalls[static_cast<std::size_t>(k - 1)];
        if (form.size() == 1) single = static_cast<unsigned char>(form[0]);
    }
    return ValueInfo{k, static_cast<char16_t>(2 * code), single};
}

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

int WordBuilder::groupOf(int k) const {
    return k >= 1 && k <= static_cast<int>(scanner_.groups.size())
               ? scanner_.groups[static_cast<std::size_t>(k - 1)]
               : 0;
}

void WordBuilder::addLetter(std::string& word, bool firstLevel) {
    const int32_t value = current_.value;
    const ValueInfo info = static_cast<uint32_t>(value) < valueInfos_.size()
                               ? valueInfos_[static_cast<std::size_t>(value)]
                               : valueInfo(value);
    letters_.push_back(Letter{info.k, value, firstLevel});
    identity_.push_back(static_cast<char16_t>(info.identity + (firstLevel ? 1 : 0)));
    if (info.single >= 0) {
        word.push_back(static_cast<char>(info.single));
    } else if (merge_ && info.k > 0) {
        word += scanner_.symbols.smalls[static_cast<std::size_t>(info.k - 1)];
    } else if (current_.token.size() == 1) {
        word.push_back(current_.token[0]);
    } else {
        word += current_.token;
    }
}

void WordBuilder::readWord(std::string& word, int32_t& type, std::string& key) {
    readWord(word, type);
    if (type == kTokenLetter)
        this->key(key);
    else
        key.clear();
}

void WordBuilder::key(std::string& key) const {
    std::size_t first = 0;
    for (const Letter& letter : letters_) first += letter.first ? 1 : 0;
    const std::size_t n = letters_.size();
    const std::size_t levelSize[4] = {4 * first, 4 * (n - first), 4 * n, merge_ ? 0 : 4 * n};
    key.resize(levelSize[0] + levelSize[1] + levelSize[2] + levelSize[3] + 12);
    // Where each level and each separator starts.
    char* level[4];
    level[0] = key.data();
    for (int i = 1; i < 4; ++i) {
        char* separator = level[i - 1] + levelSize[i - 1];
        std::memcpy(separator, kLevelSeparator.data(), 4);
        level[i] = separator + 4;
    }
    for (const Letter& letter : letters_) {
        char*& groupLevel = level[letter.first ? 0 : 1];
        std::memcpy(groupLevel, keyCode(10 * groupOf(letter.k)).data(), 4);
        groupLevel += 4;
        std::memcpy(level[2], keyCode(10 * letter.k).data(), 4);
        level[2] += 4;
        if (!merge_) {
            std::memcpy(level[3], keyCode(letter.value).data(), 4);
            level[3] += 4;
        }
    }
}

void WordBuilder::readWord(std::string& word, int32_t& type) {
    word.clear();
    letters_.clear();
    identity_.clear();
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
}

}  // namespace vrb
