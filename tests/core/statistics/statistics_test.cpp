/*
 * Tests ComputeStatistics, which takes the frequency of each word in a source together with the
 * vocabulary size V and the project word count W. From these it writes a statistics text, a
 * frequency profile table and two headings. computeSpectrum groups the frequencies into rows of
 * frequency and word count and sums the tokens N and the squares S2. Yule's k is 10000 * (S2 - N)
 * / (N * N). statisticsTextHtml wraps a text in a printable page.
 */
#include "statistics/statistics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vrb {
namespace {

// Every profile starts with these two rows, and an empty source gives only these.
const char* kProfileHeader =
    "     Word       Number    Cumulative    Cumulative    Percentage    Percentage\n"
    "Frequency     of Words    Vocabulary    Word Count    Vocabulary    Word Count\n";

TEST(Statistics, SpectrumProfileAndYulesKOfTheWholeVocabulary) {
    // n = 6, N = 12, S2 = 3 + 8 + 25 = 36.
    StatisticsTexts t = ComputeStatistics({5, 1, 2, 1, 2, 1}, StatisticsSource::All, 6, 12);
    // Yule's k: 10000 * (36 - 12) / 144 = 1666.67.
    EXPECT_EQ(t.statisticsText,
              "Analysis based on the whole vocabulary\n"
              "Total vocabulary = 6 types\n"
              "Project wordcount = 12 tokens\n"
              "Types/tokens = 0.50000000\n"
              // sqrt(12) rounded to a float first: 1.73205084, not 1.73205081
              "Types/sqrt(tokens) = 1.73205084\n"
              "Yule's k = 1666.66666667");
    // Each row adds its words and tokens to running totals. For the frequency-2 row, 3 + 2 = 5
    // words and 3 + 4 = 7 tokens, which is 5/6 = 83.33% and 7/12 = 58.33%.
    EXPECT_EQ(t.profileText, std::string(kProfileHeader) +
                                 "        1            3             3             3      "
                                 "50.00000      25.00000\n"
                                 "        2            2             5             7      "
                                 "83.33333      58.33333\n"
                                 "        5            1             6            12     "
                                 "100.00000     100.00000\n");
    EXPECT_EQ(t.profileHeading, "Word Frequency Profile of 6 words based on the whole vocabulary");
    EXPECT_EQ(t.statisticsHeading, "Statistics of 6 words based on the whole vocabulary");

    // Entries are ordered by rising frequency, so entries[1] is frequency 2, held by two words.
    Spectrum s = computeSpectrum({5, 1, 2, 1, 2, 1});
    ASSERT_EQ(s.entries.size(), 3u);
    EXPECT_EQ(s.entries[1].frequency, 2);
    EXPECT_EQ(s.entries[1].words, 2);
    EXPECT_EQ(s.tokens, 12);
    EXPECT_EQ(s.s2, 36);
}

// n = 1000 words, each with frequency 5.
TEST(Statistics, KeywordRatiosGoThroughFloats) {
    // n = 1000, N = 5000 of V = 2000 and W = 10000.
    std::vector<int32_t> freqs(1000, 5);
    StatisticsTexts t = ComputeStatistics(freqs, StatisticsSource::KeyWords, 2000, 10000);
    // The percentage lines are n / V and N / W. The ratio lines use n and N of the source, so
    // Types/tokens is 1000 / 5000.
    EXPECT_EQ(t.statisticsText,
              "Analysis based on the KeyWords\n"
              "Total vocabulary = 2000 types\n"
              "Project wordcount = 10000 tokens\n"
              "KeyWords selected = 1000 types (50.0000000000% of the whole vocabulary)\n"
              "KeyWords wordcount = 5000 tokens (50.0000000000% of the total word count)\n"
              "Types/tokens = 0.20000000\n"
              "Types/sqrt(tokens) = 14.14213563\n"
              "Yule's k = 8.00000000");  // (25000 - 5000) / 5000 / 5000 * 10000
    // The vocabulary percentage is of V, the word-count percentage of N.
    EXPECT_NE(t.profileText.find("50.00000     100.00000\n"), std::string::npos);
    // A source smaller than the vocabulary shows "n/V" in its headings.
    EXPECT_EQ(t.profileHeading, "Word Frequency Profile of 1000/2000 words based on the KeyWords");
    EXPECT_EQ(t.statisticsHeading, "Statistics of 1000/2000 words based on the KeyWords");
}

// The single count appears when v equals the source's word count (2); otherwise "n/v" is shown.
TEST(Statistics, HeadingsOfEachSource) {
    struct {
        StatisticsSource source;
        int64_t v;
        const char* statistics;
        const char* profile;
    } cases[] = {
        {StatisticsSource::KeyWords, 2, "Statistics of 2 words based on the KeyWords",
         "Word Frequency Profile of 2 words based on the KeyWords"},
        {StatisticsSource::Filtered, 2, "Statistics of 2 words based on the Filter",
         "Word Frequency Profile of 2 words based on the Filter"},
        {StatisticsSource::Filtered, 9, "Statistics of 2/9 words based on the Filter",
         "Word Frequency Profile of 2/9 words based on the Filter"},
        // "All" always uses the single form
        {StatisticsSource::All, 9, "Statistics of 2 words based on the whole vocabulary",
         "Word Frequency Profile of 2 words based on the whole vocabulary"},
    };
    for (const auto& c : cases) {
        StatisticsTexts t = ComputeStatistics({1, 1}, c.source, c.v, 10);
        EXPECT_EQ(t.statisticsHeading, c.statistics);
        EXPECT_EQ(t.profileHeading, c.profile);
    }
    // The text names the filtered source "Selection", while its headings say "Filter".
    EXPECT_EQ(ComputeStatistics({1}, StatisticsSource::Filtered, 1, 1).statisticsText.substr(0, 32),
              "Analysis based on the Selection\n");
}

TEST(Statistics, EmptySourcesAndZeroCounts) {
    // An empty keyword source with an empty vocabulary: the percentage lines
    // are written with "n/a", no ratio and no Yule line, only the header rows.
    StatisticsTexts t = ComputeStatistics({}, StatisticsSource::KeyWords, 0, 0);
    EXPECT_EQ(t.statisticsText,
              "Analysis based on the KeyWords\n"
              "Total vocabulary = 0 types\n"
              "Project wordcount = 0 tokens\n"
              "KeyWords selected = 0 types (n/a of the whole vocabulary)\n"
              "KeyWords wordcount = 0 tokens (n/a of the total word count)\n");
    EXPECT_EQ(t.profileText, kProfileHeader);
    EXPECT_EQ(t.statisticsHeading, "Statistics of 0 words based on the KeyWords");

    // An empty project with "All": no ratio lines, no Yule line.
    t = ComputeStatistics({}, StatisticsSource::All, 0, 0);
    EXPECT_EQ(t.statisticsText,
              "Analysis based on the whole vocabulary\nTotal vocabulary = 0 types\n"
              "Project wordcount = 0 tokens\n");

    // A filtered count without a vocabulary: the vocabulary percentage is n/a.
    t = ComputeStatistics({2}, StatisticsSource::Filtered, 0, 0);
    EXPECT_EQ(t.profileText,
              std::string(kProfileHeader) +
                  "        2            1             1             2           n/a     "
                  "100.00000\n");
}

// S2 needs 128 bits here, yet Yule's k is still written: 10000 * (3f² - 3f) / (9f²), just under
// 3333.33333333.
TEST(Statistics, SumsBeyondThirtyTwoBits) {
    const int32_t f = INT32_MAX;
    // N = 3 * (2^31 - 1); S2 = 3 * (2^31 - 1)^2 does not fit in 64 bits.
    StatisticsTexts t = ComputeStatistics({f, f, f}, StatisticsSource::All, 3, 2000000000);
    // N = 3 * 2147483647 = 6442450941, which is found in the profile as the cumulative word count.
    EXPECT_NE(t.profileText.find("6442450941"), std::string::npos);
    EXPECT_NE(t.statisticsText.find("Yule's k = 3333.33333178"), std::string::npos);
    // Two such words: S2 still fits and is exact.
    Spectrum s = computeSpectrum({f, f});
    EXPECT_TRUE(s.s2Exact);
    EXPECT_EQ(s.s2, 2 * int64_t{f} * f);
    EXPECT_EQ(s.tokens, 2 * int64_t{f});
}

TEST(Statistics, PrintableDocument) {
    // A newline follows "<pre>" and another follows the text, so the text shows unchanged.
    EXPECT_EQ(statisticsTextHtml("a\nb"),
              "<html><head></head><body><pre>\na\nb\n</pre></body></html>\n");
}

}  // namespace
}  // namespace vrb
