/*
 * Writes a page's results to the file the user chose, in the format its extension selects. Each
 * save function first checks the extension, then shows the busy cursor and writes through
 * writeTarget or replaceTarget. These write a temporary file with FileReplacement and commit it
 * over the target only when the writing succeeded. The concordance page converts its HTML results
 * file with htmlToRtf or htmlToText, or copies it line by line. The other pages stream their text
 * file, or build the text in memory, and pass it to textToRtf for RTF.
 */
#include "output/save_results.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "file_replace.h"
#include "statistics/statistics.h"

namespace vrb {
namespace {

// Both pages that refuse an extension share this message.
constexpr const char* kExtensionNotAllowed = "File extension not allowed";

// Each byte passes through unsigned char, so bytes of 128 and above stay in the range std::tolower
// accepts.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Shows the busy cursor for the lifetime of the object.
SaveStatus status(bool ok) {
    // Maps the commit's success onto the status the save functions return.
    return ok ? SaveStatus::Saved : SaveStatus::WriteFailed;
}

// Makes the target by replacement: `make(path)` writes a temporary file
// beside it, which takes the target's place only when all went well, so a
// failed save leaves no partial file and any previous one as it was.
template <typename Make>
SaveStatus replaceTarget(const std::string& target, Host& host, Make make) {
    FileReplacement file(&host);
    // A target that cannot be opened for replacement stops here, before make runs. A failing make
    // returns before commit, so the temporary file never takes the target's place.
    if (!file.open(target)) return SaveStatus::WriteFailed;
    if (!make(file.path())) return SaveStatus::WriteFailed;
    return status(file.commit());
}

// Writes `write(out)` into the target, created anew.
template <typename Write>
SaveStatus writeTarget(const std::string& target, Host& host, Write write) {
    return replaceTarget(target, host, [&](const std::string& path) {
        // The buffer is declared before the stream, so it outlives the stream. It is installed
        // before open so that the file's writes go through it.
        std::vector<char> buffer(kStreamBuffer);
        std::ofstream out;
        out.rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        out.open(path, std::ios::out | std::ios::trunc);
        if (!out.is_open()) return false;
        write(out);
        // Closing flushes the buffer, so checking fail() after close also catches errors in that
        // last write.
        out.close();
        return !out.fail();
    });
}

SaveStatus textToRtfTarget(const std::string& text, const std::string& target,
                           const RtfSettings& rtf, Host& host) {
    // The text is wrapped in a stream so that textToRtf, which reads streams, can convert it.
    std::istringstream in(text);
    return writeTarget(target, host, [&](std::ostream& out) {
        textToRtf(in, out, rtf.face, rtf.charset, pageSettings(rtf.page));
    });
}

}  // namespace

std::string fileExtension(const std::string& path) {
    // Only the file name is searched, so a dot in a directory name does not count. "a.tar.htm"
    // gives "htm", and "dir.d/results" gives "".
    std::string name = std::filesystem::path(path).filename().string();
    std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

SaveStatus saveConcordanceResults(const std::string& resultsPath, const std::string& target,
                                  const RtfSettings& rtf, Host& host) {
    std::error_code ec;
    // The error_code overload turns filesystem errors into "not a regular file" instead of
    // throwing.
    if (!std::filesystem::is_regular_file(resultsPath, ec)) return SaveStatus::NoResults;
    const std::string ext = fileExtension(target);
    // The extension is not lowered here, so "PDF" or "HTM" get the message below.
    if (ext == "pdf") return SaveStatus::NotSaved;
    if (ext != "htm" && ext != "rtf" && ext != "txt") {
        host.showMessage(kExtensionNotAllowed);
        return SaveStatus::ExtensionNotAllowed;
    }
    BusyCursor busy(host);
    if (ext == "rtf")
        return replaceTarget(target, host, [&](const std::string& path) {
            return htmlToRtf(resultsPath, path, rtf.face, rtf.charset, pageSettings(rtf.page));
        });
    if (ext == "txt") {
        return replaceTarget(
            target, host, [&](const std::string& path) { return htmlToText(resultsPath, path); });
    }
    std::vector<char> buffer(kStreamBuffer);
    std::ifstream in;
    in.rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    // The results file is opened before the target is touched, so a file that cannot be read
    // reports NoResults and any previous target stays as it was.
    in.open(resultsPath, std::ios::binary);
    if (!in.is_open()) return SaveStatus::NoResults;
    // Empty result lines are dropped, and every kept line ends in "\n".
    return writeTarget(target, host, [&](std::ostream& out) {
        std::string line;
        while (readResultLine(in, line))
            if (!line.empty()) out << line << "\n";
    });
}

SaveStatus saveWordListResults(const std::string& textPath, const std::string& target,
                               const RtfSettings& rtf, Host& host) {
    // The source is opened before the extension check, so a missing file returns NoResults without
    // any message.
    std::ifstream in(textPath, std::ios::binary);
    if (!in.is_open()) return SaveStatus::NoResults;
    const std::string ext = lower(fileExtension(target));
    if (ext != "htm" && ext != "rtf" && ext != "txt") {
        host.showMessage(kExtensionNotAllowed);
        return SaveStatus::ExtensionNotAllowed;
    }
    BusyCursor busy(host);
    return writeTarget(target, host, [&](std::ostream& out) {
        std::string line;
        if (ext == "htm") {
            // Lines go inside PRE as they are read, with no escaping.
            out << "<HTML><HEAD></HEAD><BODY><PRE>\n";
            while (readResultLine(in, line)) out << line << "\n";
            out << "</PRE></BODY></HTML>\n";
        } else if (ext == "txt") {
            while (readResultLine(in, line) && !line.empty()) out << line << "\n";
            // The text copy stops at the first empty line, then ends with one blank line.
            out << "\n";
        } else {
            // The RTF conversion reads straight from the open results file.
            textToRtf(in, out, rtf.face, rtf.charset, pageSettings(rtf.page));
        }
    });
}

SaveStatus saveStatisticsText(const std::string& text, const std::string& target,
                              const RtfSettings& rtf, Host& host) {
    const std::string ext = lower(fileExtension(target));
    // Here any other extension is dropped without a message.
    if (ext != "htm" && ext != "rtf" && ext != "txt") return SaveStatus::NotSaved;
    BusyCursor busy(host);
    if (ext == "rtf") return textToRtfTarget(text, target, rtf, host);
    return writeTarget(target, host, [&](std::ostream& out) {
        // The plain text gets a final newline, while the HTML form comes whole from
        // statisticsTextHtml.
        out << (ext == "htm" ? statisticsTextHtml(text) : text + "\n");
    });
}

SaveStatus saveLetterFrequencies(const LetterGrids& grids, const std::string& target,
                                 const RtfSettings& rtf, Host& host) {
    const std::string ext = lower(fileExtension(target));
    if (ext != "htm" && ext != "rtf" && ext != "txt") return SaveStatus::NotSaved;
    BusyCursor busy(host);
    // RTF is made from the grids' plain text form.
    if (ext == "rtf") return textToRtfTarget(letterFrequencyText(grids), target, rtf, host);
    return writeTarget(target, host, [&](std::ostream& out) {
        out << (ext == "htm" ? LetterFrequencyHtml(grids, rtf.charset)
                             : letterFrequencyText(grids));
    });
}

}  // namespace vrb
