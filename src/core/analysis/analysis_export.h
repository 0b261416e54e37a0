// The analysis tables as rows for other programs (export/row_writer.h):
//   collocates: collocate, count, frequency, mi, t_score, log_likelihood;
//   clusters: cluster, frequency, range;
//   the plot table: band, words, and for each key KEY and "KEY per million".
// Each returns false when out failed.
#pragma once

#include <ostream>
#include <vector>

#include "analysis/clusters.h"
#include "analysis/collocates.h"
#include "analysis/dispersion.h"
#include "export/row_writer.h"

namespace vrb {

bool writeCollocateRows(const std::vector<CollocateRow>& rows, int codePage, std::ostream& out,
                        ExportFormat format);
bool writeClusterRows(const std::vector<ClusterRow>& rows, int codePage, std::ostream& out,
                      ExportFormat format);
bool writeDispersionRows(const Dispersion& dispersion, std::ostream& out, ExportFormat format);

}  // namespace vrb
