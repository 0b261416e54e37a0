/*
 * Runs a script written as XML whose root element is "xrb" by turning each known child element
 * into calls on ScriptActions. runScriptText parses the text with pugixml and walks the root's
 * element children in order. Unknown elements are skipped and not counted. A delay set by a
 * "delay" element is applied before every later known command. After each command stopRequested
 * can end the run. runScript reads the script file and passes the file's folder on for resolving
 * relative paths.
 */
#include "script/script_runner.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>
#include <system_error>

#include "file_replace.h"

namespace vrb {

namespace {

namespace fs = std::filesystem;

// One day in seconds (86400), the longest delay a script may set.
constexpr int kLongestDelay = 24 * 60 * 60;

// Uses std::isspace on both ends; text that is all whitespace becomes empty.
std::string trimmed(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

std::string lowerCase(std::string text) {
    // The cast to unsigned char keeps std::tolower defined for bytes above 127.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The element's text: all of its text and CDATA children, in order.
std::string contentOf(const pugi::xml_node& node) {
    // Only direct children are used, so text inside nested elements is left out, and so are
    // comments.
    std::string text;
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            text += child.value();
        }
    }
    return text;
}

std::string resolved(const std::string& path, const std::string& folder) {
    // An empty path or folder, or an absolute path, is returned unchanged.
    if (path.empty() || folder.empty()) return path;
    fs::path p(path);
    if (p.is_absolute()) return path;
    return (fs::path(folder) / p).string();
}

// For example "Book.VRB" gives "vrb"; a path without an extension gives an empty string.
std::string extensionOf(const std::string& path) {
    std::string ext = fs::path(path).extension().string();
    if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
    return lowerCase(ext);
}

// The extension is taken from the path as written. openProjectFile receives both the resolved path
// and that text.
void openCommand(const std::string& asWritten, const std::string& folder, ScriptActions& actions) {
    const std::string path = resolved(asWritten, folder);
    const std::string ext = extensionOf(asWritten);
    if (ext == "vrb") {
        actions.openProjectFile(path, asWritten);
    } else if (ext == "txt" || ext == "ans" || ext == "asc") {
        actions.openTextFile(path);
    } else {
        // Any other extension: nothing, as File > Open does.
        actions.openIgnored(path);
    }
}

void concordanceCommand(const pugi::xml_node& node, ScriptConcordance kind,
                        ScriptActions& actions) {
    actions.selectPage(ScriptPage::Concordance);
    // If the scope attribute is missing it defaults to "keywords". Any other value skips
    // selectKeyWords, so the concordance is made from whatever selection is current.
    const std::string scope = node.attribute("scope").as_string("keywords");
    if (scope == "keywords") actions.selectKeyWords();
    actions.makeConcordance(kind);
}

void saveCommand(const pugi::xml_node& node, ScriptActions& actions) {
    // Saves the page that is current when the save runs, which is the page the last page-selecting
    // command chose.
    const ScriptPage page = actions.currentPage();
    const std::vector<ScriptSaveTarget> targets =
        scriptSaveTargets(page, actions.projectFolder(), node.attribute("prefix").as_string(""),
                          node.attribute("suffix").as_string(""), trimmed(contentOf(node)));
    for (const ScriptSaveTarget& target : targets) {
        actions.saveResults(page, target.subPage, target.path);
    }
}

}  // namespace

int scriptDelaySeconds(const std::string& content) {
    const std::string text = trimmed(content);
    // At most nine digits, so seconds * 10 + digit stays inside int. "  90 " gives 90, while "-5"
    // and "90000" (over one day) give -1.
    if (text.empty() || text.size() > 9) return -1;
    int seconds = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        seconds = seconds * 10 + (c - '0');
    }
    return seconds <= kLongestDelay ? seconds : -1;
}

std::vector<ScriptSaveTarget> scriptSaveTargets(ScriptPage page, const std::string& folder,
                                                const std::string& prefix,
                                                const std::string& suffix,
                                                const std::string& content) {
    // Puts a bare file name into the folder unless the folder is empty.
    auto inFolder = [&](const std::string& name) {
        return folder.empty() ? name : (fs::path(folder) / name).string();
    };
    std::vector<ScriptSaveTarget> targets;
    if (!content.empty()) {
        // The content names the file; the Statistics page needs three.
        const std::string path = fs::path(content).is_absolute() ? content : inFolder(content);
        if (page != ScriptPage::Statistics) {
            targets.push_back({StatisticsSubPage::WordProfile, path});
        } else {
            const fs::path p(path);
            // For "out/res.txt" this makes "out/res1.txt", "out/res2.txt" and "out/res3.txt", one
            // for each sub-page.
            const std::string stem = (p.parent_path() / p.stem()).string();
            const std::string ext = p.extension().string();
            targets.push_back({StatisticsSubPage::WordProfile, stem + "1" + ext});
            targets.push_back({StatisticsSubPage::ProjectStatistics, stem + "2" + ext});
            targets.push_back({StatisticsSubPage::LetterFrequencies, stem + "3" + ext});
        }
        return targets;
    }
    // Without content, each name is prefix, page name, suffix and ".txt". For example, prefix "a_"
    // and suffix "_x" on the word list page give "a_wordlist_x.txt".
    switch (page) {
        case ScriptPage::Concordance:
            targets.push_back({StatisticsSubPage::WordProfile,
                               inFolder(prefix + "concordance" + suffix + ".txt")});
            break;
        case ScriptPage::WordList:
            targets.push_back(
                {StatisticsSubPage::WordProfile, inFolder(prefix + "wordlist" + suffix + ".txt")});
            break;
        case ScriptPage::Statistics:
            targets.push_back({StatisticsSubPage::WordProfile,
                               inFolder(prefix + "statistics1" + suffix + ".txt")});
            targets.push_back({StatisticsSubPage::ProjectStatistics,
                               inFolder(prefix + "statistics2" + suffix + ".txt")});
            targets.push_back({StatisticsSubPage::LetterFrequencies,
                               inFolder(prefix + "statistics3" + suffix + ".txt")});
            break;
    }
    return targets;
}

ScriptResult runScriptText(const std::string& text, const std::string& folder,
                           ScriptActions& actions) {
    ScriptResult result;
    pugi::xml_document document;
    // The buffer is parsed as UTF-8. On failure, the error keeps pugixml's description and the
    // byte offset where parsing stopped.
    const pugi::xml_parse_result parsed =
        document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        result.status = ScriptStatus::NotXml;
        result.error = std::string(parsed.description()) + " at offset " +
                       std::to_string(static_cast<long long>(parsed.offset));
        return result;
    }
    const pugi::xml_node root = document.document_element();
    // The comparison is case-sensitive, so a root named "XRB" is rejected.
    if (!root || std::strcmp(root.name(), "xrb") != 0) {
        result.status = ScriptStatus::WrongRoot;
        return result;
    }
    result.status = ScriptStatus::Ran;

    // The delay carries over from one command to the next. Content that is not a valid delay
    // leaves the previous value, and "0" turns the delay off.
    int delay = 0;
    for (pugi::xml_node node : root.children()) {
        if (node.type() != pugi::node_element) continue;
        const std::string name = node.name();
        const bool known = name == "open" || name == "echo" || name == "line" || name == "kwic" ||
                           name == "delay" || name == "wordlist" || name == "statistics" ||
                           name == "save" || name == "exit";
        if (!known) continue;
        // The pause comes before every known command, including "delay" and "exit" themselves.
        if (delay > 0) actions.sleep(delay);
        ++result.commands;
        if (name == "open") {
            openCommand(trimmed(contentOf(node)), folder, actions);
        } else if (name == "echo") {
            actions.echo(contentOf(node));
        } else if (name == "line") {
            concordanceCommand(node, ScriptConcordance::Line, actions);
        } else if (name == "kwic") {
            concordanceCommand(node, ScriptConcordance::Kwic, actions);
        } else if (name == "delay") {
            const int seconds = scriptDelaySeconds(contentOf(node));
            if (seconds >= 0) delay = seconds;
        } else if (name == "wordlist") {
            actions.selectPage(ScriptPage::WordList);
            actions.makeWordList();
        } else if (name == "statistics") {
            actions.selectPage(ScriptPage::Statistics);
            actions.makeStatistics();
        } else if (name == "save") {
            saveCommand(node, actions);
        } else if (name == "exit") {
            actions.exit();
        }
        // Checked after every known command, so nothing after a stop request runs.
        if (actions.stopRequested()) break;
    }
    return result;
}

ScriptResult runScript(const std::string& path, ScriptActions& actions) {
    ScriptResult result;
    std::error_code ec;
    // Returns a default ScriptResult for an empty path or a path that is not a regular file. The
    // error_code overload keeps is_regular_file from throwing.
    if (path.empty() || !fs::is_regular_file(path, ec)) return result;
    std::string text;
    // A file that cannot be read whole within kSmallFileLimit also gives the default result.
    if (readWholeFile(path, kSmallFileLimit, text) != ReadFileStatus::Read) return result;
    // Relative paths in the script are resolved against the script's own folder.
    return runScriptText(text, fs::path(path).parent_path().string(), actions);
}

}  // namespace vrb
