// Commands that make results: wordlist, kwic, line, stats, and run (scripts).
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "cleanup.h"
#include "commands.h"
#include "export_rows.h"
#include "keys/keys_table.h"
#include "draw/cairo_canvas.h"
#include "file_replace.h"
#include "output/conversions.h"
#include "output/save_results.h"
#include "select/filter_table.h"

namespace vrb::cli {

namespace {

namespace fs = std::filesystem;

template <typename T>
struct Choice {
    // The spelling accepted after the flag on the command line.
    const char* name;
    // The setting stored when that spelling matches.
    T value;
};

// Leaves out untouched when the flag is absent, so the page's current setting stands; a match
// stores that choice's value. On no match the error lists every spelling joined by "|": "--sort
// up" gives "--sort takes occurs|left|right (got 'up')".
template <typename T, std::size_t N>
bool pick(const Arguments& args, const char* flag, const Choice<T> (&choices)[N], T& out,
          std::string& error) {
    if (!args.has(flag)) return true;
    const std::string v = args.value(flag);
    std::string names;
    for (const Choice<T>& c : choices) {
        if (v == c.name) {
            out = c.value;
            return true;
        }
        names += std::string(names.empty() ? "" : "|") + c.name;
    }
    error = std::string(flag) + " takes " + names + " (got '" + v + "')";
    return false;
}

// The values are stored as the selection row's wordOrder, 0 to 5 in the order the --order help
// lists them.
const Choice<int> kOrders[] = {{"alpha", 0},     {"alpha-desc", 1}, {"freq", 2},
                               {"freq-desc", 3}, {"length", 4},     {"length-desc", 5}};
const Choice<int> kLayouts[] = {{"left", kColumnsLeftAligned},
                                {"right", kColumnsRightAligned},
                                {"packed", kPacked},
                                {"column", kOneColumn}};
// --source becomes one flag: true for the keyword selection, false for the whole vocabulary.
const Choice<bool> kSources[] = {{"all", false}, {"keywords", true}};
// The key choices and the modifiers below are stored under the same spelling the command line
// uses.
const Choice<std::string> kKeyChoices[] = {{"Keys", "Keys"},
                                           {"anyKey", "anyKey"},
                                           {"Phrase", "Phrase"},
                                           {"Series", "Series"},
                                           {"allKeys", "allKeys"}};
const Choice<std::string> kModifiers[] = {
    {"prefix", "prefix"}, {"suffix", "suffix"}, {"word", "word"}, {"anywhere", "anywhere"}};
const Choice<KwicSortOrder> kSorts[] = {{"occurs", KwicSortOrder::AsItOccurs},
                                        {"left", KwicSortOrder::LeftContext},
                                        {"right", KwicSortOrder::RightContext}};
// All is not a value of --page. It stays as the setting when --page is absent and stands for all
// three sub-pages.
enum class StatsPage { All, Profile, Project, Letters };
const Choice<StatsPage> kStatsPages[] = {{"profile", StatsPage::Profile},
                                         {"project", StatsPage::Project},
                                         {"letters", StatsPage::Letters}};

// The "Reference" field takes letters (as capitals) and # $ % @ ~.
bool referenceTemplate(const Arguments& args, Session& session, std::string& error) {
    // Without --reference the template is left for referenceDefaults to set after the open.
    if (!args.has("--reference")) return true;
    std::string t = args.value("--reference");
    // The length is checked, in bytes, before any character is.
    if (t.size() > kMaxCitationTemplate) {
        error = "--reference takes at most " + std::to_string(kMaxCitationTemplate) +
                " characters (got " + std::to_string(t.size()) + ")";
        return false;
    }
    // Each byte is upper-cased in place before the test, so "bcv" is stored as "BCV", while a
    // value holding a digit, such as "b1", is refused.
    for (char& c : t) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const bool ok =
            (c >= 'A' && c <= 'Z') || c == '#' || c == '$' || c == '%' || c == '@' || c == '~';
        if (!ok) {
            // The message quotes the value as given, not the upper-cased copy.
            error =
                "--reference takes letters and # $ % @ ~ (got '" + args.value("--reference") + "')";
            return false;
        }
    }
    // The template is stored only when every character passed.
    session.pages.concordancePage.citationTemplate = t;
    return true;
}

// After the project is open: without --reference the template is the
// project's reference letters in use, as the desktop's "Reference" field
// after an open. A filter that names a letter the template lacks would test
// nothing and pass every passage: that is an error.
bool referenceDefaults(const Arguments& args, Session& session) {
    // Runs after openProjectArgument, since the project's reference letters are known only then;
    // without --reference they replace whatever the template held.
    std::string& t = session.pages.concordancePage.citationTemplate;
    if (!args.has("--reference")) t = session.pages.referenceLetters();
    const SelectionRow& row = session.pages.selection;
    if (!row.filtered) return true;
    // With template "BC", a filter that tests V is refused, while one that tests only B and C
    // passes; special letters never need to be in the template.
    for (char letter : ValidateFilter(row.filterText).letters) {
        if (isSpecialReferenceLetter(letter) || t.find(letter) != std::string::npos) continue;
        std::fprintf(stderr,
                     "vrb: the filter tests the reference letter %c, which the reference "
                     "template \"%s\" does not hold%s\n",
                     letter, t.c_str(),
                     t.empty() ? " (the project has no references in use)"
                               : "; name the letters with --reference");
        return false;
    }
    return true;
}

// The selection row and the pages' settings shared by several commands.
bool pageSettings(const Arguments& args, Session& session, std::string& error) {
    // The settings are applied in this order, and the first unknown value stops with its error
    // before the project is opened.
    if (!pick(args, "--order", kOrders, session.pages.selection.wordOrder, error)) return false;
    if (args.has("--invert")) session.pages.selection.invert = true;
    if (args.has("--filter")) {
        session.pages.selection.filtered = true;
        session.pages.selection.filterText = args.value("--filter");
    }
    bool keyWords = false;
    if (!pick(args, "--source", kSources, keyWords, error)) return false;
    // One --source sets both the word list page and the statistics page.
    session.pages.wordListPage.keyWords = keyWords;
    session.pages.statisticsPage.keyWords = keyWords;
    if (!pick(args, "--layout", kLayouts, session.pages.wordListPage.layout, error)) return false;
    if (args.has("--no-frequencies")) session.pages.wordListPage.frequencies = false;
    ConcordancePage& c = session.pages.concordancePage;
    if (!pick(args, "--choice", kKeyChoices, c.keyChoice, error)) return false;
    if (!pick(args, "--modifier", kModifiers, c.modifier, error)) return false;
    if (!pick(args, "--sort", kSorts, c.sortOrder, error)) return false;
    if (args.has("--exact")) c.exact = true;
    if (args.has("--keywords")) c.keyWords = true;
    if (args.has("--index")) c.indexMode = true;
    // The reference template is checked last; its errors come back through the same error string.
    return referenceTemplate(args, session, error);
}

RtfSettings rtfSettings(Session& session) {
    return session.pages.rtfSettings();
}

// Reports a saver's status; true when the file was written.
bool saved(SaveStatus status, const std::string& target) {
    // Only Saved gives true. Each failing case prints at most one message; ExtensionNotAllowed
    // prints nothing here.
    switch (status) {
        case SaveStatus::Saved:
            return true;
        // The strerror text is added only when errno is nonzero. Callers set errno to 0 before
        // saving, so an earlier value is not reported as this write's.
        case SaveStatus::WriteFailed:
            // errno still holds the failure of the write, when one failed.
            std::fprintf(stderr, "vrb: cannot write %s%s%s\n", target.c_str(), errno ? ": " : "",
                         errno ? std::strerror(errno) : "");
            return false;
        case SaveStatus::NotSaved:
            std::fprintf(stderr, "vrb: nothing is saved as %s (use .txt, .htm or .rtf)\n",
                         target.c_str());
            return false;
        case SaveStatus::NoResults:
            std::fprintf(stderr, "vrb: no results to save\n");
            return false;
        case SaveStatus::ExtensionNotAllowed:
            return false;  // the message was shown
    }
    // Reached only by a status outside the listed values.
    return false;
}

// Copies the file's bytes to stdout unchanged and returns false only when the file cannot be
// opened. Write errors on stdout go to noteStandardOutputError instead of into the result.
bool copyFileToStdout(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::cout << in.rdbuf();
    std::cout.flush();
    noteStandardOutputError();
    return true;
}

// Also the base of the run command's flag list in resultCommands.
const std::vector<FlagSpec> kWordListFlags = {
    {"--order", 1},  {"--invert", 0}, {"--layout", 1},    {"--no-frequencies", 0},
    {"--source", 1}, {"--filter", 1}, {"--reference", 1}, {"-o", 1},
    {"--format", 1}};

int runWordList(const Arguments& args, Session& session) {
    // Set before pageSettings, so --layout still overrides it. The run command does not set it and
    // keeps the page's own default.
    session.pages.wordListPage.layout = kOneColumn;  // the command line's default layout
    std::string error;
    RowOutput rows;
    // Usage errors are found before the project is opened. resultCommands()[0] is the wordlist
    // entry, so that table's order matters.
    if (!pageSettings(args, session, error) || !rowOutput(args, rows, error))
        return usageError(resultCommands()[0].spec, error);
    if (!openProjectArgument(args, session) || !referenceDefaults(args, session)) {
        return kExitFailed;
    }
    // The -o check comes after the open because projectInputs needs the project's text files.
    if (args.has("-o") && !outputAllowed(args.value("-o"), projectInputs(args, session))) {
        return kExitFailed;
    }
    // Row output (csv, tsv, jsonl) goes through its own export and skips the page run.
    if (rows.wanted) return exportWordListRows(rows, session);
    const WordListRunResult made = session.pages.runWordList();
    // CannotWrite gets its own message, then ends like every non-Done status, through exitStatus
    // with false.
    if (made.status == PageRunStatus::CannotWrite) {
        std::fprintf(stderr, "vrb: cannot write the word list's scratch files\n");
    }
    if (made.status != PageRunStatus::Done) return exitStatus(session, false);
    if (args.has("-o")) {
        const std::string target = args.value("-o");
        // errno is cleared so saved reports only an error from this save.
        errno = 0;
        return exitStatus(session,
                          saved(saveWordListResults(session.pages.scratch().wordListText, target,
                                                    rtfSettings(session), session.host()),
                                target));
    }
    // Without -o the word list text is copied to stdout as the run wrote it.
    return exitStatus(session, copyFileToStdout(session.pages.scratch().wordListText));
}

// Shared by kwic and line, and partly by run.
const std::vector<FlagSpec> kConcordanceFlags = {
    {"--choice", 1}, {"--modifier", 1}, {"--exact", 0},     {"--keywords", 0}, {"--keys-table", 1},
    {"--index", 0},  {"--sort", 1},     {"--reference", 1}, {"--filter", 1},   {"-o", 1},
    {"--no-index", 0}, {"--format", 1},   {"--line-ends", 0}, {"--shard", 1}};

int runConcordanceCommand(const Arguments& args, Session& session, ConcordanceKind kind) {
    // resultCommands()[1] is kwic and [2] is line, so each reports usage errors with its own spec.
    const CommandSpec spec = resultCommands()[kind == ConcordanceKind::Kwic ? 1 : 2].spec;
    std::string error;
    RowOutput rows;
    if (!pageSettings(args, session, error) || !rowOutput(args, rows, error))
        return usageError(spec, error);
    // --keywords takes its keys from the selection, so a KEYTEXT or a keys table given with it is
    // a usage error, found before the project is opened.
    if (args.has("--keywords") && (args.positional.size() > 1 || args.has("--keys-table"))) {
        return usageError(spec, "--keywords takes no KEYTEXT and no --keys-table");
    }
    if (!openProjectArgument(args, session) || !referenceDefaults(args, session))
        return kExitFailed;
    ConcordancePage& page = session.pages.concordancePage;
    // The second positional argument, when given, becomes the key text.
    if (args.positional.size() > 1) page.keyText = args.positional[1];
    if (args.has("--keys-table")) {
        const std::string file = args.value("--keys-table");
        // The keys table is imported into the bench after the open; a file that cannot be read
        // ends the command.
        if (!importKeysTableFile(file, session.bench().keysTable())) {
            std::fprintf(stderr, "vrb: cannot read the keys table %s\n", file.c_str());
            return kExitFailed;
        }
        page.useKeysTable = true;
    }
    // At least one source of keys is needed. This check comes after the import because
    // useKeysTable is set only once the table has been read.
    if (!page.keyWords && !page.useKeysTable && page.keyText.empty()) {
        return usageError(spec, "give a KEYTEXT, --keywords or --keys-table");
    }
    if (args.has("-o")) {
        std::vector<std::string> extra;
        if (args.has("--keys-table")) extra.push_back(args.value("--keys-table"));
        // The keys table joins the inputs, so -o cannot write over it.
        if (!outputAllowed(args.value("-o"), projectInputs(args, session, extra))) {
            return kExitFailed;
        }
    }
    // With --no-index the run reads all the text instead of using the project's index.
    session.pages.setUseIndex(!args.has("--no-index"));
    if (rows.wanted) return exportConcordanceRows(args, rows, session, kind);
    // A text file is written while the run writes its results, on a thread
    // of its own, rather than converted from them afterwards.
    FileReplacement textTarget(&session.host());
    // Only a .txt target is written during the run, and only if its replacement file opened. In
    // that case the replacement's descriptor is handed to the pages just below. Any other
    // extension, or a failed open, leaves the results to be converted after the run.
    const bool copying = args.has("-o") && fileExtension(args.value("-o")) == "txt" &&
                         textTarget.open(args.value("-o"));
    // The command ends with the run: the text is all it needs to write.
    if (copying) session.pages.setTextCopy(textTarget.fd(), false);
    ConcordanceResult r = session.pages.runConcordance(kind);
    // Switched off as soon as the run returns, so no later write reaches the descriptor.
    session.pages.setTextCopy(-1);
    // When the run copied nothing, the replacement is abandoned and is never committed.
    if (!r.textCopied) textTarget.abandon();
    // The summary goes to stderr, keeping stdout for the results.
    if (!r.summary.empty()) std::fprintf(stderr, "%s\n", r.summary.c_str());
    switch (r.status) {
        case ConcordanceRunStatus::Done:
            break;
        case ConcordanceRunStatus::NothingToRun:
            // showHint means the key text held no words of the alphabet; otherwise there were no
            // keys at all.
            if (r.showHint) {
                std::fprintf(stderr, "vrb: the key text '%s' holds no words of the alphabet\n",
                             page.keyText.c_str());
            } else {
                std::fprintf(stderr, "vrb: no keys to look for\n");
            }
            return kExitFailed;
        case ConcordanceRunStatus::CannotWrite:
            std::fprintf(stderr, "vrb: cannot write the results\n");
            return kExitFailed;
        // Every other status fails through exitStatus, which also clears the progress display.
        default:
            return exitStatus(session, false);
    }
    if (args.has("-o")) {
        const std::string target = args.value("-o");
        errno = 0;
        // Once a text copy was set up, success depends only on the copy. The target counts as
        // saved only when the run copied the text and the commit succeeded; there are no results
        // to convert as a fallback.
        if (r.textCopied || copying) {
            // Without a results document there is nothing to convert again.
            const bool committed = r.textCopied && textTarget.commit();
            return exitStatus(
                session, saved(committed ? SaveStatus::Saved : SaveStatus::WriteFailed, target));
        }
        // Other extensions are converted from the HTML results by saveConcordanceResults.
        return exitStatus(
            session, saved(saveConcordanceResults(session.pages.scratch().concordanceResults,
                                                  target, rtfSettings(session), session.host()),
                           target));
    }
    // Without -o the HTML results are turned into plain text on stdout.
    std::ifstream in(session.pages.scratch().concordanceResults, std::ios::binary);
    htmlToText(in, std::cout);
    std::cout.flush();
    noteStandardOutputError();
    return exitStatus(session, true);
}

int runKwic(const Arguments& args, Session& session) {
    return runConcordanceCommand(args, session, ConcordanceKind::Kwic);
}
int runLine(const Arguments& args, Session& session) {
    return runConcordanceCommand(args, session, ConcordanceKind::Line);
}

const std::vector<FlagSpec> kStatsFlags = {{"--source", 1}, {"--filter", 1}, {"--reference", 1},
                                           {"--page", 1},   {"-o", 1},       {"--chart", 1},
                                           {"--format", 1}};

int runStats(const Arguments& args, Session& session) {
    // resultCommands()[3] is the stats entry.
    const CommandSpec spec = resultCommands()[3].spec;
    std::string error;
    StatsPage which = StatsPage::All;
    RowOutput rows;
    if (!pageSettings(args, session, error) || !pick(args, "--page", kStatsPages, which, error) ||
        !rowOutput(args, rows, error)) {
        return usageError(spec, error);
    }
    // Rows on stdout hold one sub-page, so --format without -o needs --page.
    if (rows.wanted && rows.path.empty() && which == StatsPage::All) {
        return usageError(spec, "--format writes one sub-page: give --page profile|project|letters");
    }
    const std::string chart = args.value("--chart");
    // The chart name is checked by its extension before the project is opened.
    if (args.has("--chart") && draw::pictureFormat(chart) == draw::PictureFormat::None) {
        return usageError(spec,
                          "--chart takes a file name ending in .svg or .png (got '" + chart + "')");
    }
    if (!openProjectArgument(args, session) || !referenceDefaults(args, session)) {
        return kExitFailed;
    }
    // The chart is checked against the project's files only after the open, when they are known.
    if (args.has("--chart") && !outputAllowed(chart, projectInputs(args, session))) {
        return kExitFailed;
    }
    if (args.has("-o")) {
        const std::string target = args.value("-o");
        std::vector<std::string> targets = {target};
        // Without --page, -o names three files, and each name from scriptSaveTargets is checked.
        // Per the help, "out.txt" gives out1.txt, out2.txt and out3.txt.
        if (which == StatsPage::All) {
            targets.clear();
            for (const ScriptSaveTarget& t :
                 scriptSaveTargets(ScriptPage::Statistics, "", "", "", target))
                targets.push_back(t.path);
        }
        for (const std::string& t : targets)
            if (!outputAllowed(t, projectInputs(args, session))) return kExitFailed;
    }
    // The statistics run once; every output below reads the same texts.
    if (session.pages.runStatistics().status != PageRunStatus::Done) {
        return exitStatus(session, false);
    }
    const StatisticsTexts& s = session.pages.statistics();
    // The chart is drawn before any text is written. A failed chart does not stop the texts but
    // makes the final status a failure.
    const bool charted = !args.has("--chart") || writeProfileChart(chart, session);
    if (rows.wanted) {
        // Maps a --page choice onto the export's sub-page; it is called only with Profile, Project
        // or Letters.
        auto sub = [](StatsPage p) {
            return p == StatsPage::Profile   ? StatisticsSubPage::WordProfile
                   : p == StatsPage::Project ? StatisticsSubPage::ProjectStatistics
                                             : StatisticsSubPage::LetterFrequencies;
        };
        if (which != StatsPage::All) {
            return exportStatisticsRows(rows, session, sub(which)) == kExitOk && charted
                       ? kExitOk
                       : kExitFailed;
        }
        // Three files, named as the text files are: 1, 2 and 3 before the extension.
        const std::vector<ScriptSaveTarget> targets =
            scriptSaveTargets(ScriptPage::Statistics, "", "", "", rows.path);
        const StatsPage pages[] = {StatsPage::Profile, StatsPage::Project, StatsPage::Letters};
        bool ok = charted;
        for (int i = 0; i < 3; ++i) {
            RowOutput one = rows;
            one.path = targets[static_cast<std::size_t>(i)].path;
            // The export comes before "&& ok", so every file is attempted even after one has
            // failed.
            ok = exportStatisticsRows(one, session, sub(pages[i])) == kExitOk && ok;
        }
        return ok ? kExitOk : kExitFailed;
    }
    if (args.has("-o")) {
        const std::string target = args.value("-o");
        const RtfSettings rtf = rtfSettings(session);
        bool ok = true;
        // Saves one sub-page by its kind: the profile and project texts through
        // saveStatisticsText, the letters from the letter grids.
        auto one = [&](StatsPage page, const std::string& path) {
            errno = 0;
            SaveStatus st =
                page == StatsPage::Profile
                    ? saveStatisticsText(s.profileText, path, rtf, session.host())
                : page == StatsPage::Project
                    ? saveStatisticsText(s.statisticsText, path, rtf, session.host())
                    : saveLetterFrequencies(session.pages.letterGrids(), path, rtf, session.host());
            // saved runs before "&& ok", so every failure is reported.
            ok = saved(st, path) && ok;
        };
        if (which != StatsPage::All) {
            one(which, target);
            return exitStatus(session, ok && charted);
        }
        // Three files, named as the script's save names them: 1, 2 and 3
        // before the extension. All three or none: each is made in the
        // scratch folder first, then all are written beside their targets,
        // and only then put in place.
        const std::vector<ScriptSaveTarget> targets =
            scriptSaveTargets(ScriptPage::Statistics, "", "", "", target);
        // The scratch copies keep the target's extension, such as ".htm", so each saver writes the
        // format it would write at the target.
        const std::string ext = "." + fileExtension(target);
        const StatsPage pages[] = {StatsPage::Profile, StatsPage::Project, StatsPage::Letters};
        std::vector<std::string> made;
        // The loop stops at the first sub-page that fails to save.
        for (std::size_t i = 0; i < 3 && ok; ++i) {
            // The scratch names are stats1, stats2 and stats3 with the target's extension.
            made.push_back(session.scratchPath(("stats" + std::to_string(i + 1) + ext).c_str()));
            SaveStatus st =
                pages[i] == StatsPage::Profile
                    ? saveStatisticsText(s.profileText, made[i], rtf, session.host())
                : pages[i] == StatsPage::Project
                    ? saveStatisticsText(s.statisticsText, made[i], rtf, session.host())
                    : saveLetterFrequencies(session.pages.letterGrids(), made[i], rtf,
                                            session.host());
            // A failure is reported under the target's name, not the scratch name.
            if (st != SaveStatus::Saved) ok = saved(st, targets[i].path);
        }
        if (!ok) return exitStatus(session, false);
        // One replacement per target, each reporting through the session's host.
        FileReplacement files[3] = {FileReplacement(&session.host()),
                                    FileReplacement(&session.host()),
                                    FileReplacement(&session.host())};
        for (std::size_t i = 0; i < 3; ++i) {
            std::string bytes;
            std::string error;
            // Each scratch copy is read whole, up to kProjectFileLimit, and written into its
            // replacement. The first failure ends the command before any commit, so no target has
            // been put in place yet.
            if (readWholeFile(made[i], kProjectFileLimit, bytes) != ReadFileStatus::Read ||
                !files[i].open(targets[i].path, &error) || !files[i].write(bytes, &error)) {
                std::fprintf(stderr, "vrb: cannot write %s%s%s; none of the three is written\n",
                             targets[i].path.c_str(), error.empty() ? "" : ": ", error.c_str());
                return exitStatus(session, false);
            }
        }
        // Commits run only after all three writes worked. Each commit is attempted, and each
        // failure is reported.
        for (std::size_t i = 0; i < 3; ++i) {
            std::string error;
            if (!files[i].commit(&error)) {
                std::fprintf(stderr, "vrb: cannot write %s: %s\n", targets[i].path.c_str(),
                             error.c_str());
                ok = false;
            }
        }
        return exitStatus(session, ok && charted);
    }
    // On stdout, All prints the profile, the project statistics and the letters in that order,
    // with a blank line after each of the first two.
    if (which == StatsPage::All || which == StatsPage::Profile) {
        std::printf("%s\n%s", s.profileHeading.c_str(), s.profileText.c_str());
        if (which == StatsPage::All) std::printf("\n");
    }
    if (which == StatsPage::All || which == StatsPage::Project) {
        std::printf("%s\n%s\n", s.statisticsHeading.c_str(), s.statisticsText.c_str());
        if (which == StatsPage::All) std::printf("\n");
    }
    if (which == StatsPage::All || which == StatsPage::Letters) {
        std::printf("%s", letterFrequencyText(session.pages.letterGrids()).c_str());
    }
    return exitStatus(session, charted);
}

// Runs a script after applying the page flags; the script's actions work on the same session and
// its pages.
int runRun(const Arguments& args, Session& session) {
    std::string error;
    // Every page starts as on the desktop; the flags change their settings.
    if (!pageSettings(args, session, error)) return usageError(resultCommands()[4].spec, error);
    // --key fills the key box before the script's first command runs.
    if (args.has("--key")) session.pages.concordancePage.keyText = args.value("--key");
    const std::string& path = args.positional[0];
    CliScriptActions actions(session);
    // runScript reads the file and carries out its commands through actions, which records whether
    // any of them failed.
    ScriptResult r = runScript(path, actions);
    switch (r.status) {
        case ScriptStatus::Ran:
            break;
        case ScriptStatus::NotFound:
            std::fprintf(stderr, "vrb: no script file %s\n", path.c_str());
            return kExitFailed;
        case ScriptStatus::NotXml:
            std::fprintf(stderr, "vrb: %s: %s\n", path.c_str(), r.error.c_str());
            return kExitFailed;
        case ScriptStatus::WrongRoot:
            std::fprintf(stderr, "vrb: %s: the root element is not xrb\n", path.c_str());
            return kExitFailed;
    }
    // A script that ran still fails the command when any action failed or the host collected a
    // message.
    return exitStatus(session, !actions.failed());
}

}  // namespace

// Builds the run command's flags. The concordance flags are added except those already present or
// tied to one output (filter, reference, -o, keys table, format, line ends, shard). Then -o and
// --format are removed and --key is added. The result is the word list's page flags plus --choice,
// --modifier, --exact, --keywords, --index, --sort, --no-index and --key.
std::vector<Command> resultCommands() {
    std::vector<FlagSpec> runFlags = kWordListFlags;
    for (const FlagSpec& f : kConcordanceFlags)
        if (std::string(f.name) != "--filter" && std::string(f.name) != "--reference" &&
            std::string(f.name) != "-o" && std::string(f.name) != "--keys-table" &&
            std::string(f.name) != "--format" && std::string(f.name) != "--line-ends" &&
            std::string(f.name) != "--shard")
            runFlags.push_back(f);
    // Removes the -o and --format that came from the word list's flags; the concordance copies
    // were never added.
    runFlags.erase(std::remove_if(runFlags.begin(), runFlags.end(),
                                  [](const FlagSpec& f) {
                                      return std::string(f.name) == "-o" ||
                                             std::string(f.name) == "--format";
                                  }),
                   runFlags.end());
    runFlags.push_back({"--key", 1});
    // The order of the entries is used: the run functions look up wordlist at 0, kwic at 1, line
    // at 2, stats at 3 and run at 4 for their usage messages.
    return {
        {{"wordlist",
          "wordlist PROJECT.vrb [--order alpha|alpha-desc|freq|freq-desc|length|length-desc] "
          "[--invert] [--layout left|right|packed|column] [--no-frequencies] "
          "[--source all|keywords] [--filter EXPR] [--reference LETTERS] [--format csv|tsv|jsonl] "
          "[-o FILE]",
          "Writes the word list on stdout (default: one column, \"%2d %s\" lines with the\n"
          "frequencies), or saves it to FILE as .txt, .htm or .rtf by its extension.\n"
          "As rows for other programs (-o FILE.csv, .tsv, .jsonl, or --format): word,\n"
          "frequency, rank, length, collation_key, sort_key, in UTF-8.\n"
          "\n"
          "  --order O          alpha (default), alpha-desc, freq (increasing), freq-desc,\n"
          "                     length, length-desc; ties stand in alphabetic order\n"
          "  --invert           reverse-spelling order (words ending alike together)\n"
          "  --layout L         left / right (aligned columns), packed, column\n"
          "  --no-frequencies   words only\n"
          "  --source S         all (the vocabulary, default) or keywords\n"
          "  --filter EXPR      counts the words of the passages the reference filter\n"
          "                     selects, e.g. \"B:Genesis&C=1-3\"\n"
          "  --reference LETTERS the reference letters the filter tests\n"
          "  --format F         csv, tsv or jsonl rows on stdout (or to -o FILE)\n"
          "  -o FILE            save instead of printing",
          kWordListFlags, 1, 1},
         runWordList},
        {{"kwic",
          "kwic PROJECT.vrb [KEYTEXT] [--choice Keys|anyKey|Phrase|Series|allKeys] "
          "[--modifier prefix|suffix|word|anywhere] [--exact] [--keywords] [--keys-table FILE] "
          "[--index] [--sort occurs|left|right] [--reference TEMPLATE] [--filter EXPR] [--no-index] "
          "[--format csv|tsv|jsonl [--line-ends] [--shard N]] [-o FILE]",
          "Writes a keyword-in-context concordance as text on stdout, or saves it to FILE\n"
          "(.txt, .htm, .rtf); the summary line (\" 1 key, 3 citations\") goes to stderr.\n"
          "\n"
          "  KEYTEXT            the keys, as typed in the key box\n"
          "  --choice C         Keys (default): each key; anyKey: any of them; Phrase: the\n"
          "                     words in sequence; Series, allKeys: lines holding them\n"
          "  --modifier M       prefix (default), suffix, word, anywhere\n"
          "  --exact            exact capitalisation\n"
          "  --keywords         the keyword selection as keys (instead of KEYTEXT)\n"
          "  --keys-table FILE  imports a keys table and runs every row\n"
          "  --index            an index of references instead of a concordance\n"
          "  --sort S           occurs (default), left or right context (KWIC only)\n"
          "  --reference T      the citation template: letters A-Z for reference values\n"
          "                     (e.g. BCV), # line, $ end-of-line count, % file, @ file name,\n"
          "                     ~ file number (default: empty, no citations)\n"
          "  --filter EXPR      only passages the reference filter selects\n"
          "  --no-index         read all the text even when the project's index (PROJECT.vrbi,\n"
          "                     written by 'vrb new') is valid; the results are the same\n"
          "  --format F         every entry as a row for other programs, in UTF-8: csv,\n"
          "                     tsv or jsonl (also chosen by -o FILE.csv, .tsv, .jsonl);\n"
          "                     columns key, left, right, one per reference letter of the\n"
          "                     template, citation, file, line, offset (bytes), sort_key\n"
          "  --line-ends        keeps the end-of-line marks in the contexts (default: a blank)\n"
          "  --shard N          this project is part N of a corpus: the sort keys of the\n"
          "                     parts' rows, merged and sorted, give the order of the whole\n"
          "  -o FILE            save instead of printing",
          kConcordanceFlags, 1, 2},
         runKwic},
        {{"line",
          "line PROJECT.vrb [KEYTEXT] [--choice ...] [--modifier ...] [--exact] [--keywords] "
          "[--keys-table FILE] [--index] [--reference TEMPLATE] [--filter EXPR] [--no-index] "
          "[-o FILE]",
          "Writes a line concordance (whole lines) as text on stdout, or saves it to FILE;\n"
          "the summary line goes to stderr. The options are those of 'vrb kwic --help'\n"
          "(--no-index: read all the text, not only the blocks the project's index names).",
          kConcordanceFlags, 1, 2},
         runLine},
        {{"stats",
          "stats PROJECT.vrb [--source all|keywords] [--filter EXPR] [--reference LETTERS] "
          "[--page profile|project|letters] [--format csv|tsv|jsonl] [-o FILE] "
          "[--chart FILE.svg|FILE.png]",
          "Writes the statistics: the word frequency profile, the project statistics (types,\n"
          "tokens, ratios, Yule's k) and the letter frequencies; all three unless --page names\n"
          "one. With -o and no --page three files are written, FILE's name with 1, 2 and 3\n"
          "before its extension (profile, project, letters).\n"
          "\n"
          "  --source S         all (default) or keywords\n"
          "  --filter EXPR      only the passages the reference filter selects\n"
          "  --reference LETTERS the reference letters the filter tests\n"
          "  --page P           profile, project or letters\n"
          "  -o FILE            save as .txt, .htm or .rtf, or as rows for other programs\n"
          "                     (.csv, .tsv, .jsonl): profile rows of six numbers, name and\n"
          "                     value, letter, code, count, percentage and kind\n"
          "  --format F         csv, tsv or jsonl rows of the --page on stdout\n"
          "  --chart FILE       also draws the profile as a picture (SVG or PNG by the\n"
          "                     extension): the words ranked by frequency on log-log axes,\n"
          "                     the least-squares slope and the share of words that occur\n"
          "                     once",
          kStatsFlags, 1, 1},
         runStats},
        {{"run", "run SCRIPT.xrb [page settings]",
          "Runs a script file: XML with the root <xrb> whose elements are commands, carried\n"
          "out in order: <open>FILE</open> (a .vrb project, or a .txt/.ans/.asc text that\n"
          "becomes a new project with the defaults and a built vocabulary), <echo>TEXT</echo>\n"
          "(printed on stdout), <kwic/> and <line/> (scope=\"keywords\" by default: the\n"
          "keyword selection; any other scope: the key box), <wordlist/>, <statistics/>,\n"
          "<save prefix=\"X\" suffix=\"Y\"/> (the page shown last, as text files in the\n"
          "project's folder: XconcordanceY.txt, XwordlistY.txt or Xstatistics1Y.txt to\n"
          "Xstatistics3Y.txt), <delay>SECONDS</delay> (waits before every later command)\n"
          "and <exit/>. Relative paths are read against the script's folder.\n"
          "\n"
          "The pages start as on the desktop (word list in aligned columns, empty key box);\n"
          "these flags change their settings: --order, --invert, --layout,\n"
          "--no-frequencies, --source, --filter, --reference (see 'vrb wordlist --help'),\n"
          "--choice, --modifier, --exact, --keywords, --index, --sort (see 'vrb kwic\n"
          "--help') and --key KEYTEXT. Opening a project empties the key box and puts the\n"
          "project's reference letters into the template, as on the desktop. A project that\n"
          "cannot be opened ends the script (status 1); a save never writes over a text,\n"
          "the index or the keyword selection of the project.",
          runFlags, 1, 1},
         runRun},
    };
}

}  // namespace vrb::cli
