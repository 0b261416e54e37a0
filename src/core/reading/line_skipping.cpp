#include "reading/line_skipping.h"

#include <algorithm>
#include <string_view>

namespace vrb {

namespace {

// The longest run of a wildcard key without "*" or "?".
std::string longestPiece(std::string_view key) {
    std::string_view best;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= key.size(); ++i) {
        if (i == key.size() || key[i] == '*' || key[i] == '?') {
            if (i - start > best.size()) best = key.substr(start, i - start);
            start = i + 1;
        }
    }
    return std::string(best);
}

// How often a byte stands in English text, for picking the rarest byte of a
// literal: 0 for the most frequent letter, larger for rarer ones.
int rarity(unsigned char c) {
    static constexpr std::string_view kByFrequency = "etaoinshrdlcumwfgypbvkjxqz";
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
    const std::size_t at = kByFrequency.find(static_cast<char>(c));
    return at == std::string_view::npos ? 30 : static_cast<int>(at);
}

}  // namespace

void describeLoudBytes(LineSkipping& plan) {
    LineSkipping::LoudBytes loud;
    std::vector<uint8_t> low, middle, high;  // below 0x20, below 0x80, the rest
    for (int ch = 0; ch < 256; ++ch) {
        if (plan.kind[static_cast<std::size_t>(ch)] == 0) continue;
        const auto b = static_cast<uint8_t>(ch);
        (ch < 0x20 ? low : ch < 0x80 ? middle : high).push_back(b);
    }
    // Control characters and bytes above ASCII are taken as ranges when
    // listing them would take too many places (they are rare in text).
    std::vector<uint8_t> listed = middle;
    if (listed.size() + low.size() <= LineSkipping::LoudBytes::kMaxListed) {
        listed.insert(listed.end(), low.begin(), low.end());
    } else {
        loud.below = 0x20;
    }
    if (listed.size() + high.size() <= LineSkipping::LoudBytes::kMaxListed) {
        listed.insert(listed.end(), high.begin(), high.end());
    } else {
        loud.from = 0x80;
    }
    if (listed.size() > LineSkipping::LoudBytes::kMaxListed) {
        plan.loud = LineSkipping::LoudBytes();
        return;
    }
    loud.count = static_cast<uint8_t>(listed.size());
    for (std::size_t k = 0; k < listed.size(); ++k) loud.repeated[k].fill(listed[k]);
    loud.flippedBelow.fill(static_cast<uint8_t>(loud.below ^ 0x80));
    loud.flippedLast.fill(static_cast<uint8_t>((loud.from - 1) ^ 0x80));
    loud.usable = true;
    plan.loud = loud;
}

bool readingPlan(const Automaton& automaton, bool passOver, LineSkipping& out) {
    out = LineSkipping();
    out.passOver = passOver;
    bool anyDirect = false;
    for (int ch = 0; ch < 256; ++ch) {
        const auto c = static_cast<std::size_t>(ch);
        const int32_t type = automaton.directType(ch);
        if (type < 0 || ch == 0 || !isPlainLineType(type)) {
            out.kind[c] = LineSkipping::kSpecial;
            continue;
        }
        anyDirect = true;
        if (type == kTokenReferenceBegin) out.kind[c] = LineSkipping::kRefBegin;
        out.refEnd[c] = type == kTokenReferenceEnd;
        out.letter[c] = isWordLetter(type);
    }
    return anyDirect;
}

bool makeLineSkipping(const Automaton& automaton, const MatchingForm& form, const KeySet& keys,
                      KeyChoice choice, int left, int right, LineSkipping& out) {
    out = LineSkipping();
    if (keys.empty()) return false;

    // The literals every matching word contains.
    std::vector<std::string> texts;
    switch (choice) {
        case KeyChoice::Keys:
        case KeyChoice::AnyKey:
            for (const KeyWord& k : keys.keys) texts.push_back(k.text);
            break;
        case KeyChoice::Phrase:
            // The phrase is found at its first word.
            texts.push_back(longestPiece(keys.keys[0].text));
            break;
        case KeyChoice::Series:
        case KeyChoice::AllKeys:
            for (const KeyWord& k : keys.keys) texts.push_back(longestPiece(k.text));
            break;
        default:
            return false;
    }
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    if (texts.size() > LineSkipping::kMaxLiterals) return false;
    for (const std::string& t : texts) {
        if (t.empty() || t.find('\0') != std::string::npos) return false;
    }

    // The characters.
    bool anyDirect = false;
    std::array<int, 256> folding{};  // characters folding to each byte
    std::string spelled;
    for (int ch = 0; ch < 256; ++ch) {
        const auto c = static_cast<std::size_t>(ch);
        const int32_t type = automaton.directType(ch);
        if (type < 0 || ch == 0 || !isPlainLineType(type)) {
            out.kind[c] = LineSkipping::kSpecial;
            continue;
        }
        anyDirect = true;
        if (type == kTokenReferenceBegin) out.kind[c] = LineSkipping::kRefBegin;
        out.refEnd[c] = type == kTokenReferenceEnd;
        if (!isWordLetter(type)) continue;
        out.letter[c] = true;
        spelled.clear();
        const char text = static_cast<char>(ch);
        form.appendLetter(spelled, type, automaton.directValue(ch), std::string_view(&text, 1));
        if (spelled.empty()) {
            out.transparent[c] = true;
        } else if (spelled.size() == 1 && spelled[0] != '\0') {
            out.fold[c] = static_cast<uint8_t>(spelled[0]);
            ++folding[static_cast<unsigned char>(spelled[0])];
        } else {
            out.kind[c] = LineSkipping::kMulti;
        }
    }
    if (!anyDirect) return false;

    for (std::string& t : texts) {
        LineSkipping::Literal literal;
        std::size_t best = 0;
        for (std::size_t i = 1; i < t.size(); ++i) {
            const auto a = static_cast<unsigned char>(t[i]);
            const auto b = static_cast<unsigned char>(t[best]);
            if (folding[a] < folding[b] || (folding[a] == folding[b] && rarity(a) > rarity(b))) {
                best = i;
            }
        }
        literal.text = std::move(t);
        literal.pivot = best;
        out.literals.push_back(std::move(literal));
    }
    for (int ch = 0; ch < 256; ++ch) {
        const auto c = static_cast<std::size_t>(ch);
        if (out.fold[c] == 0) continue;
        for (std::size_t i = 0; i < out.literals.size(); ++i) {
            const LineSkipping::Literal& l = out.literals[i];
            if (static_cast<uint8_t>(l.text[l.pivot]) == out.fold[c]) out.pivotOf[c] |= 1u << i;
        }
        if (out.pivotOf[c] != 0) out.kind[c] |= LineSkipping::kPivot;
    }

    // Margins of two slots beyond what the context walks look at; nothing
    // beyond its own line when no context is shown.
    out.textBefore = left < 0 ? 0 : left + 2;
    out.textAfter = right < 0 ? 0 : right + 2;
    out.wordsAfter = choice == KeyChoice::Phrase ? keys.size() : 0;
    return true;
}

}  // namespace vrb
