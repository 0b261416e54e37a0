/*
 * Builds the frequency spectrum of a list of word frequencies and formats it as the statistics and
 * word profile texts and their headings. computeSpectrum sorts the list once and groups equal
 * frequencies into entries with their token total and the sum S2; ComputeStatistics formats ratios
 * and headings from that spectrum and from the caller's V and W, then walks the entries for the
 * cumulative profile. yulesK reads S2 exactly while it fits in 64 bits and otherwise reads the
 * long double sum.
 */
#include "statistics/statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "scan/word_order.h"

namespace vrb {
namespace {

// Two passes: the first snprintf measures, the second writes into a buffer with room for the
// terminator, which the resize then drops; a length of 0 or less (an empty result or an encoding
// error) gives an empty string.
std::string format(const char* fmt, auto... args) {
    int length = std::snprintf(nullptr, 0, fmt, args...);
    if (length <= 0) return {};
    std::string out(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(out.data(), out.size(), fmt, args...);
    out.resize(static_cast<std::size_t>(length));
    return out;
}

// Converts to long long to match the %lld conversions on every platform.
long long ll(int64_t x) {
    return static_cast<long long>(x);
}

// Heading "<prefix> %ld words <suffix>" or "<prefix> %ld/%ld words <suffix>"
// (the single form when the source is the whole vocabulary).
std::string countHeading(const char* prefix, const char* suffix, int64_t n, int64_t v,
                         bool single) {
    // With n 40, v 100 and single false: "Statistics of 40/100 words based on the Filter".
    return single ? format("%s %lld words %s", prefix, ll(n), suffix)
                  : format("%s %lld/%lld words %s", prefix, ll(n), ll(v), suffix);
}

}  // namespace

Spectrum computeSpectrum(std::vector<int32_t> frequencies) {
    Spectrum s;
    if (frequencies.empty()) return s;
    // The last index is clamped to what int can hold, so sortIntegers never receives an
    // overflowing bound.
    sortIntegers(frequencies, 0,
                 static_cast<int>(std::min<std::size_t>(frequencies.size() - 1,
                                                        std::numeric_limits<int>::max())));
    // sortIntegers takes int positions; lists beyond that are finished here.
    if (frequencies.size() - 1 > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        std::sort(frequencies.begin(), frequencies.end());

    s.types = static_cast<int64_t>(frequencies.size());
    for (std::size_t i = 0; i < frequencies.size();) {
        std::size_t j = i;
        while (j < frequencies.size() && frequencies[j] == frequencies[i]) ++j;
        SpectrumEntry e{frequencies[i], static_cast<int64_t>(j - i)};
        s.entries.push_back(e);
        s.tokens += e.frequency * e.words;  // |f| < 2^31, V(f) < 2^32: no overflow
        long double ff = static_cast<long double>(e.frequency);
        s.s2Approx += static_cast<long double>(e.words) * ff * ff;
        int64_t term;
        // f * f stays below 2^62 because f is below 2^31; only the multiplication by V(f) and the
        // running sum are checked. Once s2Exact is false, short-circuiting skips every later exact
        // step.
        if (s.s2Exact && !__builtin_mul_overflow(e.frequency * e.frequency, e.words, &term) &&
            !__builtin_add_overflow(s.s2, term, &s.s2)) {
            // exact so far
        } else {
            s.s2Exact = false;
            // The add builtin may already have written a wrapped sum into s2, so it is reset to
            // the largest value.
            s.s2 = std::numeric_limits<int64_t>::max();
        }
        i = j;
    }
    return s;
}

double yulesK(const Spectrum& s) {
    double n = static_cast<double>(s.tokens);
    // The subtraction happens before the conversion to double, in int64 when exact and in long
    // double otherwise. The example spectrum gives (23 - 9) / 9 / 9 * 10000 = 1728.395...; N of 0
    // would divide by zero, so callers check N first.
    double numerator = s.s2Exact ? static_cast<double>(s.s2 - s.tokens)
                                 : static_cast<double>(s.s2Approx - s.tokens);
    return numerator / n / n * 10000;
}

StatisticsTexts ComputeStatistics(std::vector<int32_t> frequencies, StatisticsSource source,
                                  int64_t V, int64_t W) {
    const Spectrum sp = computeSpectrum(std::move(frequencies));
    const int64_t n = sp.types;
    const int64_t N = sp.tokens;
    StatisticsTexts out;

    // Project Statistics
    std::string& st = out.statisticsText;
    switch (source) {
        case StatisticsSource::Filtered:
            st += "Analysis based on the Selection\n";
            break;
        case StatisticsSource::All:
            st += "Analysis based on the whole vocabulary\n";
            break;
        case StatisticsSource::KeyWords:
            st += "Analysis based on the KeyWords\n";
            break;
    }
    st += format("Total vocabulary = %lld types\n", ll(V));
    st += format("Project wordcount = %lld tokens\n", ll(W));
    // Only a partial source gets the share lines; %% prints a percent sign and %c with ' ' the
    // space after it.
    if (source != StatisticsSource::All) {
        if (V != 0)
            st += format("KeyWords selected = %lld types (%3.10f%%%cof the whole vocabulary)\n",
                         ll(n), 100.0 * static_cast<double>(n) / static_cast<double>(V), ' ');
        else
            st += format("KeyWords selected = %lld types (n/a of the whole vocabulary)\n", ll(n));
        if (W != 0)
            st += format("KeyWords wordcount = %lld tokens (%3.10f%%%cof the total word count)\n",
                         ll(N), 100.0 * static_cast<double>(N) / static_cast<double>(W), ' ');
        else
            st += format("KeyWords wordcount = %lld tokens (n/a of the total word count)\n", ll(N));
        if (N > 0) {
            // The token count and the square root go through 32-bit floats;
            // this fixes the last printed digits.
            const float tokens = static_cast<float>(N);
            const float root = static_cast<float>(std::sqrt(static_cast<double>(tokens)));
            st += format("Types/tokens = %10.8f\n",
                         static_cast<double>(n) / static_cast<double>(tokens));
            st += format("Types/sqrt(tokens) = %10.8f\n",
                         static_cast<double>(n) / static_cast<double>(root));
        }
    } else if (W > 0) {
        const float root = static_cast<float>(std::sqrt(static_cast<double>(W)));
        st += format("Types/tokens = %10.8f\n", static_cast<double>(n) / static_cast<double>(W));
        st += format("Types/sqrt(tokens) = %10.8f\n",
                     static_cast<double>(n) / static_cast<double>(root));
    }

    // Word Profile
    switch (source) {
        case StatisticsSource::Filtered:
            out.profileHeading =
                countHeading("Word Frequency Profile of", "based on the Filter", n, V, n == V);
            break;
        case StatisticsSource::All:
            out.profileHeading = countHeading("Word Frequency Profile of",
                                              "based on the whole vocabulary", n, V, true);
            break;
        case StatisticsSource::KeyWords:
            out.profileHeading =
                countHeading("Word Frequency Profile of", "based on the KeyWords", n, V, n == V);
            break;
    }
    std::string& pt = out.profileText;
    pt += "     Word       Number    Cumulative    Cumulative    Percentage    Percentage\n";
    pt += "Frequency     of Words    Vocabulary    Word Count    Vocabulary    Word Count\n";
    int64_t cv = 0, cn = 0;
    for (const SpectrumEntry& e : sp.entries) {
        cv += e.words;
        // With the example spectrum and V 4 the rows read 1 1 1 1, 2 1 2 3 and 3 2 4 9; the
        // percentages are 25, 50 and 100 of V and 11.11, 33.33 and 100 of N 9.
        cn += e.frequency * e.words;
        pt += format("%9lld    %9lld      %8lld      %8lld     ", ll(e.frequency), ll(e.words),
                     ll(cv), ll(cn));
        pt += V != 0 ? format("%9.5f", 100.0 * static_cast<double>(cv) / static_cast<double>(V))
                     : format("%9s", "n/a");
        pt += "     ";
        pt += N != 0 ? format("%9.5f", 100.0 * static_cast<double>(cn) / static_cast<double>(N))
                     : format("%9s", "n/a");
        pt += "\n";
    }

    switch (source) {
        case StatisticsSource::Filtered:
            out.statisticsHeading =
                countHeading("Statistics of", "based on the Filter", n, V, n == V);
            break;
        case StatisticsSource::All:
            out.statisticsHeading =
                countHeading("Statistics of", "based on the whole vocabulary", n, V, true);
            break;
        case StatisticsSource::KeyWords:
            out.statisticsHeading =
                countHeading("Statistics of", "based on the KeyWords", n, V, n == V);
            break;
    }

    // Yule's k is the last line of the statistics text and has no line end; it appears only when
    // the source has tokens.
    if (N > 0) st += format("Yule's k = %10.8f", yulesK(sp));
    return out;
}

std::string statisticsTextHtml(const std::string& text) {
    // The line ends added around the text keep the pre tags on their own lines.
    return "<html><head></head><body><pre>\n" + text + "\n</pre></body></html>\n";
}

}  // namespace vrb
