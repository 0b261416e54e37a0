#include "wordlist/word_list_export.h"

#include <cstdio>

namespace vrb {

namespace {

constexpr int kUtf8CodePage = 65001;

// Keys are four-digit codes; complemented, digit by digit, for the
// descending order.
void appendKey(std::string& out, std::string_view key, bool complement) {
    for (char c : key) {
        out += complement && c >= '0' && c <= '9' ? static_cast<char>('9' - (c - '0')) : c;
    }
}

int64_t characters(const std::string& word, int codePage) {
    if (codePage != kUtf8CodePage) return static_cast<int64_t>(word.size());
    int64_t n = 0;
    for (char c : word) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

void appendNumber(std::string& out, int64_t n, bool complement) {
    // Ten digits hold every frequency and length; complemented for the
    // decreasing orders.
    char digits[24];
    std::snprintf(digits, sizeof digits, "%010lld",
                  static_cast<long long>(complement ? 9999999999LL - n : n));
    out += digits;
    out += ' ';
}

}  // namespace

bool writeWordListRows(const WordTable& table, int order, bool invert, const WordKeyReader& read,
                       int codePage, std::ostream& out, ExportFormat format) {
    RowWriter rows(out, format, codePage,
                   {"word", "frequency", "rank", "length", "collation_key", "sort_key"});
    std::string display, key, sortKey;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const std::string& word = table.words[i];
        key.clear();
        if (!read(word, display, key)) key.clear();
        const int64_t length = characters(word, codePage);
        sortKey.clear();
        if (invert) {
            // The reverse-spelling order has no key of its own here: the
            // place in the list.
            appendNumber(sortKey, static_cast<int64_t>(i), false);
        } else {
            switch (order) {
                case kIncreasingFrequency:
                case kDecreasingFrequency:
                    appendNumber(sortKey, table.frequencies[i], order == kDecreasingFrequency);
                    break;
                case kIncreasingLength:
                case kDecreasingLength:
                    appendNumber(sortKey, static_cast<int64_t>(word.size()),
                                 order == kDecreasingLength);
                    break;
                default:
                    break;
            }
            // Ties stand in the vocabulary's order, the collation order. A
            // complemented key ends in 'z', above every digit, so that a word
            // comes before the words it begins in the descending order.
            const bool descending = order == kDescendingAlphabetic;
            appendKey(sortKey, key, descending);
            if (descending) sortKey += 'z';
        }
        rows.text(word);
        rows.number(table.frequencies[i]);
        rows.number(static_cast<int64_t>(i) + 1);
        rows.number(length);
        rows.text(key);
        rows.utf8(sortKey);
        rows.endRow();
    }
    rows.flush();
    return rows.good();
}

}  // namespace vrb
