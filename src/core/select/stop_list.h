// Keyword files and stop lists: moving words into and out of the keyword
// selection through text files. None of these operations changes the
// vocabulary's words, frequencies, counts or letter tallies; only the
// selected flags (and, for a stop list, the selection lists) change.
//
// A word file is any text file. It is read with the text reader (encoding
// recognition, line ends) and cut into words by the project's scanner and
// word builder exactly as the vocabulary build cuts a text file, but with a
// symbol reader that counts nothing. A file word names the first vocabulary
// word whose stored display form is byte-for-byte equal to it; a file word
// equal to no vocabulary word is skipped.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "host.h"
#include "project/project.h"
#include "scan/automaton.h"
#include "scan/scanner_generator.h"
#include "scan/vocabulary.h"

namespace vrb {

// Suggested file names of the file dialogs.
inline constexpr const char* kKeywordsFileName = "keywords.txt";
inline constexpr const char* kStopListFileName = "stoplist.txt";

// The three import buttons of the keywords dialog.
enum class ImportMode { kReplace, kAdd, kRemove };

// Writes every word whose working mark is set, in vocabulary order, one per
// line ("\n" each, the platform's line end). The file is created or
// truncated first; no marked word gives an empty file. False when the file
// cannot be created or written (nothing is reported: the front end's file
// layer logs that).
// The file is written by replacement (file_replace.h): a failure leaves any
// previous file as it was and puts the reason into error when given.
bool exportKeywords(const Vocabulary& vocabulary, const std::string& path,
                    std::string* error = nullptr, Host* host = nullptr);

// Reads the words of the file at path in file order and calls each for every
// non-empty word. The scanner's program must be the one generated for the
// project; it is loaded into automaton first. mergeCapitals is the project's
// capital option. False (after "Cannot open file %s" from the text reader,
// or the automaton's own message when the program does not load) when no
// word could be read. With transcodeCodePage (the Transcode option) a UTF-8
// or UTF-16 file is read into that code page as the vocabulary build reads
// texts, and characters the code page lacks are reported once, with their
// count, in the same message.
bool readWordFile(const std::string& path, const Scanner& scanner, bool mergeCapitals,
                  Automaton& automaton, Host& host,
                  const std::function<void(const std::string& word)>& each,
                  int transcodeCodePage = 0);

// What an import or stop list did.
struct WordFileResult {
    bool read = false;    // the file was opened and read to its end
    int64_t words = 0;    // words read from the file
    int64_t matched = 0;  // of those, words found in the vocabulary
};

// The dialog's import: Replace first clears every working mark (even when
// the file then cannot be read); Replace and Add set the working mark of
// every matched word, Remove clears it. The keyword bit is not touched.
WordFileResult importKeywords(Vocabulary& vocabulary, const std::string& path, ImportMode mode,
                              const Scanner& scanner, bool mergeCapitals, Automaton& automaton,
                              Host& host, int transcodeCodePage = 0);

// Tools > "Apply a Stop List": generates the scanner from the project's
// rules into scanner, loads it, sets the flag of every matched word to 0,
// then rebuilds the selection lists from the flags, also when the file could
// not be read. summary receives the keyword summary field's new text. A
// scanner that cannot be generated leaves everything as it was (read false,
// summary unchanged).
WordFileResult applyStopList(Project& project, const std::string& path, Scanner& scanner,
                             Automaton& automaton, Host& host, std::string& summary,
                             int transcodeCodePage = 0);

}  // namespace vrb
