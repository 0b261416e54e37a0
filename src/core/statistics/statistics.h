// Project statistics and the word frequency profile of one source of words:
// the frequency spectrum, type/token ratios and Yule's k, as the texts and
// headings that the statistics page shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vrb {

// One row of the spectrum: `words` words of the source occur `frequency` times.
struct SpectrumEntry {
    int64_t frequency = 0;
    int64_t words = 0;
};

struct Spectrum {
    std::vector<SpectrumEntry> entries;  // ascending by frequency
    int64_t types = 0;                   // n: number of words of the source
    int64_t tokens = 0;                  // N: sum of the frequencies
    // S2: sum of V(f) * f * f. When it does not fit in 64 bits, s2Exact is
    // false and s2 holds the largest int64; s2Approx is always the sum in
    // long double.
    int64_t s2 = 0;
    bool s2Exact = true;
    long double s2Approx = 0;
};

// The spectrum from one sort of the frequencies (taken by value: the caller's
// list is not reordered).
Spectrum computeSpectrum(std::vector<int32_t> frequencies);

// Yule's k = 10000 * (S2 - N) / N / N, computed as ((S2 - N) / N) / N * 10000
// in double precision. Only meaningful when N > 0.
double yulesK(const Spectrum& spectrum);

enum class StatisticsSource { All, KeyWords, Filtered };

struct StatisticsTexts {
    std::string statisticsHeading;  // "Statistics of ..."
    std::string statisticsText;     // the Project Statistics sub-page
    std::string profileHeading;     // "Word Frequency Profile of ..."
    std::string profileText;        // the Word Profile sub-page
};

// Computes the statistics of a source's frequencies. vocabularySize is V (the
// words of the whole vocabulary), wordcount W (the project's token count).
// Where a percentage would divide by zero (V or W is 0), "n/a" stands in its place.
StatisticsTexts ComputeStatistics(std::vector<int32_t> frequencies, StatisticsSource source,
                                  int64_t vocabularySize, int64_t wordcount);

// The HTML document printed or saved for the Project Statistics and Word
// Profile sub-pages: "<html><head></head><body><pre>", the text and
// "</pre></body></html>", each followed by a line end.
std::string statisticsTextHtml(const std::string& text);

}  // namespace vrb
