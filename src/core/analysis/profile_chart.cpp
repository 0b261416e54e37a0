/*
 * Builds and draws a rank–frequency profile of a word list on log–log axes. runProfileChart
 * chooses the frequencies from one of three sources: the filtered count, the KeyWords selection or
 * the whole vocabulary. computeProfileChart turns those frequencies into steps (one per distinct
 * frequency, spanning the ranks that share it) and fits a least-squares line through log10
 * frequency against log10 rank. layoutProfileChart then sizes the margins and decade ranges on a
 * measuring Canvas. drawProfileChart paints from that layout, so the layout must come from the
 * same chart.
 */
#include "analysis/profile_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "index/text_index.h"
#include "pages/pages.h"
#include "wordlist/filtered_word_table.h"

namespace vrb {

// Zero frequencies are dropped first, so only words that occur take ranks.
ProfileChart computeProfileChart(const std::vector<int32_t>& frequencies, std::string title) {
    ProfileChart chart;
    chart.title = std::move(title);
    std::vector<int32_t> positive;
    positive.reserve(frequencies.size());
    for (int32_t f : frequencies)
        if (f > 0) positive.push_back(f);
    const Spectrum spectrum = computeSpectrum(std::move(positive));
    chart.types = spectrum.types;
    chart.tokens = spectrum.tokens;
    // Sums for the least-squares line over every rank.
    long double sx = 0, sy = 0, sxx = 0, sxy = 0;
    int64_t rank = 0;
    // Spectrum entries are read from the last one back, and rank 1 goes to the first step pushed.
    // The layout takes steps.front() as the largest frequency. Example: entries read as (frequency
    // 5, 1 word), then (2, 3 words), give steps with ranks 1–1 and 2–4.
    for (auto e = spectrum.entries.rbegin(); e != spectrum.entries.rend(); ++e) {
        ProfileStep step{e->frequency, rank + 1, rank + e->words};
        if (e->frequency == 1) chart.hapaxes = e->words;
        const long double y = std::log10(static_cast<long double>(e->frequency));
        // Every rank adds its own x, so a frequency shared by many words weighs as many points.
        // The loop runs once per type.
        for (int64_t r = step.firstRank; r <= step.lastRank; ++r) {
            const long double x = std::log10(static_cast<long double>(r));
            sx += x;
            sxx += x * x;
            sxy += x * y;
        }
        // y is the same for every rank of the step, so its sum is y times the step's word count
        // rather than a per-rank add.
        sy += y * static_cast<long double>(e->words);
        rank = step.lastRank;
        chart.steps.push_back(step);
    }
    // After the loop, rank is the number of ranks, which equals the number of positive
    // frequencies.
    const long double n = static_cast<long double>(rank);
    const long double d = n * sxx - sx * sx;
    // d is n times the sum of squared deviations of x. It is 0 with a single rank, so the fit
    // needs at least two ranks and a nonzero spread. Otherwise fitted stays false and slope and
    // intercept keep their defaults.
    if (rank >= 2 && d > 1e-12L) {
        chart.slope = static_cast<double>((n * sxy - sx * sy) / d);
        chart.intercept =
            static_cast<double>((sy - static_cast<long double>(chart.slope) * sx) / n);
        chart.fitted = true;
    }
    return chart;
}

ProfileChartRunResult runProfileChart(Pages& pages, const std::atomic<bool>* stop) {
    ProfileChartRunResult r;
    Workbench& bench = pages.bench();
    if (!bench.hasProject()) {
        r.status = PageRunStatus::NoProject;
        return r;
    }
    // A second operation already holding the bench makes this return Busy before anything is read.
    OperationGuard operation(bench);
    if (!operation.held()) {
        r.status = PageRunStatus::Busy;
        return r;
    }
    BusyCursor busy(bench.host());
    const Vocabulary& v = bench.project().vocabulary;
    std::vector<int32_t> frequencies;
    const char* basis = "the whole vocabulary";
    if (pages.selection.filtered) {
        if (!prepareFilter(pages.selection.filterText, bench.filters(), bench.host())) {
            r.status = PageRunStatus::BadFilter;
            return r;
        }
        FilteredCountSettings fs;
        fs.referenceLetters = pages.concordancePage.citationTemplate;
        fs.directory = pages.projectDirectory();
        if (!pages.projectPath().empty()) fs.indexPath = textIndexPath(pages.projectPath());
        fs.stop = stop;
        FilteredCount count = countFilteredWords(bench, fs);
        if (!count.scannerLoaded) {
            r.status = PageRunStatus::NoScanner;
            return r;
        }
        frequencies = std::move(count.table.frequencies);
        basis = "the Filter";
    } else if (pages.statisticsPage.keyWords) {
        frequencies = v.selection.frequencies;
        basis = "the KeyWords";
    } else {
        frequencies = v.frequencies;
    }
    char title[160];
    // The count is the size of the chosen frequency list, zeros included. chart.types counts only
    // the positive ones.
    std::snprintf(title, sizeof title, "Rank and frequency of %lld words based on %s",
                  static_cast<long long>(frequencies.size()), basis);
    r.chart = computeProfileChart(frequencies, title);
    return r;
}

std::string slopeText(const ProfileChart& c) {
    if (!c.fitted) return "slope: too few ranks to fit";
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "slope %.3f (least squares over %lld words)", c.slope,
                  static_cast<long long>(c.types));
    return buffer;
}

std::string hapaxText(const ProfileChart& c) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "hapax legomena %lld of %lld words (%.1f%%)",
                  static_cast<long long>(c.hapaxes), static_cast<long long>(c.types),
                  100.0 * c.hapaxShare());
    return buffer;
}

namespace {

using draw::Anchor;
using draw::Colour;
using draw::Shape;

constexpr double kFont = 12;
constexpr Colour kInk{0x20, 0x20, 0x20};
constexpr Colour kGrid{0xdd, 0xdd, 0xdd};
constexpr Colour kPoint{0x1f, 0x4e, 0x9a};
constexpr Colour kFit{0xc0, 0x39, 0x2b};

// Gives the number of whole decades needed to reach v, at least 1. For example, 1000 gives 3, 1001
// gives 4, and 0 or 1 give 1. The 1e-9 keeps an exact power of ten from rounding into an extra
// decade.
double decadesAbove(int64_t v) {
    return std::max(1.0,
                    std::ceil(std::log10(static_cast<double>(std::max<int64_t>(v, 1))) - 1e-9));
}

// Gives 10 to the power e as plain digits, e.g. 3 gives "1000", which is used for the axis tick
// labels.
std::string power(int e) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%.0f", std::pow(10.0, e));
    return buffer;
}

}  // namespace

ProfileChartLayout layoutProfileChart(const ProfileChart& c, draw::Canvas& m, double width,
                                      double height) {
    ProfileChartLayout l;
    l.width = width;
    l.height = height;
    // An empty chart still gets one decade on each axis, so the frame and grid can be drawn.
    const int64_t maxRank = c.steps.empty() ? 10 : c.steps.back().lastRank;
    const int64_t maxFrequency = c.steps.empty() ? 10 : c.steps.front().frequency;
    l.maxRankLog = decadesAbove(maxRank);
    l.maxFrequencyLog = decadesAbove(maxFrequency);
    const double yLabel = m.measure(power(static_cast<int>(l.maxFrequencyLog)), kFont).width;
    // The left margin holds the page edge, the rotated "frequency" label, a gap, the widest
    // frequency tick (the top decade) and a gap before the axis.
    l.left = 16 + kFont + 8 + yLabel + 6;
    // The top rank tick is centred on the right edge of the plot, so half its width is kept free.
    l.right = width - 12 - m.measure(power(static_cast<int>(l.maxRankLog)), kFont).width / 2;
    // The top margin leaves room for three text lines: the title, the slope and the hapax line.
    l.top = 12 + 3 * (kFont + 6) + 8;
    l.bottom = height - (12 + kFont + 8 + kFont + 8);
    return l;
}

void drawProfileChart(const ProfileChart& c, const ProfileChartLayout& l, draw::Canvas& g) {
    g.rect(0, 0, l.width, l.height, Colour{0xff, 0xff, 0xff});
    // Rank 1 (log 0) sits at left and 10^maxRankLog sits at right. yOf maps frequency the same
    // way, upward from the bottom.
    auto xOf = [&](double rank) {
        return l.left + std::log10(rank) / l.maxRankLog * (l.right - l.left);
    };
    auto yOf = [&](double f) {
        return l.bottom - std::log10(f) / l.maxFrequencyLog * (l.bottom - l.top);
    };
    // Title and legend.
    g.text(12, 12 + kFont, c.title, kFont, kInk, Anchor::Start, 0, Shape{"title", ""});
    g.text(12, 12 + 2 * kFont + 6, slopeText(c), kFont, kFit, Anchor::Start, 0, Shape{"slope", ""});
    g.text(12, 12 + 3 * kFont + 12, hapaxText(c), kFont, kInk, Anchor::Start, 0,
           Shape{"hapax", ""});

    // Decade grid and axis labels.
    for (int e = 0; e <= static_cast<int>(l.maxRankLog); ++e) {
        const double x = xOf(std::pow(10.0, e));
        g.line(x, l.top, x, l.bottom, kGrid, 1);
        g.text(x, l.bottom + kFont + 4, power(e), kFont, kInk, Anchor::Middle, 0,
               Shape{"tick", ""});
    }
    for (int e = 0; e <= static_cast<int>(l.maxFrequencyLog); ++e) {
        const double y = yOf(std::pow(10.0, e));
        g.line(l.left, y, l.right, y, kGrid, 1);
        g.text(l.left - 6, y + kFont * 0.35, power(e), kFont, kInk, Anchor::End, 0,
               Shape{"tick", ""});
    }
    g.frame(l.left, l.top, l.right - l.left, l.bottom - l.top, kInk, 1);
    g.text((l.left + l.right) / 2, l.height - 12, "rank", kFont, kInk, Anchor::Middle);
    g.text(16 + kFont, (l.top + l.bottom) / 2, "frequency", kFont, kInk, Anchor::Middle, -90);

    if (c.steps.empty()) {
        g.text((l.left + l.right) / 2, (l.top + l.bottom) / 2, kNoWords, kFont, kInk,
               Anchor::Middle, 0, Shape{"empty", ""});
        return;
    }
    // The fitted line across the ranks, inside the plot area.
    if (c.fitted) {
        // In log space the line is y = intercept + slope·x. x is clipped to the ranks present and
        // to where y stays within 0 to maxFrequencyLog. xa is where y reaches 0 and xb is where y
        // reaches the top. Example: intercept 3, slope −1, maxFrequencyLog 3, last rank 5000 gives
        // lo 0 and hi min(3.70, 3) = 3.
        double lo = 0;
        double hi = std::log10(static_cast<double>(c.steps.back().lastRank));
        if (c.slope != 0) {
            const double xa = -c.intercept / c.slope;
            const double xb = (l.maxFrequencyLog - c.intercept) / c.slope;
            lo = std::max(lo, std::min(xa, xb));
            hi = std::min(hi, std::max(xa, xb));
        } else if (c.intercept < 0 || c.intercept > l.maxFrequencyLog) {
            // A flat line outside the frequency range is suppressed by making the interval empty.
            hi = lo - 1;
        }
        if (lo < hi) {
            auto at = [&](double x) {
                return std::pair<double, double>{xOf(std::pow(10.0, x)),
                                                 yOf(std::pow(10.0, c.intercept + c.slope * x))};
            };
            const auto [x1, y1] = at(lo);
            const auto [x2, y2] = at(hi);
            g.line(x1, y1, x2, y2, kFit, 1.5, Shape{"fit", slopeText(c)});
        }
    }
    // One point per frequency, its step across the ranks that share it.
    for (const ProfileStep& s : c.steps) {
        // Each step is drawn as a horizontal segment from its first to its last rank. The
        // hoverable point sits at the first rank.
        const double y = yOf(static_cast<double>(s.frequency));
        const double x0 = xOf(static_cast<double>(s.firstRank));
        if (s.lastRank > s.firstRank) {
            g.line(x0, y, xOf(static_cast<double>(s.lastRank)), y, kPoint, 1);
        }
        char title[96];
        std::snprintf(title, sizeof title, "frequency %lld: ranks %lld to %lld",
                      static_cast<long long>(s.frequency), static_cast<long long>(s.firstRank),
                      static_cast<long long>(s.lastRank));
        g.circle(x0, y, 2.5, kPoint, Shape{"point", title});
    }
}

}  // namespace vrb
