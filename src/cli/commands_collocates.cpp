// Commands that count word company: collocates and clusters.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "alphabet/code_pages.h"
#include "analysis/clusters.h"
#include "analysis/collocates.h"
#include "cleanup.h"
#include "commands.h"
#include "export_rows.h"
#include "analysis/analysis_export.h"

namespace vrb::cli {

namespace {

// Flags accepted by collocates. The number is how many values each flag takes, with 0 for a
// switch.
const std::vector<FlagSpec> kCollocateFlags = {{"--left", 1},
                                               {"--right", 1},
                                               {"--window", 1},
                                               {"--min", 1},
                                               {"--modifier", 1},
                                               {"--exact", 0},
                                               {"--stop-at-references", 0},
                                               {"--sort", 1},
                                               {"--ascending", 0},
                                               {"--reference", 1},
                                               {"--filter", 1},
                                               {"--format", 1},
                                               {"-o", 1}};

// The clusters flags match the collocates ones, except that --n replaces the three window flags.
const std::vector<FlagSpec> kClusterFlags = {{"--n", 1},
                                             {"--min", 1},
                                             {"--modifier", 1},
                                             {"--exact", 0},
                                             {"--stop-at-references", 0},
                                             {"--sort", 1},
                                             {"--ascending", 0},
                                             {"--reference", 1},
                                             {"--filter", 1},
                                             {"--format", 1},
                                             {"-o", 1}};

// Leaves out untouched when the flag is absent, so the caller's default stands. The value is
// rejected when it is empty, when characters are left over ("5x" stops at 'x'), or when strtoll
// reports overflow through errno.
bool integerFlag(const Arguments& args, const char* flag, int64_t& out, std::string& error) {
    if (!args.has(flag)) return true;
    const std::string v = args.value(flag);
    char* end = nullptr;
    // strtoll only sets errno on failure, so a stale value from an earlier call would otherwise
    // fail a good number.
    errno = 0;
    const long long n = std::strtoll(v.c_str(), &end, 10);
    if (v.empty() || *end != '\0' || errno != 0) {
        error = std::string(flag) + " takes a whole number (got '" + v + "')";
        return false;
    }
    out = n;
    return true;
}

// v starts from out, so an absent flag keeps the default. The limit of plus or minus 1000000 keeps
// the value within int before the cast. Narrower limits, such as 0 to 50 for a window side, are
// left to checkCollocateRequest and checkClusterRequest.
bool intFlag(const Arguments& args, const char* flag, int& out, std::string& error) {
    int64_t v = out;
    if (!integerFlag(args, flag, v, error)) return false;
    if (v < -1000000 || v > 1000000) {
        error = std::string(flag) + " is out of range (got '" + args.value(flag) + "')";
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

// --format, or the output file's extension (.htm, .html: HTML), else TSV.
bool htmlFormat(const Arguments& args, bool& html, std::string& error) {
    // An explicit --format wins over the output file's extension.
    if (args.has("--format")) {
        const std::string f = args.value("--format");
        if (f != "tsv" && f != "html") {
            error = "--format takes tsv|html (got '" + f + "')";
            return false;
        }
        html = f == "html";
        return true;
    }
    std::string o = args.value("-o");
    // The -o value is lowercased before the extension test, so FILE.HTML also selects HTML.
    for (char& c : o) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    html = o.ends_with(".htm") || o.ends_with(".html");
    return true;
}

// Only validates the value; an absent flag leaves the request's default modifier in place.
bool modifierFlag(const Arguments& args, std::string& modifier, std::string& error) {
    if (!args.has("--modifier")) return true;
    const std::string m = args.value("--modifier");
    if (m != "prefix" && m != "suffix" && m != "word" && m != "anywhere") {
        error = "--modifier takes prefix|suffix|word|anywhere (got '" + m + "')";
        return false;
    }
    modifier = m;
    return true;
}

// The text settings shared by both commands: the "Reference" field (default:
// the project's reference letters, as the desktop puts them there on an
// open), the filter and the options. Call after the project is open.
bool textSettings(const Arguments& args, Session& session, AnalysisText& text, std::string& error) {
    // Reads the project's reference letters through session.pages, which is why this must run
    // after the project is open.
    std::string t =
        args.has("--reference") ? args.value("--reference") : session.pages.referenceLetters();
    std::string checked;
    // referenceFieldText validates the field and writes the accepted form to checked; only checked
    // is stored in the request.
    if (!referenceFieldText(t, checked)) {
        error = "--reference takes up to 40 letters and # $ % @ ~ (got '" + t + "')";
        return false;
    }
    text.citationTemplate = checked;
    text.projectDirectory = session.pages.projectDirectory();
    // The filter is set only when --filter is given, so otherwise the request keeps its default.
    if (args.has("--filter")) {
        text.filtered = true;
        text.filterText = args.value("--filter");
    }
    text.exact = args.has("--exact");
    // The letter, transcode and leading-zero settings come from the workbench, so the count reads
    // the text with the same settings the workbench holds.
    const Options& o = session.bench().options();
    text.let = o.let;
    text.transcode = session.bench().transcodes();
    text.leadingZero = o.leadingZero;
    return true;
}

// Bundles the workbench's project, scanner, automaton, filters and host for one count. Both
// callers pass a null stop flag.
AnalysisSession analysisSession(Session& session, std::atomic<bool>* stop) {
    Workbench& b = session.bench();
    return AnalysisSession{b.project(), b.scanner(), b.automaton(), b.filters(), b.host(), stop};
}

// Writes the table to -o (by safe replacement) or stdout.
// Opens the project, takes the text settings and checks the output path:
// -1 when the count may run, else the exit status.
int openForCount(const Arguments& args, Session& session, const CommandSpec& spec,
                 AnalysisText& text) {
    std::string error;
    // The order matters: the project must be open before textSettings can read its reference
    // letters and directory. -1 is the "go on" value because every exit status is zero or more.
    if (!openProjectArgument(args, session)) return kExitFailed;
    if (!textSettings(args, session, text, error)) return usageError(spec, error);
    // The output path is checked against the project's inputs only when -o is given.
    if (args.has("-o") && !outputAllowed(args.value("-o"), projectInputs(args, session))) {
        return kExitFailed;
    }
    return -1;
}

// With -o, writeAnalysisFile returns an empty string on success and otherwise a description of the
// problem. Without -o, the text goes to stdout, which is flushed so a write error can be noted
// before the status is computed.
int writeTable(const Arguments& args, Session& session, const std::string& text) {
    if (args.has("-o")) {
        const std::string target = args.value("-o");
        const std::string problem = writeAnalysisFile(target, text);
        if (!problem.empty()) {
            std::fprintf(stderr, "vrb: cannot write %s: %s\n", target.c_str(), problem.c_str());
            return exitStatus(session, false);
        }
        return exitStatus(session, true);
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    noteStandardOutputError();
    return exitStatus(session, true);
}

// Reports a count that produced nothing to show; true when it did.
bool reportStatus(AnalysisStatus status, const std::string& message, bool empty) {
    // For these three statuses the count returns false without printing here, since the host has
    // already given the reason.
    if (status == AnalysisStatus::NoSuchFile || status == AnalysisStatus::BadFilter ||
        status == AnalysisStatus::NoScanner) {
        return false;  // the host said why
    }
    // Any message is printed, even when rows exist. The result then depends only on whether there
    // are rows to show.
    if (!message.empty()) std::fprintf(stderr, "vrb: %s\n", message.c_str());
    return !empty;
}

// Forward declarations: each command object names its run function, and each run function reads
// its command's spec for usage errors.
int runCollocates(const Arguments& args, Session& session);
int runClusters(const Arguments& args, Session& session);

// A function-local static is built once, on the first call, so runCollocates and collocateCommands
// share one Command.
const Command& collocatesCommand() {
    static const Command command{
        {"collocates",
         "collocates PROJECT.vrb KEYTEXT [--left N] [--right N] [--window N] [--min N] "
         "[--modifier M] [--exact] [--stop-at-references] [--sort COLUMN] [--ascending] "
         "[--reference TEMPLATE] [--filter EXPR] [--format tsv|html|csv|jsonl] [-o FILE]",
         "Counts the words within L words to the left and R words to the right of every\n"
         "occurrence of the key (any of its words), inside one file. Writes one row per\n"
         "collocate, as TSV (default) or HTML in the project's charset, on stdout or to FILE\n"
         "(written by safe replacement). Columns: Collocate, Co-occurrences (O), Frequency\n"
         "(f(c)), MI, t-score, Log-likelihood. With N the words of the text, f(n) the key's\n"
         "frequency and E = f(n) f(c) (L + R) / N:\n"
         "  MI = log2(O / E);  t = (O - E) / sqrt(O);\n"
         "  G2 = 2 sum O_ij ln(O_ij / E_ij) over the table [O, W - O; f(c) - O,\n"
         "       N - W - f(c) + O] with W = f(n) (L + R), E_ij = row_i col_j / N.\n"
         "\n"
         "  --left N, --right N  window sides, 0 to 50 words, not both 0 (default 5 and 5)\n"
         "  --window N         both sides N\n"
         "  --min N            leave out collocates seen fewer than N times in the windows\n"
         "  --modifier M       word (default), prefix, suffix, anywhere: how text words\n"
         "                     match the key's words\n"
         "  --exact            capitals apart (default: as their small forms)\n"
         "  --stop-at-references  a window stops where a reference letter of the\n"
         "                     template changes value (a verse, a scene)\n"
         "  --sort COLUMN      collocate, count (default), frequency, mi, t, g2\n"
         "  --ascending        smallest first (default: largest first; words A to Z)\n"
         "  --reference T      the citation template (default: the project's reference\n"
         "                     letters)\n"
         "  --filter EXPR      only the passages the reference filter selects\n"
         "  --format F         tsv or html (default: html for -o *.htm/*.html, else tsv);\n"
         "                     csv or jsonl: rows for other programs in UTF-8 (also for\n"
         "                     -o *.csv, *.jsonl)\n"
         "  -o FILE            write to FILE instead of stdout\n"
         "Exit status 1 when the key has no words or no occurrences, or no collocate\n"
         "reaches --min; 2 for a bad flag or a window outside 0 to 50.",
         kCollocateFlags, 2, 2},
        runCollocates};
    return command;
}

const Command& clustersCommand() {
    static const Command command{
        {"clusters",
         "clusters PROJECT.vrb [KEYTEXT] [--n N] [--min N] [--modifier M] [--exact] "
         "[--stop-at-references] [--sort COLUMN] [--ascending] [--reference TEMPLATE] "
         "[--filter EXPR] [--format tsv|html|csv|jsonl] [-o FILE]",
         "Counts the runs of N words (2 to 5) of the text, or with KEYTEXT those that hold\n"
         "one of its words, inside one file. Writes one row per cluster: Cluster,\n"
         "Frequency, Range. The range is the number of files the cluster occurs in, or of\n"
         "values of the template's first reference letter (books, acts) when the text has\n"
         "references. TSV (default) or HTML, on stdout or to FILE.\n"
         "\n"
         "  --n N              words in a cluster, 2 to 5 (default 3)\n"
         "  --min N            leave out clusters seen fewer than N times\n"
         "  --modifier M       word (default), prefix, suffix, anywhere (with KEYTEXT)\n"
         "  --exact            capitals apart\n"
         "  --stop-at-references  a cluster never spans a change of a reference letter\n"
         "  --sort COLUMN      cluster, frequency (default), range\n"
         "  --ascending        smallest first\n"
         "  --reference T      the citation template (default: the project's letters)\n"
         "  --filter EXPR      only the passages the reference filter selects\n"
         "  --format F         tsv or html; csv or jsonl: rows for other programs in UTF-8\n"
         "  -o FILE            write to FILE instead of stdout\n"
         "Exit status 1 when no cluster reaches --min; 2 for a bad flag or N outside 2-5.",
         kClusterFlags, 1, 2},
        runClusters};
    return command;
}

int runCollocates(const Arguments& args, Session& session) {
    const CommandSpec& spec = collocatesCommand().spec;
    CollocateRequest request;
    std::string error;
    // -1 is only a placeholder. window is used only when --window was given.
    int window = -1;
    bool html = false;
    RowOutput rows;
    if (!rowOutput(args, rows, error, {"tsv", "html"})) return usageError(spec, error);
    // After this, row output is used only for a format other than TSV. TSV and HTML go through the
    // table writers below.
    rows.wanted = rows.wanted && rows.format != ExportFormat::Tsv;  // the table's own TSV
    // The chain stops at the first failing flag, with its message in error. htmlFormat is
    // consulted only when row output is not wanted.
    if (!intFlag(args, "--window", window, error) ||
        !intFlag(args, "--left", request.left, error) ||
        !intFlag(args, "--right", request.right, error) ||
        !integerFlag(args, "--min", request.minimumCount, error) ||
        !modifierFlag(args, request.modifier, error) ||
        (!rows.wanted && !htmlFormat(args, html, error))) {
        return usageError(spec, error);
    }
    // --window fills only the sides not given explicitly. For example, "--window 3 --left 1" gives
    // left 1 and right 3.
    if (args.has("--window")) {
        if (!args.has("--left")) request.left = window;
        if (!args.has("--right")) request.right = window;
    }
    CollocateColumn sort = CollocateColumn::Count;
    if (args.has("--sort")) {
        const std::string c = args.value("--sort");
        // The index found is cast to CollocateColumn, so the order of these names must follow that
        // enumeration. The match is case-sensitive.
        const char* names[] = {"collocate", "count", "frequency", "mi", "t", "g2"};
        int found = -1;
        for (int i = 0; i < kCollocateColumns; ++i)
            if (c == names[i]) found = i;
        if (found < 0) return usageError(spec, "--sort takes collocate|count|frequency|mi|t|g2");
        sort = static_cast<CollocateColumn>(found);
    }
    // positional[0] is the project and positional[1] is KEYTEXT; the spec requires exactly two.
    request.keyText = args.positional[1];
    request.stopAtReferences = args.has("--stop-at-references");
    // The request is validated before the project is opened, so a bad window fails as a usage
    // error without loading anything.
    const std::string bad = checkCollocateRequest(request);
    if (!bad.empty()) return usageError(spec, bad);
    // The init-statement keeps the status local: any value of zero or more is returned as is, and
    // -1 goes on to the count.
    if (const int status = openForCount(args, session, spec, request.text); status >= 0) {
        return status;
    }
    AnalysisSession s = analysisSession(session, nullptr);
    CollocateResult result = countCollocates(request, s);
    session.host().progressDone();
    // exitStatus is called for its effect on the session, but the result is forced to kExitFailed
    // whatever it returns.
    if (!reportStatus(result.status, result.message, result.rows.empty())) {
        exitStatus(session, false);
        return kExitFailed;
    }
    // Rows are sorted after the count and before either output path, so CSV, JSONL, TSV and HTML
    // share one order.
    sortCollocates(result.rows, sort, args.has("--ascending"));
    if (rows.wanted) {
        // Row output writes the project's font encoding alongside the rows, while the HTML table
        // below is given the project's charset name.
        return writeRows(rows, session, [&](std::ostream& out) {
            return writeCollocateRows(result.rows, session.bench().project().rules.fontencoding,
                                      out, rows.format);
        });
    }
    const std::string text =
        html ? collocatesHtml(result, request.keyText,
                              charsetName(session.bench().project().rules.charset))
             : collocatesTsv(result.rows);
    return writeTable(args, session, text);
}

int runClusters(const Arguments& args, Session& session) {
    const CommandSpec& spec = clustersCommand().spec;
    ClusterRequest request;
    std::string error;
    bool html = false;
    RowOutput rows;
    if (!rowOutput(args, rows, error, {"tsv", "html"})) return usageError(spec, error);
    rows.wanted = rows.wanted && rows.format != ExportFormat::Tsv;  // the table's own TSV
    // --n sets request.words. Its range of 2 to 5 is enforced by checkClusterRequest, not here.
    if (!intFlag(args, "--n", request.words, error) ||
        !integerFlag(args, "--min", request.minimumFrequency, error) ||
        !modifierFlag(args, request.modifier, error) ||
        (!rows.wanted && !htmlFormat(args, html, error))) {
        return usageError(spec, error);
    }
    ClusterColumn sort = ClusterColumn::Frequency;
    // Sort names are matched exactly. Without --sort, clusters are ordered by frequency.
    if (args.has("--sort")) {
        const std::string c = args.value("--sort");
        if (c == "cluster") {
            sort = ClusterColumn::Cluster;
        } else if (c == "frequency") {
            sort = ClusterColumn::Frequency;
        } else if (c == "range") {
            sort = ClusterColumn::Range;
        } else {
            return usageError(spec, "--sort takes cluster|frequency|range");
        }
    }
    // KEYTEXT is optional. Without it, keyText keeps its default and the count covers the runs of
    // the whole text.
    if (args.positional.size() > 1) request.keyText = args.positional[1];
    request.stopAtReferences = args.has("--stop-at-references");
    const std::string bad = checkClusterRequest(request);
    if (!bad.empty()) return usageError(spec, bad);
    if (const int status = openForCount(args, session, spec, request.text); status >= 0) {
        return status;
    }
    AnalysisSession s = analysisSession(session, nullptr);
    ClusterResult result = countClusters(request, s);
    session.host().progressDone();
    // Here a failed count returns kExitFailed directly, without the exitStatus call that
    // runCollocates makes.
    if (!reportStatus(result.status, result.message, result.rows.empty())) return kExitFailed;
    sortClusters(result.rows, sort, args.has("--ascending"));
    if (rows.wanted) {
        return writeRows(rows, session, [&](std::ostream& out) {
            return writeClusterRows(result.rows, session.bench().project().rules.fontencoding, out,
                                    rows.format);
        });
    }
    const std::string text =
        html ? clustersHtml(result, charsetName(session.bench().project().rules.charset))
             : clustersTsv(result.rows);
    return writeTable(args, session, text);
}

}  // namespace

// Returns copies of the two static commands.
std::vector<Command> collocateCommands() {
    return {collocatesCommand(), clustersCommand()};
}

}  // namespace vrb::cli
