// The word frequency profile as a picture: the words of a statistics source
// ranked by frequency (most frequent first) on log-log axes, with the
// least-squares line through every word's (log rank, log frequency) and the
// share of words that occur once (hapax legomena).
//
// Words of equal frequency share a step: a spectrum entry (f, V(f)) covers
// the ranks r0 + 1 to r0 + V(f), where r0 counts the words more frequent
// than f. The chart draws one point per entry at its first rank and the step
// as a line to its last rank.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "draw/canvas.h"
#include "statistics/statistics.h"
#include "wordlist/filtered_word_table.h"

namespace vrb {

class Pages;

struct ProfileStep {
    int64_t frequency = 0;
    int64_t firstRank = 0;  // from 1
    int64_t lastRank = 0;
};

struct ProfileChart {
    std::string title;               // what the source is
    std::vector<ProfileStep> steps;  // by rank: highest frequency first
    int64_t types = 0;               // n
    int64_t tokens = 0;              // N
    int64_t hapaxes = 0;             // words that occur once
    // log10(frequency) = slope * log10(rank) + intercept, fitted by least
    // squares over every word; 0 and false when fewer than two ranks differ.
    double slope = 0;
    double intercept = 0;
    bool fitted = false;

    double hapaxShare() const {
        return types ? static_cast<double>(hapaxes) / static_cast<double>(types) : 0;
    }
};

// The chart of a source's frequencies (words with frequency 0 are left out:
// they have no place on a log axis).
ProfileChart computeProfileChart(const std::vector<int32_t>& frequencies, std::string title);

struct ProfileChartRunResult {
    PageRunStatus status = PageRunStatus::Done;
    ProfileChart chart;
};

// The chart of the Statistics page's source (All, KeyWords or, when the
// selection row's "Filtered" is checked, the filtered count), as the
// Statistics button takes it.
ProfileChartRunResult runProfileChart(Pages& pages, const std::atomic<bool>* stop = nullptr);

struct ProfileChartLayout {
    double width = 0;
    double height = 0;
    double left = 0, right = 0, top = 0, bottom = 0;  // the plot area
    double maxRankLog = 0;                            // log10 of the axis ends (whole decades)
    double maxFrequencyLog = 0;
};

ProfileChartLayout layoutProfileChart(const ProfileChart& chart, draw::Canvas& measure,
                                      double width, double height);
void drawProfileChart(const ProfileChart& chart, const ProfileChartLayout& layout,
                      draw::Canvas& canvas);

// Shown in a chart of an empty source.
inline constexpr const char* kNoWords = "No words: the source is empty";

// "slope -1.02" and "hapax legomena 3 of 6 words (50.0%)": the chart's legend.
std::string slopeText(const ProfileChart& chart);
std::string hapaxText(const ProfileChart& chart);

}  // namespace vrb
