// Alphabet files (".dat"): the alphabet library "vrb.dat" beside the program
// and the files the alphabet editor opens and saves. The layout is a fixed
// XML-looking text: a header of eleven lines, then one "block" per alphabet
// with its name, capital, smaller and codings rows and an optional hint.
// Rows are written as their bytes in the alphabet's code page; the hint is
// escaped as numeric references.
//
// The reader is the same order-sensitive tag reader as the project file's
// (not a general XML parser): tags and contents lie on one line, numeric
// references are decoded in every element, and an end tag that is not where
// it belongs is reported as "missing %s at line %d (found %s)".
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "alphabet/alphabet.h"
#include "alphabet/alphabet_set.h"
#include "host.h"

namespace vrb {

// The library read at start-up from the program's folder.
inline constexpr const char* kAlphabetLibraryName = "vrb.dat";
// The file dialogs' filter and the Open/Save windows' default file name.
inline constexpr const char* kAlphabetFileFilter = "VRB Alphabet files (*.dat)|*.dat";
inline constexpr const char* kDefaultAlphabetFileName = "custom.dat";

enum class AlphabetFileStatus {
    Loaded,     // header accepted; blocks read (damage reported through the host)
    NotOpened,  // the file could not be read
    Refused,    // the first two lines are not an alphabet file's header
};

struct AlphabetFileResult {
    AlphabetFileStatus status = AlphabetFileStatus::NotOpened;
    int blocks = 0;  // blocks read from the file (a repeated name counts each time)
};

// Reads an alphabet file into set. Without merge the set is emptied first,
// whatever the file holds; with merge each block is added to the set and
// replaces an alphabet of the same name. When the set ends up empty it
// receives the default "Roman". The contents are not validated here: an
// alphabet is validated when it is used.
//
// Damage inside the blocks is reported through host.showMessage with the
// "missing %s at line %d (found %s)" text and reading goes on; a wrong
// header is refused silently (the status tells). Works on arbitrary bytes.
AlphabetFileResult loadAlphabetFile(const std::filesystem::path& path, bool merge, AlphabetSet& set,
                                    Host& host);

// The same over the text of a file held in memory.
AlphabetFileResult readAlphabetText(std::string_view text, bool merge, AlphabetSet& set,
                                    Host& host);

// The hint's escaping: bytes 0-32, '"', '&', '\'', '<', '>' and 128-255
// become "&#N;" with N decimal; every other byte stands for itself.
std::string escapeAlphabetHint(std::string_view hint);

// Names and rows are written as their bytes, except the few that the reader
// could not give back ('&', '<', CR and LF) and the bytes 128-255, which
// become "&#N;". The file holds no encoding declaration, so an XML parser
// takes it as UTF-8: with every byte of the code page written as a
// reference the file is plain ASCII and well-formed for any parser, and the
// reader here turns each reference back into its byte.
std::string escapeAlphabetRow(std::string_view row);

// The whole file text: the header, then (with saveAll) every alphabet of set
// in set order, then edited as the last block, which also closes the root
// and ends the file with two empty lines. Line ends are "\n". With saveAll
// an alphabet of the same name as edited is written twice; reading keeps
// the later block.
std::string alphabetFileText(const AlphabetSet& set, bool saveAll, const Alphabet& edited);

// Writes alphabetFileText to path. The text goes to a temporary file in the
// same folder, which is then renamed over path, so a failed save leaves any
// previous file as it was. Returns false (and, when error is given, a
// description for the toolkit's error log) when the file could not be
// written.
bool saveAlphabetFile(const std::filesystem::path& path, bool saveAll, const AlphabetSet& set,
                      const Alphabet& edited, std::string* error = nullptr);

}  // namespace vrb
