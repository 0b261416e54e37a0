// Clusters: runs of n words (n-grams, 2 to 5 words) with how often they
// occur and in how many places.
//
// Words come from the same word stream as the collocates (collocates.h), so
// they are the words of a KWIC concordance, in their comparison form. A
// cluster never spans two files, nor, with `stopAtReferences`, a reference
// boundary. With a key, only the clusters that hold one of its words are
// counted (the clusters around the key).
//
// The range of a cluster is the number of files it occurs in, or, when the
// project's text has references and the citation template starts with one
// of their letters, the number of distinct values of that top-level letter
// (the books of a Bible, the acts of a play).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/collocates.h"

namespace vrb {

inline constexpr int kMinClusterWords = 2;
inline constexpr int kMaxClusterWords = 5;

struct ClusterRequest {
    int words = 3;                  // n
    std::string keyText;            // "" for every cluster
    std::string modifier = "word";  // how a word matches a key word
    int64_t minimumFrequency = 1;
    bool stopAtReferences = false;
    AnalysisText text;
};

struct ClusterRow {
    std::string cluster;  // the words (comparison form) joined by single blanks
    int64_t frequency = 0;
    int64_t range = 0;
};

enum class ClusterColumn : int { Cluster = 0, Frequency, Range };
inline constexpr int kClusterColumns = 3;
extern const char* const kClusterHeadings[kClusterColumns];

struct ClusterResult {
    AnalysisStatus status = AnalysisStatus::Done;
    std::string message;           // why nothing is shown; "" when all is well
    std::vector<ClusterRow> rows;  // by frequency, highest first, then by cluster
    int64_t tokens = 0;
    int64_t highestFrequency = 0;   // before the minimum was applied
    bool rangeByReference = false;  // range counts top-level references, not files
    bool stopped = false;
};

// "" when the request may run, else the message (n outside 2 to 5, a
// minimum below 1).
std::string checkClusterRequest(const ClusterRequest& request);

ClusterResult countClusters(const ClusterRequest& request, AnalysisSession& session);

void sortClusters(std::vector<ClusterRow>& rows, ClusterColumn column, bool ascending);
std::string clusterCell(const ClusterRow& row, ClusterColumn column);
std::string clustersTsv(const std::vector<ClusterRow>& rows);
std::string clustersHtml(const ClusterResult& result, const std::string& charset);

}  // namespace vrb
