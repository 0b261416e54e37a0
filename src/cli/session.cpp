/*
 * Implements the command line session: its scratch folder, the options with command-line
 * overrides, the alphabet library, project saving, and the actions a script run calls.
 * ScratchFolder makes a private folder under $TMPDIR or /tmp, registers it through
 * setScratchFolder, and hands fixed file names in it to the pages through pagePaths. loadOptions
 * layers the validated --option values over the stored options in an OverlayStore that never
 * writes back, and builds the bench's options from it. CliScriptActions reports each failure on
 * stderr and marks the run failed; a project that cannot be opened also stops the script.
 */
#include "session.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>

#include "alphabet/alphabet_file.h"
#include "alphabet/code_pages.h"
#include "cleanup.h"
#include "file_replace.h"
#include "options/options.h"
#include "pages/project_keywords_file.h"
#include "output/save_results.h"
#include "resource_folder.h"
#include "statistics/statistics_run.h"
#include "wordlist/word_list_run.h"

namespace vrb::cli {

namespace fs = std::filesystem;

// ---- Scratch folder ----

ScratchFolder::ScratchFolder() {
    // An empty TMPDIR is treated as unset.
    const char* tmp = std::getenv("TMPDIR");
    // mkdtemp replaces the six X's with a unique name and makes the folder.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vrb-XXXXXX";
    // mkdtemp writes into its argument, so it gets its own writable, zero-terminated copy of the
    // pattern.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // When mkdtemp fails, dir_ stays empty.
    if (mkdtemp(buffer.data()) != nullptr) dir_ = buffer.data();
    // Called even when mkdtemp failed, then with an empty path.
    setScratchFolder(dir_.string());
}

ScratchFolder::~ScratchFolder() {
    if (dir_.empty()) return;
    // The registration is cleared before the folder is removed.
    setScratchFolder(std::string());
    std::error_code ec;
    // The error_code form keeps the destructor from throwing; a removal that fails is passed over.
    fs::remove_all(dir_, ec);
}

// Each page gets a fixed file name inside the one folder.
ScratchPaths ScratchFolder::pagePaths() const {
    ScratchPaths p;
    p.concordanceResults = path("results.htm");
    p.concordanceWork = path("work.tmp");
    p.wordListText = path("wordlist.txt");
    p.wordListHtml = path("wordlist.htm");
    p.statisticsPrint = path("statistics.htm");
    return p;
}

// ---- Helpers ----

std::string operatingSystemText() {
    struct utsname u {};
    // When uname fails, the text is just "Linux"; otherwise it is the system name and release
    // joined by a space.
    if (uname(&u) != 0) return "Linux";
    return std::string(u.sysname) + " " + u.release;
}

fs::path programFolder() {
    std::error_code ec;
    // /proc/self/exe links to the running program; when it cannot be read, the current folder
    // serves instead.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return fs::current_path(ec);
    return exe.parent_path();
}

namespace {

// The stored options with the command line's values over them.
class OverlayStore : public OptionStore {
  public:
    // Only a reference to base is kept, so the base store must outlive this one, as it does in
    // loadOptions.
    explicit OverlayStore(const OptionStore& base) : base_(base) {}
    // A value given on the command line wins over the stored one for the same key.
    std::optional<std::string> read(const std::string& key) const override {
        auto it = values_.find(key);
        if (it != values_.end()) return it->second;
        return base_.read(key);
    }
    // Writes stay in memory, and flush reports success without writing, so the overrides never
    // reach the options file.
    void write(const std::string& key, const std::string& value) override { values_[key] = value; }
    bool flush() override { return true; }

  private:
    const OptionStore& base_;
    std::map<std::string, std::string> values_;
};

std::string lower(std::string s) {
    // The cast to unsigned char keeps std::tolower away from negative char values, which it does
    // not accept.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Case-insensitive: "Yes" and "ON" give "1", "off" gives "0", and "2" gives no value.
std::optional<std::string> boolText(const std::string& value) {
    const std::string v = lower(value);
    if (v == "1" || v == "true" || v == "yes" || v == "on") return "1";
    if (v == "0" || v == "false" || v == "no" || v == "off") return "0";
    return std::nullopt;
}

}  // namespace

// ---- Session ----

Session::Session(CliHost& host) : host_(host), bench_(host), pages(bench_, scratch_.pagePaths()) {}

bool Session::loadAlphabets(const std::string& path) {
    fs::path library =
        path.empty() ? resourceFolder(programFolder()) / kAlphabetLibraryName : fs::path(path);
    std::error_code ec;
    if (path.empty() && !fs::exists(library, ec)) return true;  // the built-in alphabet serves
    AlphabetFileResult r = loadAlphabetFile(library, false, bench_.alphabets(), host_);
    if (r.status == AlphabetFileStatus::NotOpened) {
        std::fprintf(stderr, "vrb: cannot read the alphabet file %s\n", library.c_str());
        return false;
    }
    if (r.status == AlphabetFileStatus::Refused) {
        std::fprintf(stderr, "vrb: %s is not an alphabet file\n", library.c_str());
        return false;
    }
    return true;
}

bool Session::loadOptions(const std::vector<std::string>& overrides, std::string& error) {
    const std::string file = prepareOptionsFile().string();
    {
        // Only a plain file of sensible size is an options file.
        std::string data;
        const ReadFileStatus read = readWholeFile(file, kSmallFileLimit, data);
        // A missing file is silent; any status other than Read or NotOpened prints a warning and
        // sets optionsSkipped_.
        if (read != ReadFileStatus::Read && read != ReadFileStatus::NotOpened) {
            std::fprintf(stderr, "vrb: the options file %s is %s; the defaults are used\n",
                         file.c_str(), readFileStatusText(read));
            optionsSkipped_ = true;
        }
    }
    IniOptionStore stored(file);
    OverlayStore store(stored);
    for (const std::string& o : overrides) {
        // The name is everything before the first '=', so "Context=a=b" gives the value "a=b";
        // without any '=', substr takes the whole string and the check below rejects it.
        const std::size_t eq = o.find('=');
        const std::string name = o.substr(0, eq);
        const OptionSpec* spec = nullptr;
        // Names match in any case, so "kdot" finds Kdot.
        for (const OptionSpec& s : optionSpecs())
            if (lower(name) == lower(s.name)) spec = &s;
        if (eq == std::string::npos || spec == nullptr) {
            error =
                "--option takes Name=Value with one of the names Kdot, Bold, Let, Repeated, "
                "Whole, Context, RefSep, OccFreq, CitRefs, LeadingZero, SepWordlist, "
                "WordlistWidth, Transcode (got '" +
                o + "')";
            return false;
        }
        std::string value = o.substr(eq + 1);
        if (spec->type == OptionType::Bool) {
            std::optional<std::string> b = boolText(value);
            if (!b) {
                error = std::string("option ") + spec->name + " takes 0 or 1 (got '" + value + "')";
                return false;
            }
            value = *b;
        } else if (spec->type == OptionType::Int) {
            // One to three digits of at most 100: "100" and "007" pass, while "101", "0100", "-1"
            // and "" fail; the value is stored as typed.
            bool digits = !value.empty() && value.size() <= 3;
            for (char c : value) digits = digits && c >= '0' && c <= '9';
            if (!digits || std::atoi(value.c_str()) > 100) {
                error = std::string("option ") + spec->name +
                        " takes a number from 0 to 100 (got '" + value + "')";
                return false;
            }
        }
        // Stored under the option's key, not under the name as typed.
        store.write(spec->key, value);
    }
    // The options are built from the overlay, so the overrides hold for this run only.
    bench_.options() = vrb::loadOptions(store);
    return true;
}

bool Session::saveProject(const std::string& path) {
    std::string error;
    if (!bench_.saveProject(path, operatingSystemText(), &error)) {
        std::fprintf(stderr, "vrb: cannot write the project file %s: %s\n", path.c_str(),
                     error.c_str());
        return false;
    }
    // The project path changes only after the file was written.
    pages.setProjectPath(path);
    return true;
}

// ---- CliScriptActions ----

void CliScriptActions::openProjectFile(const std::string& path, const std::string&) {
    // The keywords are read only when the project itself opened.
    if (!pages().openProject(path) ||
        loadProjectKeywords(session_.bench(), path) == ProjectKeywordsLoad::kFailed) {
        // The rest of the script would work on the project before, or none.
        std::fprintf(stderr, "vrb: cannot read the project file %s; the script stops here\n",
                     path.c_str());
        setFailed();
        // The script stops here, so none of its later steps run against the wrong project.
        stopRequested_ = true;
        return;
    }
    // The pages are reset only after a successful open.
    pages().resetPages();
}

void CliScriptActions::openIgnored(const std::string& path) {
    // A plain file of another kind is passed over as File > Open passes it;
    // a folder or a device named in a script is a mistake worth a word.
    std::error_code ec;
    // A missing path or a plain file returns quietly; only an existing folder, device or other
    // non-regular path is reported and counts as failed.
    if (!fs::exists(path, ec) || fs::is_regular_file(path, ec)) return;
    std::fprintf(stderr,
                 "vrb: %s is neither a project (.vrb) nor a text file (.txt, .ans, .asc); "
                 "nothing is opened\n",
                 path.c_str());
    setFailed();
}

void CliScriptActions::openTextFile(const std::string& path) {
    // The desktop shows the project dialog with the defaults for this file;
    // here those defaults are committed as they are.
    ProjectDescription d = session_.bench().newProjectDescription();
    std::error_code ec;
    const fs::path file = fs::absolute(path, ec);
    d.files = {file.string()};
    d.title = file.stem().string();
    // For "texts/ode.txt" the title is "ode" and the project file is ode.vrb beside the text, with
    // an absolute path.
    d.projectPath = (file.parent_path() / (file.stem().string() + ".vrb")).string();
    d.os = operatingSystemText();
    // A failed commit marks the run failed, and the pages are still reset.
    if (!pages().commit(d)) setFailed();
    pages().resetPages();
}

void CliScriptActions::echo(const std::string& text) {
    // The progress display is cleared before the line is printed.
    session_.host().clearProgress();
    std::fprintf(stdout, "%s\n", text.c_str());
    // Flushed at once, so each echoed line is out before the script's next step.
    std::fflush(stdout);
}

void CliScriptActions::concordanceMade(const ConcordanceResult& result) {
    if (!result.summary.empty()) std::fprintf(stderr, "%s\n", result.summary.c_str());
}

void CliScriptActions::saveFailed(const std::string& path) {
    std::fprintf(stderr, "vrb: cannot write %s\n", path.c_str());
}

void CliScriptActions::saveRefused(const std::string& path) {
    std::fprintf(stderr, "vrb: %s is one of the project's files; it is not written over\n",
                 path.c_str());
}

// Zero or negative seconds do not wait; ::sleep names the POSIX function, which this member would
// otherwise hide.
void CliScriptActions::sleep(int seconds) {
    if (seconds > 0) ::sleep(static_cast<unsigned>(seconds));
}

}  // namespace vrb::cli
