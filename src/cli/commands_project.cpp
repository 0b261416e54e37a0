// Commands on projects and the keyword selection: new, info, stoplist,
// keywords, scanner, tokens.
#include <cctype>
#include <cstdio>
#include <filesystem>

#include <cstdlib>

#include "alphabet/code_pages.h"
#include "pages/alphabet_editor_model.h"
#include "commands.h"
#include "reading/concordance_reader.h"
#include "file_replace.h"
#include "index/text_index.h"
#include "scan/text_reader.h"
#include "select/keyword_selection.h"
#include "pages/keywords_dialog_model.h"
#include "pages/project_keywords_file.h"
#include "select/stop_list.h"

namespace vrb::cli {

namespace fs = std::filesystem;

// Prints the error to stderr as "vrb NAME: ERROR", then the command's usage line and a pointer to
// its --help, all taken from the spec. It returns kExitUsage, so a run function can return the
// call directly.
int usageError(const CommandSpec& spec, const std::string& error) {
    std::fprintf(stderr, "vrb %s: %s\nUsage: vrb %s\nTry 'vrb %s --help'.\n", spec.name,
                 error.c_str(), spec.usage, spec.name);
    return kExitUsage;
}

// Clears the host's progress display first, so every run that ends here leaves none behind.
// Success needs three things together: the caller's ok, no message collected by the host during
// the run, and no option skipped by the session. For example, a run that returns ok true but
// logged one message still gives kExitFailed.
int exitStatus(Session& session, bool ok) {
    session.host().clearProgress();
    return ok && session.host().messageCount() == 0 && !session.optionsSkipped() ? kExitOk
                                                                                 : kExitFailed;
}

bool projectNameAllowed(const Arguments& args, const std::string& path) {
    std::string ext = fs::path(path).extension().string();
    // The extension is lower-cased byte by byte before the test, so "Bible.VRB" passes like
    // "bible.vrb". Any other extension, or none, needs --force.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".vrb" || args.has("--force")) return true;
    std::fprintf(stderr,
                 "vrb: the project file %s does not end in .vrb; give --force to write it "
                 "anyway\n",
                 path.c_str());
    return false;
}

// Refuses an output that is one of the inputs, then one for which outputPathProblem names a
// problem. Each refusal prints its own message, so callers only return kExitFailed.
bool outputAllowed(const std::string& output, const std::vector<std::string>& inputs) {
    std::error_code ec;
    // The output is resolved through resolveFileLinks before it is canonicalised, so an output
    // that is a link to an input is compared by the file it leads to. If canonicalising fails, ec
    // stays set and each input is then compared with sameFile alone.
    const fs::path real = fs::weakly_canonical(resolveFileLinks(output), ec);
    for (const std::string& input : inputs) {
        std::error_code ic;
        // Either test refuses: sameFile on the names as given, or equal canonical paths when both
        // canonicalisations worked. The canonical test also matches spellings that differ, such as
        // "./a.txt" and "a.txt".
        if (sameFile(output, input) || (!ec && fs::weakly_canonical(input, ic) == real && !ic)) {
            std::fprintf(stderr, "vrb: %s is one of the command's inputs; it is not written over\n",
                         output.c_str());
            return false;
        }
    }
    // Tested only after the inputs, so an output that is an input is reported as such even when
    // outputPathProblem would also object to it.
    const std::string problem = outputPathProblem(output);
    if (!problem.empty()) {
        std::fprintf(stderr, "vrb: cannot write %s: %s\n", output.c_str(), problem.c_str());
        return false;
    }
    return true;
}

// Lists every file a command reading this project must not write over: the project file, its index
// and keyword selection paths, the project's text files, then the caller's extra files. The texts
// come from the bench's project, so callers use this only after openProjectArgument has succeeded.
std::vector<std::string> projectInputs(const Arguments& args, Session& session,
                                       const std::vector<std::string>& extra) {
    std::vector<std::string> inputs = {args.positional.at(0)};
    // The project's own companions: its index and its keyword selection.
    inputs.push_back(textIndexPath(args.positional.at(0)));
    inputs.push_back(projectKeywordsPath(args.positional.at(0)));
    // Each stored text name is resolved against the project's folder the way the concordance
    // reader resolves it, so a relative name is compared with the file a run would really read.
    for (const std::string& f : session.bench().project().files)
        inputs.push_back(ConcordanceReader::resolveFileName(f, session.pages.projectDirectory()));
    inputs.insert(inputs.end(), extra.begin(), extra.end());
    return inputs;
}

// Locks the first positional path through the bench. On failure it prints the bench's error text
// after "vrb: " and returns false, leaving the exit status to the caller.
bool lockProjectArgument(const Arguments& args, Session& session) {
    std::string error;
    if (session.bench().lockProjectFile(args.positional.at(0), &error)) return true;
    std::fprintf(stderr, "vrb: %s\n", error.c_str());
    return false;
}

// Opening takes two steps in order: the project file through the pages, then its keyword selection
// file through the bench. Any selection load result other than kFailed lets the open succeed.
bool openProjectArgument(const Arguments& args, Session& session) {
    const std::string& path = args.positional.at(0);
    if (session.pages.openProject(path)) {
        // The keyword selection that vrb keywords and vrb stoplist keep
        // beside the project, when there is one.
        return loadProjectKeywords(session.bench(), path) != ProjectKeywordsLoad::kFailed;
    }
    // Also after the reader's own message, which may be a bare first line
    // of the file (or nothing at all for an empty one).
    std::fprintf(stderr, "vrb: cannot read the project file %s\n", path.c_str());
    return false;
}

namespace {

// Starts from the defaults of newProjectDescription and replaces them from the arguments. Every
// check that can refuse (name, output, alphabet, code page) runs before the lock and the build, so
// a refused command changes no file.
int runNew(const Arguments& args, Session& session) {
    Workbench& bench = session.bench();
    const std::string projectPath = args.positional[0];
    ProjectDescription d = bench.newProjectDescription();
    // The default title is the project path's stem: "texts/genesis.vrb" gives the title "genesis".
    d.title = args.value("--title", fs::path(projectPath).stem().string());
    d.projectPath = projectPath;
    d.os = operatingSystemText();
    // The defaults' file list is emptied so the project holds exactly the FILE arguments,
    // positional 1 onward, each stored as an absolute path.
    d.files.clear();
    for (std::size_t i = 1; i < args.positional.size(); ++i) {
        std::error_code ec;
        d.files.push_back(fs::absolute(args.positional[i], ec).string());
    }
    // The output check runs on the absolute FILE paths, so naming the project as one of its own
    // texts is refused before anything is built.
    if (!projectNameAllowed(args, projectPath) || !outputAllowed(projectPath, d.files)) {
        return kExitFailed;
    }
    // Without --alphabet the description keeps the defaults' alphabet. With it, the library
    // alphabet's name, letter rows, codings and hint replace them.
    if (args.has("--alphabet")) {
        const std::string name = args.value("--alphabet");
        const Alphabet* a = bench.alphabets().find(name);
        if (a == nullptr) {
            std::string names;
            // Each name is preceded by a blank, so the message ends in a list such as "it has: A
            // B" after the colon.
            for (const std::string& n : bench.alphabets().names()) names += " " + n;
            std::fprintf(stderr, "vrb: no alphabet named %s in the library; it has:%s\n",
                         name.c_str(), names.c_str());
            return kExitFailed;
        }
        d.alphabet = a->name;
        d.capital = a->capital;
        d.smaller = a->smaller;
        d.codings = a->codings;
        d.hint = a->hint;
    }
    {
        // A library alphabet that the editor would refuse makes no project:
        // its scanner would not read the text as its rows say.
        Alphabet chosen;
        // The check runs on the description's alphabet whether it came from --alphabet or from the
        // defaults.
        chosen.name = d.alphabet;
        chosen.capital = d.capital;
        chosen.smaller = d.smaller;
        chosen.codings = d.codings;
        // The editor check reports into its own NullHost rather than the session's host. Its
        // messages therefore do not raise the session's message count, which later decides whether
        // the build failed; the failure is printed once, from check.message.
        NullHost quiet;
        const EditorCheck check = checkEditorAlphabet(chosen, false, quiet);
        if (!check.ok) {
            std::fprintf(stderr, "vrb: the alphabet %s of the library is not valid: %s\n",
                         d.alphabet.c_str(), check.message.c_str());
            return kExitFailed;
        }
    }
    if (args.has("--code-page")) {
        // The charset that the project file stores and the HTML results
        // declare comes from the code page, as the desktop's Font Choice
        // gives it.
        const std::string number = args.value("--code-page");
        // The number is read with std::atoi. When no row matches, the message lists the code page
        // of every row except rows whose code page is 0.
        const CodePageRow* row = codePageRowForCodePage(std::atoi(number.c_str()));
        if (row == nullptr) {
            std::string pages;
            for (const CodePageRow& r : codePageRows()) {
                if (r.codePage != 0) pages += " " + std::to_string(r.codePage);
            }
            std::fprintf(stderr, "vrb: no code page %s; the code pages are:%s\n", number.c_str(),
                         pages.c_str());
            return kExitFailed;
        }
        // The page number and its charset are both taken from the same row.
        d.fontencoding = row->codePage;
        d.charset = row->charset;
    }
    if (args.has("--font")) d.fontname = args.value("--font");
    // Merged capitals are the default, so this flag can only switch merging off.
    if (args.has("--separate-capitals")) d.mergecapitals = false;
    if (args.has("--eol")) d.eol = args.value("--eol");
    if (args.has("--join")) d.join = args.value("--join");
    if (args.has("--end-hyphen")) d.endhyphen = args.value("--end-hyphen");
    if (args.has("--comments")) {
        // --comments is declared with two values, so v holds BEGIN at 0 and END at 1; --references
        // below is read the same way.
        const std::vector<std::string> v = args.values("--comments");
        d.comments = true;
        d.begincomment = v[0];
        d.endcomment = v[1];
    }
    if (args.has("--references")) {
        const std::vector<std::string> v = args.values("--references");
        d.references = true;
        d.refbegin = v[0];
        d.refend = v[1];
    }
    // --no-build is kept in the description, while --no-index is set on the bench, which decides
    // whether the build writes the index.
    d.buildvocab = !args.has("--no-build");
    session.bench().setWriteIndex(!args.has("--no-index"));

    // An existing project is replaced only by a build that went through: a
    // file that could not be read, a skipped file or a truncation leaves it
    // as it was.
    if (!lockProjectArgument(args, session)) return kExitFailed;
    // commit runs the build. Even when it returns true, any message the host collected counts as a
    // failed build. The return comes before saveProject, so an existing project file is left as it
    // was.
    if (!session.pages.commit(d) || session.host().messageCount() > 0) {
        std::fprintf(stderr, "vrb: the build failed; %s is not written\n", projectPath.c_str());
        return exitStatus(session, false);
    }
    // The project file is written only here, after the build has gone through without messages.
    if (!session.saveProject(projectPath)) return kExitFailed;
    // A missing index is reported but is not a failure: the project is already saved, and the
    // status still comes from exitStatus with ok true.
    if (!bench.indexProblem().empty()) {
        std::fprintf(stderr, "vrb: no index is written (%s); runs read all the text\n",
                     bench.indexProblem().c_str());
    }
    // The summary is given the vocabulary's truncated flag, read from the project just built.
    std::printf("%s\n",
                projectSummary(bench.project(), bench.project().vocabulary.truncated).c_str());
    return exitStatus(session, true);
}

// Opens the project without a name check or a lock, since nothing is written. It prints one line
// per field and one "File:" line per text.
int runInfo(const Arguments& args, Session& session) {
    if (!openProjectArgument(args, session)) return kExitFailed;
    const Project& p = session.bench().project();
    std::printf("%s\n", projectSummary(p).c_str());
    std::printf("Title: %s\n", p.title.c_str());
    std::printf("Alphabet: %s\n", p.rules.alphabet.c_str());
    std::printf("Keywords: %s\n", keywordSelectionSummary(p.vocabulary).c_str());
    for (const std::string& f : p.files) std::printf("File: %s\n", f.c_str());
    return exitStatus(session, true);
}

// A project that is read, changed and written back: its name is checked, it
// is locked before it is read, and it must read cleanly.
bool openProjectToChange(const Arguments& args, Session& session) {
    const std::string& path = args.positional.at(0);
    // The checks run in this order and stop at the first refusal: name, lock, read. The lock is
    // taken before the read, so the selection written back later belongs to the project that was
    // read under the lock.
    if (!projectNameAllowed(args, path) || !lockProjectArgument(args, session) ||
        !openProjectArgument(args, session)) {
        return false;
    }
    // A project that opened but did not read cleanly is refused here, so no change is saved on top
    // of a partial reading.
    if (!session.bench().projectClean()) {
        std::fprintf(stderr, "vrb: %s did not read cleanly; it is not changed\n", path.c_str());
        return false;
    }
    return true;
}

int runStopList(const Arguments& args, Session& session) {
    // Before anything is opened, the project path is checked against the stop list as its only
    // input, so naming the project itself as LIST.txt is refused.
    if (!outputAllowed(args.positional[0], {args.positional[1]})) return kExitFailed;
    if (!openProjectToChange(args, session)) return kExitFailed;
    Workbench& bench = session.bench();
    std::string summary;
    // applyStopList fills summary with the text printed at the end. A list that was not read, or
    // any message during the pass, ends the command before the selection file is written.
    WordFileResult r = applyStopList(bench, args.positional[1], summary);
    if (!r.read || session.host().messageCount() > 0) return exitStatus(session, false);
    // The project file stays as it is: it stores the selection as its word
    // list, and the rest of the vocabulary would be lost.
    if (!saveProjectKeywords(bench, args.positional[0])) {
        std::fprintf(stderr, "vrb: cannot write %s\n",
                     projectKeywordsPath(args.positional[0]).c_str());
        return kExitFailed;
    }
    std::printf("%s\n", summary.c_str());
    return exitStatus(session, true);
}

// The selection flags of vrb keywords that take a number or a text, and the
// dialog's field each stands for.
struct KeywordFlag {
    // Compared with the command-line flag by exact equality in runKeywords, so "--frequency"
    // matches only itself and never "--frequency-above".
    const char* name;
    KeywordField field;
};
// Each entry ties a flag to the dialog field whose text it sets and whose operation it runs. The
// table's order does not decide the order of operations, which follows the command line.
const KeywordFlag kKeywordFlags[] = {
    {"--frequency-above", KeywordField::kFrequencyGreater},
    {"--frequency-below", KeywordField::kFrequencyLess},
    {"--frequency", KeywordField::kFrequencyEqual},
    {"--prefix", KeywordField::kPrefix},
    {"--suffix", KeywordField::kSuffix},
    {"--anywhere", KeywordField::kAnywhere},
    {"--length-above", KeywordField::kLengthGreater},
    {"--length-below", KeywordField::kLengthLess},
    {"--length", KeywordField::kLengthEqual},
};

// The flags of vrb keywords that take a count or a length.
bool numericKeywordFlag(const std::string& flag) {
    // rfind with position 0 is a starts-with test: "--frequency", "--frequency-above" and
    // "--length-below" count as numeric, while "--prefix" and "--mode" do not.
    return flag.rfind("--frequency", 0) == 0 || flag.rfind("--length", 0) == 0;
}

int runKeywords(const Arguments& args, Session& session) {
    // A count is whole digits: "abc", "1x" and "1e3" are mistakes, not 0, 1 and 1.
    for (const auto& [flag, values] : args.flags) {
        if (!numericKeywordFlag(flag)) continue;
        const std::string& v = values.at(0);
        // An empty value fails, and so does one of ten or more digits. Nine digits keep every
        // accepted count at most 999999999, inside a 32-bit int.
        bool digits = !v.empty() && v.size() <= 9;
        for (char c : v) digits = digits && c >= '0' && c <= '9';
        if (!digits) {
            std::fprintf(stderr, "vrb keywords: %s takes a whole number (got '%s')\n",
                         flag.c_str(), v.c_str());
            return kExitUsage;
        }
    }
    // The inputs are the project file and each file that --import, --add or --remove reads; the
    // outputs are checked against them.
    std::vector<std::string> inputs = {args.positional.at(0)};
    bool changing = false;
    for (const auto& [flag, values] : args.flags) {
        if (flag == "--import" || flag == "--add" || flag == "--remove") {
            inputs.push_back(values.at(0));
        }
        // Every flag except --export, --mode and --force changes the selection, --reset and
        // --clear included. Example: "--mode remove --export out.txt" only exports, so the project
        // is opened without a lock.
        if (flag != "--export" && flag != "--mode" && flag != "--force") changing = true;
    }
    // Every output is checked before anything is changed.
    if (args.has("--export") && !outputAllowed(args.value("--export"), inputs)) return kExitFailed;
    // When the selection file will be written it must not be one of the inputs, so importing the
    // selection file itself is refused.
    if (changing && !outputAllowed(projectKeywordsPath(inputs[0]), inputs)) return kExitFailed;
    // A changing run gets the name check, lock and clean-read test of openProjectToChange. A run
    // that only shows or exports just opens the project.
    if (changing ? !openProjectToChange(args, session) : !openProjectArgument(args, session)) {
        return kExitFailed;
    }
    // Now that the project is read, its texts and index are inputs too.
    if (args.has("--export")) {
        // The export target is checked a second time, now also against the texts and index, which
        // are known only after the open.
        std::vector<std::string> all = projectInputs(args, session, inputs);
        // The selection file is what the command writes, not what it reads.
        const std::string keywordsFile = projectKeywordsPath(args.positional[0]);
        std::erase_if(all, [&](const std::string& f) { return f == keywordsFile; });
        if (!outputAllowed(args.value("--export"), all)) return kExitFailed;
    }
    Workbench& bench = session.bench();
    const std::string& project = args.positional[0];
    // --reset acts here, before any operation, wherever it stands on the command line. The
    // selection file is removed (a missing one gives no error) and the project is opened again, so
    // the bench holds the selection the project file stores.
    if (args.has("--reset")) {
        // Back to the selection the project file stores.
        std::error_code ec;
        fs::remove(projectKeywordsPath(project), ec);
        session.pages.openProject(project);
    }
    // The operations run in command-line order in one session, as the
    // dialog's buttons would before its OK.
    int changes = 0;
    bool operations = false;
    bool ok = true;
    {
        // The dialog lives in its own block, which ends before the selection is saved below.
        KeywordsDialogModel dialog(bench);
        for (const auto& [flag, values] : args.flags) {
            if (flag == "--mode") {
                // A bad --mode value ends the command as a usage error. Earlier operations may
                // already have run in the dialog, but this happens before dialog.ok() and before
                // anything is saved.
                if (values.at(0) != "add" && values.at(0) != "remove") {
                    std::fprintf(stderr, "vrb keywords: --mode takes add|remove (got '%s')\n",
                                 values.at(0).c_str());
                    return kExitUsage;
                }
                // The mode holds for the operations after it, until another --mode.
                dialog.mode = values.at(0) == "remove" ? MarkMode::kRemove : MarkMode::kAdd;
            } else if (flag == "--reset") {
                operations = true;
            } else if (flag == "--clear") {
                // Counted as a change, so the selection file is written even when it was already
                // empty.
                dialog.clear();
                ++changes;
            } else if (flag == "--import" || flag == "--add" || flag == "--remove") {
                const ImportMode mode = flag == "--import" ? ImportMode::kReplace
                                        : flag == "--add"  ? ImportMode::kAdd
                                                           : ImportMode::kRemove;
                // A file that was not read, or any message the host has collected so far, ends the
                // command before dialog.ok() and saving, so the selection file stays as it was.
                if (!dialog.importFrom(values.at(0), mode).read || session.host().messageCount() > 0) {
                    return exitStatus(session, false);
                }
                ++changes;
            } else if (flag == "--export") {
                // The export writes the selection as it stands at this point in the order, so with
                // "--clear --export a.txt --add b.txt" the file gets the cleared selection.
                if (!dialog.exportTo(values.at(0))) {
                    std::fprintf(stderr, "vrb: cannot write %s\n", values.at(0).c_str());
                    ok = false;
                }
            } else {
                // The flag is matched by exact name. For "--length 3", the kLengthEqual field's
                // text becomes "3" and that field's operation runs once.
                for (const KeywordFlag& k : kKeywordFlags) {
                    if (flag != k.name) continue;
                    operations = true;
                    dialog.text(k.field) = values.at(0);
                    dialog.run(k.field);
                    ++changes;
                }
            }
        }
        // Any change, --export, --mode or --reset (set in the loop) makes the output the summary.
        // A bare "vrb keywords p.vrb" prints the keywords instead.
        if (changes > 0) operations = true;
        if (args.has("--export") || args.has("--mode")) operations = true;
        // dialog.ok() is called only when at least one operation counted as a change, like
        // pressing OK after them.
        if (changes > 0) dialog.ok();
    }
    // The selection file is written only after a change; an export-only run leaves it untouched.
    if (changes > 0 && !saveProjectKeywords(bench, project)) {
        std::fprintf(stderr, "vrb: cannot write %s\n", projectKeywordsPath(project).c_str());
        return kExitFailed;
    }
    // Read after the dialog block, so it shows the selection as the operations left it.
    const Vocabulary& v = bench.project().vocabulary;
    if (!operations) {
        for (const std::string& w : v.selection.words) std::printf("%s\n", w.c_str());
    } else {
        std::printf("%s\n", keywordSelectionSummary(v).c_str());
    }
    return exitStatus(session, ok);
}

int runScanner(const Arguments& args, Session& session) {
    if (!openProjectArgument(args, session)) return kExitFailed;
    // fputs writes the program as stored and adds no newline of its own.
    std::fputs(session.bench().scanner().program.c_str(), stdout);
    return exitStatus(session, true);
}

// Reads FILE line by line through the project's automaton and prints each token's type, value and
// bytes.
int runTokens(const Arguments& args, Session& session) {
    if (!openProjectArgument(args, session)) return kExitFailed;
    Workbench& bench = session.bench();
    Automaton& automaton = bench.automaton();
    // The reader transcodes from the project's font encoding only when the bench's Transcode
    // option is on.
    TextReader reader;
    // With the Transcode option the tokens are those the vocabulary build
    // sees in a UTF-8 or UTF-16 text.
    if (bench.transcodes()) reader.setTranscoding(bench.project().rules.fontencoding);
    // A nonzero result means the file did not open. The failure goes through exitStatus, so the
    // progress display is cleared.
    if (reader.openTextFile(args.positional[1], session.host()) != 0)
        return exitStatus(session, false);
    std::string token;
    int32_t value = 0;
    int32_t type = 0;
    // Each pass reads one input line into the automaton, ending at the first nonzero result. The
    // inner loop then takes tokens until scanning stops or an end-of-line or end-of-file token
    // comes; neither of those is printed.
    while (reader.readInputLine(automaton, session.host()) == 0) {
        while (true) {
            if (automaton.scanToken(token, value, type) != kScanDone) break;
            if (type == kTokenEndOfLine || type == kTokenEndOfFile) break;
            // visibleBytes writes control characters and blanks as \xNN, so each token stays on
            // one output line.
            std::printf("%d %d %s\n", type, value, visibleBytes(token).c_str());
        }
    }
    return exitStatus(session, true);
}

}  // namespace

// Each entry pairs a spec with its run function. The spec holds the name, usage line, help text,
// the flags with the number of values each takes, and the least and most positional arguments,
// with -1 for no upper limit, as for new's PROJECT and one or more FILEs.
std::vector<Command> projectCommands() {
    return {
        {{"new",
          "new PROJECT.vrb FILE... [--title T] [--alphabet NAME] [--separate-capitals] [--eol S] "
          "[--join S] [--end-hyphen S] [--comments BEGIN END] [--references BEGIN END] "
          "[--no-build] [--no-index] [--code-page N] [--font FACE] [--force]",
          "Creates a project of the text FILEs with the defaults of a new project, builds its\n"
          "vocabulary, writes PROJECT.vrb and prints the project summary line.\n"
          "\n"
          "  --title T              the title (default: PROJECT's base name)\n"
          "  --alphabet NAME        an alphabet of the library (default: English when the\n"
          "                         library has it, else its first)\n"
          "  --separate-capitals    keep capital and small letters apart (default: merged)\n"
          "  --eol S                the end-of-line marker (default: /)\n"
          "  --join S               the join marker (default: none)\n"
          "  --end-hyphen S         the hyphen that joins a word at a line end (default: none)\n"
          "  --comments BEGIN END   comments between BEGIN and END are skipped\n"
          "  --references BEGIN END references such as <B Genesis> between BEGIN and END\n"
          "  --no-build             write the project without building the vocabulary\n"
          "  --no-index             build without the positional index (an index left by an\n"
          "                         earlier build is removed): the index, PROJECT.vrbi,\n"
          "                         lets kwic and line read only the\n"
          "                         parts of the text that can hold their keys\n"
          "  --code-page N          the Windows code page of the texts (1250 to 1257, 437,\n"
          "                         850 ...; default 1252); stored with its charset, so\n"
          "                         that HTML results declare it\n"
          "  --font FACE            the project's font face (default Courier New)\n"
          "  --force                write PROJECT even when its name does not end in .vrb\n"
          "\n"
          "PROJECT must not be one of the FILEs. When the build reports any problem (a FILE\n"
          "cannot be read or is no regular file, unexpected bytes, a truncated vocabulary)\n"
          "nothing is written and an existing PROJECT stays as it was.",
          {{"--title", 1},
           {"--alphabet", 1},
           {"--separate-capitals", 0},
           {"--eol", 1},
           {"--join", 1},
           {"--end-hyphen", 1},
           {"--comments", 2},
           {"--references", 2},
           {"--no-build", 0},
           {"--no-index", 0},
           {"--force", 0},
           {"--code-page", 1},
           {"--font", 1}},
          2,
          -1},
         runNew},
        {{"info",
          "info PROJECT.vrb",
          "Prints the project's summary line, its title, alphabet, keyword summary and files.",
          {},
          1,
          1},
         runInfo},
        {{"stoplist",
          "stoplist PROJECT.vrb LIST.txt [--force]",
          "Removes every word of LIST.txt (any text, cut into words by the project's scanner)\n"
          "from the keyword selection and prints the keyword summary. The selection is kept\n"
          "in PROJECT.keywords.txt beside the project (see 'vrb keywords --help'); the\n"
          "project file and its vocabulary are not changed. The project is locked while\n"
          "its selection is changed; one that did not read cleanly is not changed.\n"
          "\n"
          "  --force         accept PROJECT even when its name does not end in .vrb",
          {{"--force", 0}},
          2,
          2},
         runStopList},
        {{"keywords",
          "keywords PROJECT.vrb [OPERATION...] [--export FILE] [--force]",
          "Changes or shows the keyword selection, the words that --source keywords,\n"
          "--keywords and a script's scope=\"keywords\" work on. Without options prints the\n"
          "keywords, one a line. The operations are those of the desktop's KeyWords dialog\n"
          "and run in the order given; then the keyword summary is printed.\n"
          "\n"
          "The selection is kept in PROJECT.keywords.txt beside the project file (one word a\n"
          "line), which every command reads after the project; the project file and its\n"
          "vocabulary are never changed. Delete that file, or use --reset, to go back to\n"
          "the selection the project file stores.\n"
          "\n"
          "  --mode add|remove       the following operations add words (the default) or\n"
          "                          remove them, like the dialog's Add by / Remove by\n"
          "  --frequency-above N     words occurring more than N times\n"
          "  --frequency-below N     words occurring fewer than N times\n"
          "  --frequency N           words occurring exactly N times (1: the hapaxes)\n"
          "  --length-above N, --length-below N, --length N   the same by word length\n"
          "  --prefix T, --suffix T, --anywhere T   words that begin with, end with or hold\n"
          "                          T (T may hold the wildcards * and ?; case counts)\n"
          "  --clear                 no word is selected\n"
          "  --import FILE           the words of FILE become the keywords (Replace)\n"
          "  --add FILE              the words of FILE are added to the keywords\n"
          "  --remove FILE           the words of FILE are removed from the keywords\n"
          "  --export FILE           writes the keywords at that point to FILE, one a line\n"
          "  --reset                 first forget PROJECT.keywords.txt\n"
          "  --force                 accept PROJECT even when its name does not end in .vrb\n"
          "\n"
          "Example: vrb keywords p.vrb --mode remove --frequency 1   drops the hapaxes.",
          {{"--import", 1},
           {"--add", 1},
           {"--remove", 1},
           {"--export", 1},
           {"--mode", 1},
           {"--clear", 0},
           {"--reset", 0},
           {"--frequency-above", 1},
           {"--frequency-below", 1},
           {"--frequency", 1},
           {"--length-above", 1},
           {"--length-below", 1},
           {"--length", 1},
           {"--prefix", 1},
           {"--suffix", 1},
           {"--anywhere", 1},
           {"--force", 0}},
          1,
          1},
         runKeywords},
        {{"scanner",
          "scanner PROJECT.vrb",
          "Prints the automaton program generated from the project's alphabet and scanning\n"
          "rules, one state a line.",
          {},
          1,
          1},
         runScanner},
        {{"tokens",
          "tokens PROJECT.vrb FILE",
          "Prints every symbol the project's scanner reads in FILE, one a line, as\n"
          "\"type value text\" (control characters and blanks as \\xNN). Types: 2 letter,\n"
          "4-8 letters of classes 6, 3, 4, 5, 0, 1 '.', 11 '#', 0 no class, 3 end-of-line\n"
          "marker, 9 join, 10 end hyphen, 12/13 comment, 14/15 reference, 16 line end.",
          {},
          2,
          2},
         runTokens},
    };
}

}  // namespace vrb::cli
