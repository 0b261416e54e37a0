/*
 * Counts clusters, runs of n word numbers, from the word stream that the collocates also use. A
 * sliding window of the last n words is fed one word at a time and reset at each segment boundary.
 * Each full window that passes the key test is hashed into a map with its frequency and range.
 * When reading ends, the map becomes rows of words joined by blanks, the rows are filtered by the
 * minimum frequency and sorted, and they can be shown as table cells, TSV or HTML.
 */
#include "analysis/clusters.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "output/escape_html.h"

namespace vrb {

namespace {

using Gram = std::array<int32_t, kMaxClusterWords>;

// FNV-1a over all kMaxClusterWords slots, unused slots included, so that equal grams always hash
// alike; the last xor-shift folds high bits into the low bits.
struct GramHash {
    std::size_t operator()(const Gram& g) const {
        uint64_t h = 1469598103934665603ull;
        for (int32_t w : g) h = (h ^ static_cast<uint32_t>(w)) * 1099511628211ull;
        return static_cast<std::size_t>(h ^ (h >> 31));
    }
};

// Counts for one distinct gram, built on first sight by try_emplace.
struct GramCount {
    int64_t frequency = 0;
    int64_t range = 0;
    // A cluster seen again in the same unit as last time skips the set lookup.
    int64_t lastUnit = -1;  // the range unit counted last
    // The gram's insertion index, 0 for the first gram met. Beside the unit number it keys the
    // seen set.
    int32_t number = 0;     // for the (cluster, unit) pairs
};

// 32 bytes hold any 64-bit decimal with its sign.
std::string formatCount(int64_t n) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(n));
    return buffer;
}

}  // namespace

const char* const kClusterHeadings[kClusterColumns] = {"Cluster", "Frequency", "Range"};

// An empty string means the request is valid; callers test for emptiness rather than for a code.
std::string checkClusterRequest(const ClusterRequest& r) {
    if (r.words < kMinClusterWords || r.words > kMaxClusterWords) {
        return "A cluster is 2 to 5 words long (asked: " + std::to_string(r.words) + ")";
    }
    if (r.minimumFrequency < 1) return "The minimum frequency must be 1 or more";
    return "";
}

// Errors come back in the result's status and message rather than as an exception, and then the
// rows stay empty.
ClusterResult countClusters(const ClusterRequest& request, AnalysisSession& s) {
    ClusterResult result;
    result.message = checkClusterRequest(request);
    if (!result.message.empty()) {
        result.status = AnalysisStatus::BadRequest;
        return result;
    }
    KeySet keys;
    const bool keyed = !request.keyText.empty();
    // The scanner program must be loaded before splitKeyText, which splits the key with the
    // automaton.
    if (keyed) {
        if (!s.automaton.loadProgram(s.scanner.program, s.scanner.classTables, s.host)) {
            result.status = AnalysisStatus::NoScanner;
            return result;
        }
        // Key words are folded with the same exact and variant settings as the stream's words, so
        // the matches compare like with like.
        const MatchingForm form(s.scanner, request.text.exact,
                                variantMapping(request.text.let, request.text.exact, false));
        std::vector<std::string> words = splitKeyText(request.keyText, form, s.automaton);
        if (words.empty()) {
            result.status = AnalysisStatus::BadRequest;
            result.message = "The key \"" + request.keyText + "\" holds no words";
            return result;
        }
        keys = prepareKeySet(std::move(words), modifierCode(request.modifier));
    }

    const int n = request.words;
    std::unordered_map<Gram, GramCount, GramHash> grams;
    // (cluster, unit) pairs already counted, for units that come back after
    // others (a second copy of a book, a file read again).
    std::unordered_set<uint64_t> seen;
    // Key test per word number: -1 not tested yet, 0 no, 1 yes. Each distinct word is matched
    // against the keys only once.
    std::vector<int8_t> isKey;
    // The last n words with their segments and key marks.
    std::array<StreamWord, kMaxClusterWords> last{};
    std::array<bool, kMaxClusterWords> lastKey{};
    int held = 0;
    bool byReference = false;

    WordStream stream;
    const AnalysisStatus status =
        stream.read(s, request.text, request.stopAtReferences, [&](const StreamWord& w) {
            // A word from a new segment drops the words held, so no cluster spans a file, a
            // reference boundary or text left out by the filter.
            if (held > 0 && last[static_cast<std::size_t>(held - 1)].segment != w.segment) held = 0;
            bool key = false;
            if (keyed) {
                const auto id = static_cast<std::size_t>(w.id);
                // Ids are handed out in order from 0, so growing to id + 1 always covers a new
                // word.
                if (id >= isKey.size()) isKey.resize(id + 1, -1);
                if (isKey[id] < 0) isKey[id] = matchKeys(keys, stream.words()[id]).matched ? 1 : 0;
                key = isKey[id] == 1;
            }
            // With the window full, the oldest word is shifted out, so last[0..n-1] stays in text
            // order.
            if (held == n) {
                for (int i = 1; i < n; ++i) {
                    last[static_cast<std::size_t>(i - 1)] = last[static_cast<std::size_t>(i)];
                    lastKey[static_cast<std::size_t>(i - 1)] = lastKey[static_cast<std::size_t>(i)];
                }
                --held;
            }
            last[static_cast<std::size_t>(held)] = w;
            lastKey[static_cast<std::size_t>(held)] = key;
            ++held;
            // Until n words from the same segment are held, there is no cluster to count.
            if (held < n) return;
            // With a key, a window counts only if at least one of its n words is a key word.
            if (keyed &&
                std::none_of(lastKey.begin(), lastKey.begin() + n, [](bool b) { return b; }))
                return;
            // The slots past n are set to -1 so that the unused tail is the same in every gram.
            Gram g;
            g.fill(-1);
            for (int i = 0; i < n; ++i)
                g[static_cast<std::size_t>(i)] = last[static_cast<std::size_t>(i)].id;
            // The range unit of the cluster's first word.
            const StreamWord& first = last[0];
            // Without a top-level reference letter (topLevel -1), the range unit is the file
            // number.
            const int64_t unit = first.topLevel >= 0 ? first.topLevel : first.file;
            if (first.topLevel >= 0) byReference = true;
            auto [it, inserted] = grams.try_emplace(g);
            GramCount& c = it->second;
            if (inserted) c.number = static_cast<int32_t>(grams.size() - 1);
            ++c.frequency;
            // Units are tested against the seen set of (gram, unit) pairs, so a unit that comes
            // back later is not counted twice. For example, a cluster met in file 0, then file 1,
            // then file 0 again has range 2.
            if (c.lastUnit != unit) {
                c.lastUnit = unit;
                const uint64_t pair =
                    (static_cast<uint64_t>(c.number) << 32) | static_cast<uint32_t>(unit);
                if (seen.insert(pair).second) ++c.range;
            }
        });
    if (status != AnalysisStatus::Done) {
        result.status = status;
        return result;
    }
    result.tokens = stream.wordCount();
    result.stopped = stream.stopped();
    result.rangeByReference = byReference;
    // highestFrequency is taken over every gram before the minimum is applied, so the message can
    // name it when no row survives.
    for (const auto& [g, c] : grams) {
        result.highestFrequency = std::max(result.highestFrequency, c.frequency);
        if (c.frequency < request.minimumFrequency) continue;
        ClusterRow row;
        for (int i = 0; i < n; ++i) {
            if (i > 0) row.cluster += ' ';
            row.cluster += stream.words()[static_cast<std::size_t>(g[static_cast<std::size_t>(i)])];
        }
        row.frequency = c.frequency;
        row.range = c.range;
        result.rows.push_back(std::move(row));
    }
    if (result.rows.empty()) {
        // A zero highest frequency means no window ever filled or none held the key.
        if (result.highestFrequency == 0) {
            result.message = keyed ? "No cluster of " + std::to_string(n) + " words holds \"" +
                                         request.keyText + "\""
                                   : "The text has no cluster of " + std::to_string(n) + " words";
        } else {
            result.message = "No cluster occurs " + std::to_string(request.minimumFrequency) +
                             " times or more; the highest frequency is " +
                             std::to_string(result.highestFrequency);
        }
    }
    // The rows start by frequency, highest first, with ties in cluster order.
    sortClusters(result.rows, ClusterColumn::Frequency, false);
    return result;
}

// Numeric columns break ties by cluster text ascending in both directions, so equal counts keep an
// alphabetical order.
void sortClusters(std::vector<ClusterRow>& rows, ClusterColumn column, bool ascending) {
    std::sort(rows.begin(), rows.end(), [&](const ClusterRow& a, const ClusterRow& b) {
        if (column != ClusterColumn::Cluster) {
            const int64_t va = column == ClusterColumn::Frequency ? a.frequency : a.range;
            const int64_t vb = column == ClusterColumn::Frequency ? b.frequency : b.range;
            if (va != vb) return ascending ? va < vb : va > vb;
            return a.cluster < b.cluster;
        }
        return ascending ? a.cluster < b.cluster : a.cluster > b.cluster;
    });
}

// The final return covers values outside the three named columns.
std::string clusterCell(const ClusterRow& row, ClusterColumn column) {
    switch (column) {
        case ClusterColumn::Cluster:
            return row.cluster;
        case ClusterColumn::Frequency:
            return formatCount(row.frequency);
        case ClusterColumn::Range:
            return formatCount(row.range);
    }
    return "";
}

// The TSV has one heading line, then one line per row in the rows' current order.
std::string clustersTsv(const std::vector<ClusterRow>& rows) {
    std::string out = std::string(kClusterHeadings[0]) + "\t" + kClusterHeadings[1] + "\t" +
                      kClusterHeadings[2] + "\n";
    for (const ClusterRow& r : rows) {
        out += r.cluster + "\t" + formatCount(r.frequency) + "\t" + formatCount(r.range) + "\n";
    }
    return out;
}

// Cluster text is HTML-escaped and counts are right-aligned. The charset only goes into the head's
// META tag.
std::string clustersHtml(const ClusterResult& result, const std::string& charset) {
    std::string out = analysisHtmlHead("vrb clusters", charset);
    out += "<TABLE BORDER=\"1\">\n<TR>";
    for (int c = 0; c < kClusterColumns; ++c)
        out += std::string("<TH>") + kClusterHeadings[c] + "</TH>";
    out += "</TR>\n";
    for (const ClusterRow& r : result.rows) {
        out += "<TR><TD>" + escapeHtml(r.cluster) + "</TD><TD ALIGN=\"RIGHT\">" +
               formatCount(r.frequency) + "</TD><TD ALIGN=\"RIGHT\">" + formatCount(r.range) +
               "</TD></TR>\n";
    }
    out += "</TABLE>\n</BODY>\n</HTML>\n";
    return out;
}

}  // namespace vrb
