/*
 * Decides whether a command's results go out as CSV, TSV or JSON Lines rows, and writes them.
 * rowOutput turns -o and --format into a RowOutput. writeRows hands a caller's writer either
 * standard output or the temporary file of a FileReplacement, and the target is replaced only
 * after the write and the stream both succeed. The three export functions wrap the session's page
 * exports in such writers and turn their statuses into messages on stderr. Each returns the
 * command's exit status through exitStatus.
 */
#include "export_rows.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

#include "cleanup.h"
#include "commands.h"
#include "file_replace.h"

namespace vrb::cli {

namespace {

// The text after the last dot, or "" when there is no dot or the dot lies in a folder name:
// "out/a.b/rows" gives "" because its dot comes before the last slash, and "rows.CSV" gives "CSV".
std::string extensionOf(const std::string& path) {
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return path.substr(dot + 1);
}

}  // namespace

bool rowOutput(const Arguments& args, RowOutput& out, std::string& error,
               std::initializer_list<const char*> extraFormats) {
    // Reset first, so nothing from an earlier call survives into this one.
    out = RowOutput();
    if (args.has("-o")) out.path = args.value("-o");
    if (args.has("--format")) {
        const std::string f = args.value("--format");
        // A format the command handles itself returns true with wanted still false, leaving that
        // output to the command.
        for (const char* extra : extraFormats)
            if (f == extra) return true;
        if (f != "csv" && f != "tsv" && f != "jsonl") {
            std::string names;
            // With extraFormats {"html"} and --format xml, the message reads "--format takes
            // html|csv|tsv|jsonl (got 'xml')".
            for (const char* extra : extraFormats) names += std::string(extra) + "|";
            error = "--format takes " + names + "csv|tsv|jsonl (got '" + f + "')";
            return false;
        }
        // The name was checked just above, so the result of the lookup is not needed.
        exportFormatFromName(f, out.format);
        out.wanted = true;
        return true;
    }
    // Without --format, rows are wanted only when -o names a file whose extension
    // exportFormatFromName accepts; "-o out.htm", a path with no extension, or no -o at all leaves
    // wanted false.
    out.wanted = !out.path.empty() && exportFormatFromName(extensionOf(out.path), out.format);
    return true;
}

int writeRows(const RowOutput& target, Session& session,
              const std::function<bool(std::ostream&)>& write) {
    if (target.path.empty()) {
        // On standard output the writer's result is combined by exitStatus with any write error
        // that noteStandardOutputError records after the flush.
        const bool ok = write(std::cout);
        std::cout.flush();
        noteStandardOutputError();
        return exitStatus(session, ok);
    }
    // The rows go to file.path(), and only commit puts them at target.path, so a failed run leaves
    // an existing target as it was.
    FileReplacement file(&session.host());
    std::string error;
    if (!file.open(target.path, &error)) {
        std::fprintf(stderr, "vrb: cannot write %s: %s\n", target.path.c_str(), error.c_str());
        return kExitFailed;
    }
    std::ofstream out(file.path(), std::ios::binary | std::ios::trunc);
    // The writer is not called when the stream could not be opened; ran is then false.
    const bool ran = out && write(out);
    out.close();
    // A failed writer has already said why, so nothing more is printed and nothing is committed.
    if (!ran) return exitStatus(session, false);
    // out is checked after close, so an error while the last buffered bytes are flushed also
    // counts as a failed write.
    if (!out || !file.commit(&error)) {
        std::fprintf(stderr, "vrb: cannot write %s%s%s\n", target.path.c_str(),
                     error.empty() ? "" : ": ", error.c_str());
        return exitStatus(session, false);
    }
    return exitStatus(session, true);
}

int exportWordListRows(const RowOutput& target, Session& session) {
    return writeRows(target, session, [&](std::ostream& out) {
        const WordListRunResult r = session.pages.exportWordList(out, target.format);
        // Only Done counts as success; CannotWrite gets a message and any other status fails
        // without one.
        if (r.status == PageRunStatus::CannotWrite) {
            std::fprintf(stderr, "vrb: cannot write the word list's rows\n");
        }
        return r.status == PageRunStatus::Done;
    });
}

int exportConcordanceRows(const Arguments& args, const RowOutput& target, Session& session,
                          ConcordanceKind kind) {
    int shard = 0;
    if (args.has("--shard")) {
        const std::string v = args.value("--shard");
        char* end = nullptr;
        const long n = std::strtol(v.c_str(), &end, 10);
        // "12" is accepted, while "", "3x", "-1" and "10000" give a usage exit before any output
        // is opened.
        if (v.empty() || *end != '\0' || n < 0 || n > 9999) {
            std::fprintf(stderr, "vrb: --shard takes a number from 0 to 9999 (got '%s')\n",
                         v.c_str());
            return kExitUsage;
        }
        shard = static_cast<int>(n);
    }
    const bool lineEnds = args.has("--line-ends");
    return writeRows(target, session, [&](std::ostream& out) {
        const ConcordanceResult r =
            session.pages.exportConcordance(kind, out, target.format, lineEnds, shard);
        // The run's summary is printed whatever the status, before the status is judged.
        if (!r.summary.empty()) std::fprintf(stderr, "%s\n", r.summary.c_str());
        switch (r.status) {
            case ConcordanceRunStatus::Done:
                // A finished run that was stopped still counts as failed.
                return !r.stopped;
            case ConcordanceRunStatus::NothingToRun:
                // showHint tells key text with no words of the alphabet apart from there being no
                // keys at all.
                if (r.showHint) {
                    std::fprintf(stderr, "vrb: the key text '%s' holds no words of the alphabet\n",
                                 session.pages.concordancePage.keyText.c_str());
                } else {
                    std::fprintf(stderr, "vrb: no keys to look for\n");
                }
                return false;
            case ConcordanceRunStatus::CannotWrite:
                std::fprintf(stderr, "vrb: cannot write the results\n");
                return false;
            default:
                return false;
        }
    });
}

int exportStatisticsRows(const RowOutput& target, Session& session, StatisticsSubPage page) {
    return writeRows(target, session, [&](std::ostream& out) {
        // Succeeds only when the export reports Saved; any other status fails with no message
        // here.
        return session.pages.exportResults(ScriptPage::Statistics, page, out, target.format) ==
               SaveStatus::Saved;
    });
}

}  // namespace vrb::cli
