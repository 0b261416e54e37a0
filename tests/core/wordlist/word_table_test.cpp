#include "wordlist/word_table.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>

#include "scan/word_order.h"

namespace vrb {
namespace {

TEST(WordTable, SourcesTakeTheirRanks) {
    Vocabulary v;
    v.words = {"a", "b", "c"};
    v.frequencies = {3, 1, 2};
    v.positions = {0, 1, 2};
    v.selection.words = {"b", "c"};
    v.selection.frequencies = {1, 2};
    v.selection.positions = {1, 2};
    WordTable all = wordTableFromVocabulary(v);
    EXPECT_EQ(all.ranks, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(all.frequencies, v.frequencies);
    WordTable keys = wordTableFromKeywords(v.selection);
    EXPECT_EQ(keys.words, v.selection.words);
    EXPECT_EQ(keys.ranks, (std::vector<int32_t>{1, 2}));
    // Plain lists of unequal length are cut to the shorter.
    WordTable cut({"x", "y", "z"}, {4, 5});
    EXPECT_EQ(cut.size(), 2u);
    EXPECT_EQ(cut.ranks, (std::vector<int32_t>{0, 1}));
}

std::string joined(const WordTable& t) {
    std::string s;
    for (const auto& w : t.words) s += w + " ";
    return s;
}

TEST(SortWordTable, EveryOrderBreaksTiesByAscendingRank) {
    // Ranks give the alphabetic order: ab < b < cc < d < eee.
    const WordTable input({"d", "ab", "eee", "cc", "b"}, {2, 5, 2, 1, 5}, {3, 0, 4, 2, 1});
    const char* expected[] = {
        "ab b cc d eee ",  // ascending alphabetic
        "eee d cc b ab ",  // descending alphabetic
        "cc d eee ab b ",  // increasing frequency: 2s and 5s in word order
        "ab b d eee cc ",  // decreasing frequency: ties still ascending
        "b d ab cc eee ",  // increasing length
        "eee ab cc b d ",  // decreasing length: ties ascending
    };
    for (int order = 0; order < kWordOrderCount; ++order) {
        WordTable t = input;
        ASSERT_TRUE(SortWordTable(t, 0, 4, order));
        EXPECT_EQ(joined(t), expected[order]) << kWordOrderNames[order];
        // The three lists moved together.
        for (std::size_t i = 0; i < t.size(); ++i) {
            for (std::size_t j = 0; j < input.size(); ++j)
                if (input.words[j] == t.words[i]) {
                    EXPECT_EQ(input.frequencies[j], t.frequencies[i]);
                    EXPECT_EQ(input.ranks[j], t.ranks[i]);
                }
        }
    }
}

TEST(SortWordTable, SortsOnlyTheRangeAndRejectsBadArguments) {
    WordTable t({"c", "b", "a", "z"}, {1, 1, 1, 1}, {2, 1, 0, 25});
    ASSERT_TRUE(SortWordTable(t, 0, 2, kAscendingAlphabetic));
    EXPECT_EQ(joined(t), "a b c z ");
    WordTable before = t;
    EXPECT_FALSE(SortWordTable(t, 0, 3, 6));
    EXPECT_FALSE(SortWordTable(t, 0, 4, kDescendingAlphabetic));
    EXPECT_FALSE(SortWordTable(t, -1, 3, kDescendingAlphabetic));
    EXPECT_EQ(t.words, before.words);
    WordTable empty;
    EXPECT_TRUE(SortWordTable(empty, 0, -1, kAscendingAlphabetic));
}

// A word reader for a Roman alphabet of 26 letters, capitals separate: letter
// k (1 for a) has group k, capital value 10k and small value 10k + 1. The
// word is the first run of letters.
bool romanReader(const std::string& text, std::string& display, std::string& key) {
    auto code = [](int n) {
        char b[8];
        std::snprintf(b, sizeof b, "%04d", n);
        return std::string(b);
    };
    std::size_t i = 0;
    while (i < text.size() && !std::isalpha(static_cast<unsigned char>(text[i]))) ++i;
    std::string k1, k3, k4;
    display.clear();
    for (; i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])); ++i) {
        char c = text[i];
        int k = std::tolower(static_cast<unsigned char>(c)) - 'a' + 1;
        k1 += code(10 * k);
        k3 += code(10 * k);
        k4 += code(10 * k + (std::islower(static_cast<unsigned char>(c)) ? 1 : 0));
        display += c;
    }
    key = k1 + "0000" + "" + "0000" + k3 + "0000" + k4;
    return !display.empty();
}

TEST(InvertWordTable, OrdersByReverseSpelling) {
    std::vector<std::string> words = {"Ring", "bring", "king", "kings",
                                      "ring", "sing",  "123",  "apple"};
    std::vector<int32_t> freqs = {1, 2, 3, 4, 5, 6, 7, 8};
    WordTable t = InvertWordTable(words, freqs, romanReader);
    // Reversed: elppa gnik gniR gnir gnirb gnis sgnik. "123" yields no word
    // and is dropped; Ring before ring (capital first at the case level).
    EXPECT_EQ(joined(t), "apple king Ring ring bring sing kings ");
    EXPECT_EQ(t.frequencies, (std::vector<int32_t>{8, 3, 1, 5, 2, 6, 4}));
    EXPECT_EQ(t.ranks, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6}));
}

TEST(InvertWordTable, EqualReverseKeysKeepTheirInputOrder) {
    // Both spellings read as "ab" (the reader stops at the digit), so their keys are equal.
    // "b" reversed is a prefix of "ab" reversed ("ba") and stands first.
    WordTable t = InvertWordTable({"ab2", "b", "ab1"}, {1, 2, 3}, romanReader);
    EXPECT_EQ(joined(t), "b ab ab ");
    EXPECT_EQ(t.frequencies, (std::vector<int32_t>{2, 1, 3}));
    EXPECT_TRUE(InvertWordTable({"x"}, {1}, WordKeyReader()).empty());
}

TEST(InvertWordTable, InvertedTablesSortByTheirNewRanks) {
    // With "Invert", the frequency orders break ties by reverse spelling.
    WordTable source({"ab", "ba", "ca"}, {1, 1, 2});
    WordTable t = wordListTable(source, true, romanReader);
    ASSERT_TRUE(SortWordTable(t, 0, 2, kIncreasingFrequency));
    EXPECT_EQ(joined(t), "ba ab ca ");
    EXPECT_EQ(joined(wordListTable(source, false, romanReader)), "ab ba ca ");
}

TEST(WordOrder, ReverseKeyReversesEachLevel) {
    EXPECT_EQ(reverseCollationKey("001000200030"
                                  "0000"
                                  "0040"
                                  "0000"
                                  "00100020"
                                  "0000"
                                  "00110021"),
              "003000200010"
              "0000"
              "0040"
              "0000"
              "00200010"
              "0000"
              "00210011");
    EXPECT_EQ(reverseCollationKey("0000"
                                  "0000"
                                  "0000"),
              "000000000000");
    EXPECT_EQ(reverseCollationKey("00100020x"), "00200010x");
    EXPECT_LT(compareKeys("0010", "00100020"), 0);
    EXPECT_GT(compareKeys("0020", "00100020"), 0);
    EXPECT_EQ(compareKeys("0020", "0020"), 0);
}

TEST(WordOrder, SortingRoutines) {
    std::vector<std::string> s = {"pear", "fig", "apple", "kiwi"};
    std::vector<int32_t> idx = {0, 1, 2, 3};
    sortByText(s, idx, 0, 3);
    EXPECT_EQ(s, (std::vector<std::string>{"apple", "fig", "kiwi", "pear"}));
    EXPECT_EQ(idx, (std::vector<int32_t>{2, 1, 3, 0}));
    sortByLength(s, idx, 0, 3);
    EXPECT_EQ(s[0], "fig");
    EXPECT_EQ(idx[0], 1);
    EXPECT_EQ(s[3], "apple");
    EXPECT_EQ(idx[3], 2);

    std::vector<int32_t> p = {3, 1, 3, 1, 2}, q = {1, 9, 0, 2, 5};
    sortByPair(p, q, 0, 4);
    EXPECT_EQ(p, (std::vector<int32_t>{1, 1, 2, 3, 3}));
    EXPECT_EQ(q, (std::vector<int32_t>{2, 9, 5, 0, 1}));

    std::vector<int32_t> v = {5, 4, 3, 2, 1};
    sortIntegers(v, 1, 3);  // only the middle
    EXPECT_EQ(v, (std::vector<int32_t>{5, 2, 3, 4, 1}));
    sortIntegers(v, 0, 9);  // outside the list: unchanged
    EXPECT_EQ(v, (std::vector<int32_t>{5, 2, 3, 4, 1}));
}

}  // namespace
}  // namespace vrb
