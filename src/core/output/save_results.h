// Saving the results of a page to a file chosen by the user (or named by a
// script), as HTML, RTF or plain text by the file's extension.
//
// Each function shows "File extension not allowed" through the host where
// the page does not accept the extension, and the busy cursor while it
// converts. A target that cannot be written is not reported to the user; the
// status says so.
#pragma once

#include <string>

#include "host.h"
#include "output/conversions.h"
#include "statistics/letter_frequencies.h"

namespace vrb {

enum class SaveStatus {
    Saved,
    NoResults,            // the page's results file does not exist: nothing done
    NotSaved,             // an extension the page ignores ("pdf", or any on Statistics)
    ExtensionNotAllowed,  // the message was shown
    WriteFailed,          // the target could not be written (not reported)
};

// The font and page of RTF output.
struct RtfSettings {
    std::string face = "Courier New";
    int charset = 0;
    PageSettings page;
};

// The extension of a path: what follows the last dot of its file name, or "".
std::string fileExtension(const std::string& path);

// Concordance page: the HTML results file. Extensions are compared exactly:
// "htm" copies it without its empty lines, "rtf" converts it with htmlToRtf,
// "txt" with htmlToText; "pdf" does nothing.
SaveStatus saveConcordanceResults(const std::string& resultsPath, const std::string& target,
                                  const RtfSettings& rtf, Host& host);

// Word List page: the plain text results file. Extensions are compared
// without regard to case.
SaveStatus saveWordListResults(const std::string& textPath, const std::string& target,
                               const RtfSettings& rtf, Host& host);

// Statistics page, sub-pages Project Statistics and Word Profile: the text of
// the sub-page. Extensions without regard to case; others do nothing.
SaveStatus saveStatisticsText(const std::string& text, const std::string& target,
                              const RtfSettings& rtf, Host& host);

// Statistics page, sub-page Letter Frequencies: the two grids.
SaveStatus saveLetterFrequencies(const LetterGrids& grids, const std::string& target,
                                 const RtfSettings& rtf, Host& host);

}  // namespace vrb
