// The project file (".vrb"): an XML-looking text with an internal document
// type declaration, written line by line by a fixed writer and read back by
// an order-sensitive reader of our own (not a general XML parser). Field
// texts are escaped as numeric references, so the file itself is ASCII.
#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "host.h"
#include "project/project.h"

namespace vrb {

// What the writer stamps into the file besides the record.
struct ProjectFileStamp {
    std::string os;  // the operating-system description (from the toolkit)
    // The moment of writing; the current local time when empty (tests fix it).
    std::optional<std::tm> now;
};

// "%2d %s %d": day of month padded with a space, full English month name,
// year. Also the date text a commit stores in the record.
std::string projectDateText(const std::tm& when);
// "%H:%M:%S".
std::string projectTimeText(const std::tm& when);

// Field escaping: bytes 0-32, '"', '&', '\'', '<', '>' and 128-255 become
// "&#N;"; every other byte stands for itself.
std::string escapeProjectText(std::string_view text);

// Writes the project file. The text goes to a temporary file made
// exclusively in the folder of the real file (a symlinked project is
// followed), synced and renamed over it with its mode, so a failed save
// leaves any previous file as it was (see FileReplacement). The letter frequency table written is
// project.vocabulary.distribution, the word list the keyword selection.
// Returns false (and, when error is given, a description) when the file
// could not be written.
bool WriteProjectFile(const std::filesystem::path& path, const Project& project,
                      const ProjectFileStamp& stamp, std::string* error = nullptr,
                      Host* host = nullptr);

enum class ReadProjectStatus {
    NotOpened,         // the file could not be read; the record is unchanged
    Refused,           // first line, type declaration or root wrong; record unchanged
    Damaged,           // the last tag was not "/vrb": fields read so far keep their new
                       // values, but the project must not be activated
    ReadWithWarnings,  // read to the end, but elements were missing: the caller
                       // activates the project, but must never save it back as
                       // it is (the damage would become permanent)
    Success,           // read completely; the caller activates the project
};

// Reads a project file into the live record as it goes (nothing is rolled
// back). A folder, a device or a file larger than kProjectFileLimit is not
// opened (NotOpened, with a message naming the reason). Reports damage through host.showMessage
// with the exact texts
// ("missing %s at line %d (found %s)", "Bad datafile at line %d. Found %s
// unexpectedly.", or the first or second line itself when the header is
// wrong, cut to 200 bytes with unprintable bytes shown as "\xNN"). Fills title, date, time, os,
// files, counts, rcount, font, rules, reference letters, others, the letter frequency table and the
// vocabulary (every stored word selected and in the keyword selection). Works on arbitrary bytes:
// damaged input never reads or writes out of bounds.
//
// Activation is the caller's on Success: status fields (path, title,
// projectSummary), keywordSummary, the "Reference" field
// (usedReferenceLetters), the scanner, and the project commands.
ReadProjectStatus ReadProjectFile(const std::filesystem::path& path, Project& project, Host& host);

}  // namespace vrb
