/*
 * Writes the collocate, cluster and plot tables as rows for other programs through a RowWriter.
 * Each writer first gives the header, then the cells of one row in header order, then ends the
 * row. After the last row the writer is flushed and the stream state is returned.
 */
#include "analysis/analysis_export.h"

namespace vrb {

bool writeCollocateRows(const std::vector<CollocateRow>& rows, int codePage, std::ostream& out,
                        ExportFormat format) {
    RowWriter w(out, format, codePage,
                {"collocate", "count", "frequency", "mi", "t_score", "log_likelihood"});
    for (const CollocateRow& row : rows) {
        w.text(row.word);
        w.number(row.count);
        w.number(row.frequency);
        // The measures as the table shows them ("%.3f").
        w.numberText(collocateCell(row, CollocateColumn::MI));
        // The measures go out as the table's formatted text, while count and frequency go out as
        // plain numbers.
        w.numberText(collocateCell(row, CollocateColumn::T));
        w.numberText(collocateCell(row, CollocateColumn::LogLikelihood));
        w.endRow();
    }
    w.flush();
    return w.good();
}

bool writeClusterRows(const std::vector<ClusterRow>& rows, int codePage, std::ostream& out,
                      ExportFormat format) {
    RowWriter w(out, format, codePage, {"cluster", "frequency", "range"});
    for (const ClusterRow& row : rows) {
        w.text(row.cluster);
        w.number(row.frequency);
        w.number(row.range);
        w.endRow();
    }
    w.flush();
    return w.good();
}

bool writeDispersionRows(const Dispersion& d, std::ostream& out, ExportFormat format) {
    // The plot header has two fixed columns and then two columns per key row, so its width is 2 +
    // 2 × d.rows.size().
    std::vector<std::string> header = {"band", "words"};
    for (const DispersionRow& r : d.rows) {
        header.push_back(r.label);
        header.push_back(r.label + " per million");
    }
    RowWriter w(out, format, d.codePage, std::move(header));
    for (std::size_t b = 0; b < d.bands.size(); ++b) {
        w.text(d.bands[b].label);
        w.number(d.bands[b].words);
        for (std::size_t r = 0; r < d.rows.size(); ++r) {
            w.number(d.rows[r].counts[b]);
            // Cells follow the header's pairing: the raw count of key r in band b, then its rate
            // per million rounded to 2 decimals. Every counts vector is indexed by band, so each
            // must hold one entry per band.
            w.real(d.perMillion(r, b), 2);
        }
        w.endRow();
    }
    // Flushing before good() makes a failed write of buffered rows show up in the result.
    w.flush();
    return w.good();
}

}  // namespace vrb
