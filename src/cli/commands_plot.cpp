// vrb plot: the dispersion of keys over the bands of the text, as an SVG or
// PNG picture and as a table; and the picture of the frequency profile that
// vrb stats --chart writes.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "analysis/dispersion.h"
#include "analysis/profile_chart.h"
#include "cleanup.h"
#include "commands.h"
#include "keys/keys_table.h"
#include "draw/cairo_canvas.h"
#include "file_replace.h"
#include "select/filter_table.h"
#include "analysis/analysis_export.h"
#include "export_rows.h"

namespace vrb::cli {

namespace {

// Flags accepted by plot. The number is how many values each flag takes, with 0 for a switch.
const std::vector<FlagSpec> kPlotFlags = {
    {"--choice", 1},    {"--modifier", 1}, {"--exact", 0}, {"--keywords", 0}, {"--keys-table", 1},
    {"--reference", 1}, {"--filter", 1},   {"-o", 1},      {"--table", 0},    {"--width", 1},
    {"--format", 1}};

// The value given is stored as written in the page, so these spellings must be those the
// concordance page uses.
const char* const kChoices[] = {"Keys", "anyKey", "Phrase", "Series", "allKeys"};
const char* const kModifierNames[] = {"prefix", "suffix", "word", "anywhere"};

// N is deduced from the array, so the error always lists every allowed name, joined by '|'. For
// example: "--modifier takes prefix|suffix|word|anywhere (got 'x')". An absent flag leaves out
// untouched.
template <std::size_t N>
bool pickName(const Arguments& args, const char* flag, const char* const (&names)[N],
              std::string& out, std::string& error) {
    if (!args.has(flag)) return true;
    const std::string v = args.value(flag);
    std::string all;
    for (const char* n : names) {
        if (v == n) {
            out = v;
            return true;
        }
        all += std::string(all.empty() ? "" : "|") + n;
    }
    error = std::string(flag) + " takes " + all + " (got '" + v + "')";
    return false;
}

// Declared ahead because runPlot needs the spec for usage errors and is defined first.
const CommandSpec& plotSpec();

// Fills the session's concordance page and selection, then runDispersion reads its settings from
// session.pages.
int runPlot(const Arguments& args, Session& session) {
    const CommandSpec& spec = plotSpec();
    ConcordancePage& page = session.pages.concordancePage;
    std::string error;
    if (!pickName(args, "--choice", kChoices, page.keyChoice, error) ||
        !pickName(args, "--modifier", kModifierNames, page.modifier, error)) {
        return usageError(spec, error);
    }
    // These switches only ever set true. Without them, the page keeps the value it already holds.
    if (args.has("--exact")) page.exact = true;
    if (args.has("--keywords")) page.keyWords = true;
    if (args.has("--filter")) {
        session.pages.selection.filtered = true;
        session.pages.selection.filterText = args.value("--filter");
    }
    std::string reference;
    // The template is validated now, before the project is opened, but it is stored on the page
    // only after the open.
    if (args.has("--reference") && !referenceFieldText(args.value("--reference"), reference)) {
        return usageError(spec, "--reference takes up to 40 letters and # $ % @ ~ (got '" +
                                    args.value("--reference") + "')");
    }
    double width = 1000;
    if (args.has("--width")) {
        char* end = nullptr;
        const std::string w = args.value("--width");
        width = std::strtod(w.c_str(), &end);
        // end == start catches an empty or non-numeric value, and *end catches trailing
        // characters. strtod also accepts forms like "1e3" (1000), which lies within the 200 to
        // 20000 limit.
        if (end == w.c_str() || *end != '\0' || width < 200 || width > 20000) {
            return usageError(
                spec, "--width takes a number of pixels from 200 to 20000 (got '" + w + "')");
        }
    }
    const std::string output = args.value("-o");
    // The format is worked out even without -o, but it is checked only when -o is given.
    const draw::PictureFormat format = draw::pictureFormat(output);
    if (!args.has("-o") && !args.has("--table")) return usageError(spec, "give -o FILE or --table");
    // --format is parsed now, only to fail early as a usage error. It is parsed again after the
    // run, at the table output.
    if (args.has("--format")) {
        RowOutput rows;
        std::string error;
        if (!args.has("--table")) return usageError(spec, "--format is for --table");
        if (!rowOutput(args, rows, error)) return usageError(spec, error);
    }
    if (args.has("-o") && format == draw::PictureFormat::None) {
        return usageError(spec,
                          "-o takes a file name ending in .svg or .png (got '" + output + "')");
    }
    std::string keyText;
    // The key text is positionals 1 onward joined by blanks; positional 0 is the project.
    for (std::size_t i = 1; i < args.positional.size(); ++i)
        keyText += (keyText.empty() ? "" : " ") + args.positional[i];
    // --keywords takes the keys from the selected keywords, so it cannot be combined with KEYS or
    // --keys-table.
    if (page.keyWords && (!keyText.empty() || args.has("--keys-table"))) {
        return usageError(spec, "--keywords takes no KEYS and no --keys-table");
    }
    if (!page.keyWords && !args.has("--keys-table") && keyText.empty()) {
        return usageError(spec, "give KEYS, --keywords or --keys-table");
    }
    // The project is opened only after every argument check has passed.
    if (!openProjectArgument(args, session)) return kExitFailed;
    // As after an open on the desktop: the "Reference" field holds the
    // project's reference letters unless the command names a template.
    page.citationTemplate = args.has("--reference") ? reference : session.pages.referenceLetters();
    page.keyText = keyText;
    if (args.has("--keys-table")) {
        const std::string file = args.value("--keys-table");
        // The file is imported into the workbench's keys table, and useKeysTable tells the run to
        // use it.
        if (!importKeysTableFile(file, session.bench().keysTable())) {
            std::fprintf(stderr, "vrb: cannot read the keys table %s\n", file.c_str());
            return kExitFailed;
        }
        page.useKeysTable = true;
    }
    if (args.has("-o")) {
        std::vector<std::string> extra;
        if (args.has("--keys-table")) extra.push_back(args.value("--keys-table"));
        // The keys table counts as an input too, so -o is checked against it as well as against
        // the project's files.
        if (!outputAllowed(output, projectInputs(args, session, extra))) return kExitFailed;
    }

    DispersionRunResult r = runDispersion(session.pages);
    switch (r.status) {
        case DispersionRunStatus::Done:
            break;
        case DispersionRunStatus::NothingToRun:
            // The message follows the key source: keywords first, then the keys table, then the
            // key text.
            if (page.keyWords) {
                std::fprintf(stderr, "vrb: no keywords are selected\n");
            } else if (page.useKeysTable) {
                std::fprintf(stderr, "vrb: no keys to look for\n");
            } else {
                std::fprintf(stderr, "vrb: the key text '%s' holds no words of the alphabet\n",
                             keyText.c_str());
            }
            return kExitFailed;
        // Any other status returns through exitStatus with ok set to false, with no message
        // printed here.
        default:
            return exitStatus(session, false);
    }
    const Dispersion& d = r.dispersion;
    int64_t hits = 0;
    // Hits are summed over every key's row. The summary line chooses singular or plural, e.g. " 1
    // hit in 3 bands".
    for (const DispersionRow& row : d.rows) hits += row.total;
    std::fprintf(stderr, " %lld %s in %lld %s%s\n", static_cast<long long>(hits),
                 hits == 1 ? "hit" : "hits", static_cast<long long>(d.bands.size()),
                 d.bands.size() == 1 ? "band" : "bands", d.stopped ? " STOPPED" : "");

    bool ok = true;
    if (args.has("-o")) {
        DispersionLayout layout;
        // renderPicture takes two callbacks: one that measures and one that draws. The layout is
        // captured by reference so that drawing uses exactly what the measuring pass computed.
        const std::string bytes = draw::renderPicture(
            format,
            [&](draw::Canvas& m) {
                layout = layoutDispersion(d, m, width);
                return draw::PictureSize{layout.width, layout.height};
            },
            [&](draw::Canvas& c) { drawDispersion(d, layout, c); });
        // The write is placed first in the && so it always runs; a failure there clears ok.
        ok = writePicture(output, bytes, session) && ok;
    }
    if (args.has("--table") && args.has("--format")) {
        RowOutput rows;
        std::string error;
        // The return value is ignored because the same arguments passed this call before the run.
        rowOutput(args, rows, error);  // checked before the run
        rows.path.clear();             // -o is the picture: the table goes to stdout
        ok = writeRows(rows, session, [&](std::ostream& out) {
                 return writeDispersionRows(d, out, rows.format);
             }) == kExitOk &&
             ok;
    } else if (args.has("--table")) {
        // Without --format the table is the dispersion's own TSV text.
        std::cout << d.table();
        std::cout.flush();
        noteStandardOutputError();
    }
    return exitStatus(session, ok);
}

const CommandSpec& plotSpec() {
    static const CommandSpec spec = {
        "plot",
        "plot PROJECT.vrb [KEYS...] [--choice Keys|anyKey|Phrase|Series|allKeys] "
        "[--modifier prefix|suffix|word|anywhere] [--exact] [--keywords] [--keys-table FILE] "
        "[--reference TEMPLATE] [--filter EXPR] [-o FILE.svg|FILE.png] [--table [--format "
        "csv|tsv|jsonl]] [--width PIXELS]",
        "Draws where the keys occur: one row per key, a mark for every hit along the text,\n"
        "the text cut into bands by the top level of the citation (the first letter of the\n"
        "reference template: books of BCV), or into its files when the template has no\n"
        "letter or the text never sets it. Each band is shaded by the key's rate in it.\n"
        "The keys are those of 'vrb kwic' with the same flags, and each hit is one of its\n"
        "citations. A line \" N hits in M bands\" goes to stderr.\n"
        "\n"
        "  KEYS               the key text (several arguments are joined by blanks)\n"
        "  --choice, --modifier, --exact, --keywords, --keys-table, --filter\n"
        "                     as for 'vrb kwic'\n"
        "  --reference T      the citation template (default: the project's reference\n"
        "                     letters)\n"
        "  -o FILE            writes the picture, SVG or PNG by the extension\n"
        "  --table            prints the counts per band as TSV: band, words, and for\n"
        "                     each key its hits and hits per million words of the band\n"
        "  --format F         the table as rows for other programs in UTF-8: csv, tsv\n"
        "                     (tabs and line ends escaped) or jsonl\n"
        "  --width PIXELS     the picture's width (default 1000)",
        kPlotFlags,
        1,
        -1};
    return spec;
}

}  // namespace

// Empty bytes mean the picture could not be drawn. Otherwise replaceFile writes it and is given
// the session's host.
bool writePicture(const std::string& path, const std::string& bytes, Session& session) {
    if (bytes.empty()) {
        std::fprintf(stderr, "vrb: cannot draw the picture for %s\n", path.c_str());
        return false;
    }
    std::string error;
    if (!replaceFile(path, bytes, &error, &session.host())) {
        std::fprintf(stderr, "vrb: cannot write %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

// Draws the profile chart at 800 by 560 in the format given by the path's extension. It returns
// false without a message when the run does not finish with Done.
bool writeProfileChart(const std::string& path, Session& session) {
    ProfileChartRunResult r = runProfileChart(session.pages);
    if (r.status != PageRunStatus::Done) return false;
    ProfileChartLayout layout;
    const std::string bytes = draw::renderPicture(
        draw::pictureFormat(path),
        [&](draw::Canvas& m) {
            layout = layoutProfileChart(r.chart, m, 800, 560);
            return draw::PictureSize{layout.width, layout.height};
        },
        [&](draw::Canvas& c) { drawProfileChart(r.chart, layout, c); });
    return writePicture(path, bytes, session);
}

// Plot is the only command here. writePicture and writeProfileChart sit outside the unnamed
// namespace, where code outside this file can reach them.
std::vector<Command> plotCommands() {
    return {{plotSpec(), runPlot}};
}

}  // namespace vrb::cli
