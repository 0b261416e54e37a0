// Results as rows for other programs: -o FILE.csv|.tsv|.jsonl, or
// --format csv|tsv|jsonl for stdout, on the commands that make results.
#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "arguments.h"
#include "concordance/concordance_generator.h"
#include "export/row_writer.h"
#include "session.h"

namespace vrb::cli {

struct RowOutput {
    bool wanted = false;  // rows were asked for
    ExportFormat format = ExportFormat::Csv;
    std::string path;  // empty: stdout
};

// Rows are asked for by --format (csv, tsv or jsonl) or by -o's extension
// (.csv, .tsv, .jsonl, any case); --format wins. False, with error set, for
// a --format of another name. extraFormats are --format values the command
// takes for other outputs (left to it: wanted stays false).
bool rowOutput(const Arguments& args, RowOutput& out, std::string& error,
               std::initializer_list<const char*> extraFormats = {});

// Writes the rows that write produces to the output (a file by safe
// replacement, or stdout); write returns false when its run failed (it said
// why). Returns the command's exit status.
int writeRows(const RowOutput& target, Session& session,
              const std::function<bool(std::ostream&)>& write);

// The commands' row outputs, after the project is open and the settings
// are in the pages.
int exportWordListRows(const RowOutput& target, Session& session);
int exportConcordanceRows(const Arguments& args, const RowOutput& target, Session& session,
                          ConcordanceKind kind);
// One sub-page of the statistics (already run).
int exportStatisticsRows(const RowOutput& target, Session& session, StatisticsSubPage page);

}  // namespace vrb::cli
