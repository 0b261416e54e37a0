// The project record: title, text files, scanning rules and the vocabulary
// of one body of text. The main window (or a command-line run) owns exactly
// one; New and Open replace it, the project dialog's commit changes it, and
// the project file is a picture of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scan/scanning_rules.h"
#include "scan/vocabulary.h"

namespace vrb {

struct Project {
    std::string title;
    std::string date;  // "%2d %s %d": day, full English month name, year
    std::string time;  // "%H:%M:%S" as read from the project file
    std::string os;    // description of the operating system
    // Full paths of the text files in list order; their number is the
    // project's file count.
    std::vector<std::string> files;
    // Stored and read back by the project file; every commit sets it to 0.
    int32_t rcount = 0;
    // The texts were read with the Transcode option (UTF-8 and UTF-16 texts
    // converted into the code page) at the last build, so every later
    // reading of them must transcode too, whatever the option says then.
    bool transcode = false;
    // Font, alphabet, delimiters, reference letters and others.
    ScanningRules rules;
    // Words, keyword selection, letter frequency table and the counts of the
    // last build (line, word and vocabulary counts, widest word, digits).
    Vocabulary vocabulary;

    int32_t filecount() const { return static_cast<int32_t>(files.size()); }
};

// Title and file name of a project that has never been saved.
inline constexpr const char* kDefaultProjectTitle = "Project1";
inline constexpr const char* kDefaultProjectFileName = "Project1.vrb";

// The alphabet a new project starts with; the caller picks it ("English"
// when the alphabet library has it, else its first entry).
struct ProjectAlphabet {
    std::string name;
    std::string capital;
    std::string smaller;
    std::string codings;
    std::string hint;  // without the trailing space the record adds
};

// A project with the defaults of a new one: title "Project1", no files,
// Courier New 8 points in code page 1252 (charset 0), build vocabulary and
// merge capitals on, eol "/", references "<" ">" off, comments "((" "))" off,
// all counts 0, only 'L' marked as a used reference letter, and the given
// alphabet with its hint followed by one space.
Project newProject(const ProjectAlphabet& alphabet);

// Empties the value and meaning texts of all 256 reference letters.
void resetReferenceTable(ScanningRules& rules);

// The bytes 1..255 whose refsused entry is greater than 0, ascending: the
// text of the concordance page's "Reference" field.
std::string usedReferenceLetters(const ScanningRules& rules);

// The status-bar summary: "%ld file(s)" and, once words were counted,
// ", %ld line(s), %ld word(s), %ld word vocabulary". With markTruncated the
// vocabulary count reads ">%ld" when the last build dropped words.
std::string projectSummary(const Project& project, bool markTruncated = false);

// The keyword summary field: "%d words: " (">%d words: " when truncated)
// followed by the first three words each followed by ","; "No words
// selected" when there is none.
std::string keywordSummary(const std::vector<std::string>& words, bool truncated = false);

}  // namespace vrb
