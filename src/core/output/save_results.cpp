#include "output/save_results.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "statistics/statistics.h"

namespace vrb {
namespace {

constexpr const char* kExtensionNotAllowed = "File extension not allowed";

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Shows the busy cursor for the lifetime of the object.
SaveStatus status(bool ok) {
    return ok ? SaveStatus::Saved : SaveStatus::WriteFailed;
}

// Writes `write(out)` into the target, created anew.
template <typename Write>
SaveStatus writeTarget(const std::string& target, Write write) {
    std::ofstream out(target, std::ios::out | std::ios::trunc);
    if (!out.is_open()) return SaveStatus::WriteFailed;
    write(out);
    out.close();
    return status(!out.fail());
}

SaveStatus textToRtfTarget(const std::string& text, const std::string& target,
                           const RtfSettings& rtf) {
    std::istringstream in(text);
    return writeTarget(target, [&](std::ostream& out) {
        textToRtf(in, out, rtf.face, rtf.charset, pageSettings(rtf.page));
    });
}

}  // namespace

std::string fileExtension(const std::string& path) {
    std::string name = std::filesystem::path(path).filename().string();
    std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

SaveStatus saveConcordanceResults(const std::string& resultsPath, const std::string& target,
                                  const RtfSettings& rtf, Host& host) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(resultsPath, ec)) return SaveStatus::NoResults;
    const std::string ext = fileExtension(target);
    if (ext == "pdf") return SaveStatus::NotSaved;
    if (ext != "htm" && ext != "rtf" && ext != "txt") {
        host.showMessage(kExtensionNotAllowed);
        return SaveStatus::ExtensionNotAllowed;
    }
    BusyCursor busy(host);
    if (ext == "rtf")
        return status(
            htmlToRtf(resultsPath, target, rtf.face, rtf.charset, pageSettings(rtf.page)));
    if (ext == "txt") return status(htmlToText(resultsPath, target));
    std::ifstream in(resultsPath, std::ios::binary);
    if (!in.is_open()) return SaveStatus::NoResults;
    return writeTarget(target, [&](std::ostream& out) {
        std::string line;
        while (readResultLine(in, line))
            if (!line.empty()) out << line << "\n";
    });
}

SaveStatus saveWordListResults(const std::string& textPath, const std::string& target,
                               const RtfSettings& rtf, Host& host) {
    std::ifstream in(textPath, std::ios::binary);
    if (!in.is_open()) return SaveStatus::NoResults;
    const std::string ext = lower(fileExtension(target));
    if (ext != "htm" && ext != "rtf" && ext != "txt") {
        host.showMessage(kExtensionNotAllowed);
        return SaveStatus::ExtensionNotAllowed;
    }
    BusyCursor busy(host);
    return writeTarget(target, [&](std::ostream& out) {
        std::string line;
        if (ext == "htm") {
            out << "<HTML><HEAD></HEAD><BODY><PRE>\n";
            while (readResultLine(in, line)) out << line << "\n";
            out << "</PRE></BODY></HTML>\n";
        } else if (ext == "txt") {
            while (readResultLine(in, line) && !line.empty()) out << line << "\n";
            out << "\n";
        } else {
            textToRtf(in, out, rtf.face, rtf.charset, pageSettings(rtf.page));
        }
    });
}

SaveStatus saveStatisticsText(const std::string& text, const std::string& target,
                              const RtfSettings& rtf, Host& host) {
    const std::string ext = lower(fileExtension(target));
    if (ext != "htm" && ext != "rtf" && ext != "txt") return SaveStatus::NotSaved;
    BusyCursor busy(host);
    if (ext == "rtf") return textToRtfTarget(text, target, rtf);
    return writeTarget(target, [&](std::ostream& out) {
        out << (ext == "htm" ? statisticsTextHtml(text) : text + "\n");
    });
}

SaveStatus saveLetterFrequencies(const LetterGrids& grids, const std::string& target,
                                 const RtfSettings& rtf, Host& host) {
    const std::string ext = lower(fileExtension(target));
    if (ext != "htm" && ext != "rtf" && ext != "txt") return SaveStatus::NotSaved;
    BusyCursor busy(host);
    if (ext == "rtf") return textToRtfTarget(letterFrequencyText(grids), target, rtf);
    return writeTarget(target, [&](std::ostream& out) {
        out << (ext == "htm" ? LetterFrequencyHtml(grids, rtf.charset)
                             : letterFrequencyText(grids));
    });
}

}  // namespace vrb
