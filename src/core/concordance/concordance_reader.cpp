/*
 * Turns a list of text files into one stream of tokens for the concordance, each stamped with its
 * file index, physical line and, from read, its citation. start resets all state and opens the
 * first readable file. read then pulls tokens from nextRaw, which scans each line with the
 * automaton, and applies comments, line joins, end hyphens, references and selection before
 * handing a token on. Both methods push tokens back onto the pending_ stack, which nextRaw empties
 * last-in first-out before it scans again. TokenWindow holds slots that fill loads from the reader
 * and advance moves on one token at a time.
 */
#include "concordance/concordance_reader.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace vrb {

namespace {

// Keeps what follows the last slash or backslash, so "a/b\\c.txt" gives "c.txt"; a path with
// neither comes back whole.
std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// An empty end-of-line rule becomes one blank, so an end-of-line marker token always has text.
ConcordanceReader::ConcordanceReader(Automaton& automaton, const ScanningRules& rules,
                                     References& references, Host& host)
    : automaton_(automaton),
      references_(references),
      host_(host),
      eolText_(rules.eol.empty() ? std::string(" ") : rules.eol) {}

// A relative name is joined to the directory, so "ch1.txt" with "corpus" gives "corpus/ch1.txt";
// absolute names, and any name when the directory is empty, are kept.
std::string ConcordanceReader::resolveFileName(const std::string& name,
                                               const std::string& directory) {
    // Windows forms stay as they are: "\\server\..." and "C:...".
    if (name.size() >= 2 && name[0] == '\\' && name[1] == '\\') return name;
    if (name.size() >= 2 && name[1] == ':') return name;
    std::filesystem::path path(name);
    if (path.is_absolute() || directory.empty()) return name;
    return (std::filesystem::path(directory) / path).string();
}

// fileIndex_ at -1 and fileDone_ true make openNextFile begin at the first file. Only the first
// file is checked with a message; false means it does not exist, and read then yields just end of
// all files because sentEndOfFile_ is already set.
bool ConcordanceReader::start(const ReaderFiles& files) {
    files_ = files;
    fileIndex_ = -1;
    physicalLine_ = 0;
    lineOpen_ = false;
    fileDone_ = true;
    allDone_ = false;
    sentEndOfFile_ = false;
    inComment_ = false;
    pending_.clear();
    text_.close();
    if (files_.files.empty()) {
        allDone_ = true;
        return true;
    }
    const std::string first = resolveFileName(files_.files[0], files_.directory);
    std::error_code error;
    if (!std::filesystem::is_regular_file(first, error)) {
        host_.showMessage("No such file as " + first);
        allDone_ = true;
        sentEndOfFile_ = true;
        return false;
    }
    // When no file in the list opens, the stream is over at once.
    if (!openNextFile()) allDone_ = true;
    return true;
}

// Moves fileIndex_ forward past every file that fails to open; false once the list runs out.
bool ConcordanceReader::openNextFile() {
    text_.close();
    const int count = static_cast<int>(files_.files.size());
    while (fileIndex_ + 1 < count) {
        ++fileIndex_;
        const std::string& name = files_.files[static_cast<size_t>(fileIndex_)];
        char label[64];
        // snprintf cuts the label to 63 characters.
        std::snprintf(label, sizeof label, "File %d/%d ", fileIndex_ + 1, count);
        host_.progress(label + baseName(name), 0);
        const std::string path = resolveFileName(name, files_.directory);
        // An unreadable later file is passed over without a message.
        NullHost quiet;
        if (text_.openTextFile(path, quiet) != 0) continue;
        std::error_code error;
        const auto size = std::filesystem::file_size(path, error);
        // A size that cannot be read leaves fileSize_ at 0, which turns the gauge off for this
        // file.
        fileSize_ = error ? 0 : static_cast<int64_t>(size);
        references_.setFile(fileIndex_, name);
        // The citation names the new file from its first line on ("%", "@",
        // "~"), and a comment left open does not hide the files after its own.
        references_.renderCitation(true);
        inComment_ = false;
        fileDone_ = false;
        lineOpen_ = false;
        return true;
    }
    return false;
}

// physicalLine_ is not reset between files, so this runs every 100th line since start. With the
// position at 500 in a file of 1000 bytes, the gauge is half of kGaugeRange, never more than
// kGaugeRange.
void ConcordanceReader::progressAtLineEnd() {
    if (physicalLine_ % 100 != 0) return;
    int gauge = 0;
    if (fileSize_ > 0) {
        const int64_t scaled = text_.position() * kGaugeRange / fileSize_;
        gauge = static_cast<int>(scaled > kGaugeRange ? kGaugeRange : scaled);
    }
    host_.progress("", gauge);
    host_.yield();
}

void ConcordanceReader::nextRaw(TokenRecord& token) {
    if (!pending_.empty()) {
        token = std::move(pending_.back());
        pending_.pop_back();
        return;
    }
    while (true) {
        // Once a file is done, every call returns end of file until read opens the next one.
        if (fileDone_) {
            token.text.clear();
            token.type = kTokenEndOfFile;
            token.value = 0;
            token.file = fileIndex_ < 0 ? 0 : fileIndex_;
            token.line = physicalLine_;
            return;
        }
        if (!lineOpen_) {
            // A line that cannot be read ends the file.
            if (text_.readInputLine(automaton_, host_) != 0) {
                fileDone_ = true;
                continue;
            }
            ++physicalLine_;
            references_.startLine(physicalLine_);
            lineOpen_ = true;
        }
        automaton_.scanToken(token.text, token.value, token.type);
        token.file = fileIndex_;
        token.line = physicalLine_;
        // The automaton's line end becomes two tokens: the marker, carrying eolText_, is returned
        // now, and a bare kTokenEndOfLine is pushed back for the next call.
        if (token.type == kTokenEndOfLine) {
            // The marker goes first; the line's end follows it.
            lineOpen_ = false;
            progressAtLineEnd();
            TokenRecord end;
            end.type = kTokenEndOfLine;
            end.file = fileIndex_;
            end.line = physicalLine_;
            pushBack(std::move(end));
            token.text = eolText_;
            token.type = kTokenEolMarker;
            token.value = 0;
            return;
        }
        if (token.type == kTokenEndOfFile) {
            fileDone_ = true;
            continue;
        }
        // Inner line ends and lone NUL tokens are skipped; only letter tokens keep a value.
        if (token.type == kTokenLineEnd) continue;
        if (token.text.size() == 1 && token.text[0] == '\0') continue;
        if (!isLetterToken(token.type)) token.value = 0;
        return;
    }
}

void ConcordanceReader::read(TokenRecord& token) {
    while (true) {
        if (allDone_) {
            token.text.clear();
            token.value = 0;
            token.type = sentEndOfFile_ ? kTokenEndOfAllFiles : kTokenEndOfFile;
            sentEndOfFile_ = true;
            token.file = fileIndex_ < 0 ? 0 : fileIndex_;
            token.line = physicalLine_;
            token.citation = references_.citation();
            return;
        }
        nextRaw(token);
        const int32_t type = token.type;
        // Anything pushed back belongs to the finished file, so it is dropped before the next file
        // opens.
        if (type == kTokenEndOfFile) {
            pending_.clear();
            host_.progress("", kGaugeRange);
            if (!openNextFile()) allDone_ = true;
            continue;
        }
        if (inComment_) {
            // Line ends keep their type so that lines are still counted and
            // the line concordance still sees them.
            if (type == kTokenCommentEnd) {
                // The closing token leaves the comment and is returned with its own type.
                inComment_ = false;
            } else if (type != kTokenEolMarker && type != kTokenEndOfLine) {
                token.type = kTokenNoClass;
                token.value = 0;
            }
        } else if (type == kTokenCommentBegin) {
            inComment_ = true;
            token.type = kTokenNoClass;
            token.value = 0;
        } else if (type == kTokenJoin) {
            // The rest of the physical line goes, its end included; the next
            // line's first token is kept.
            do {
                // Consumes tokens up to and including kTokenEndOfLine, so the marker goes with it.
                nextRaw(scratch_);
            } while (scratch_.type != kTokenEndOfLine && scratch_.type != kTokenEndOfFile);
            // The end of file is pushed back so that the outer loop opens the next file.
            if (scratch_.type == kTokenEndOfFile) pushBack(scratch_);
            continue;
        } else if (type == kTokenEndHyphen) {
            // The hyphen itself is always dropped. When the marker and line end follow, both are
            // dropped too and the hyphen line end is counted, so "exam-" and "ple" on the next
            // line run on. Otherwise the token after the hyphen is pushed back and kept.
            nextRaw(scratch_);
            if (scratch_.type != kTokenEolMarker) {
                pushBack(scratch_);
                continue;
            }
            nextRaw(scratch_);
            if (scratch_.type == kTokenEndOfLine) {
                references_.countHyphenLineEnd();
            } else {
                pushBack(scratch_);
            }
            continue;
        } else if (type == kTokenReferenceBegin) {
            // The reference takes its tokens straight from nextRaw. If it runs into the end of a
            // file, an end-of-file token is pushed back so the file switch still happens.
            const int end = references_.readReference([this]() {
                nextRaw(scratch_);
                return ReferenceToken{scratch_.text, scratch_.type};
            });
            if (end == kTokenEndOfFile || end == kTokenEndOfAllFiles) {
                TokenRecord eof;
                eof.type = kTokenEndOfFile;
                pushBack(std::move(eof));
            }
            continue;
        }
        // Words outside the selected references become one blank, so that they still separate
        // their neighbours.
        if (isLetterToken(token.type) && !references_.selected()) {
            token.type = kTokenNoClass;
            token.text = " ";
            token.value = 0;
        }
        token.citation = references_.citation();
        // The citation is taken before countLineEnd sees the token.
        references_.countLineEnd(token.text, token.type);
        return;
    }
}

TokenWindow::TokenWindow() : slots_(kWindowSlots) {
    reset();
}

// Every slot starts as a blank line end, and read_ and head_ both start at kStartSlot.
void TokenWindow::reset() {
    for (TokenRecord& slot : slots_) {
        slot.text = " ";
        slot.type = kTokenEndOfLine;
        slot.value = 0;
        slot.file = 0;
        slot.line = 0;
        slot.citation.clear();
    }
    read_ = kStartSlot;
    head_ = kStartSlot;
}

void TokenWindow::fill(ConcordanceReader& reader) {
    // Stops before the last slot, or just after the end-of-all-files token is stored.
    while (head_ < kWindowSlots - 1) {
        reader.read(at(head_));
        const bool last = at(head_).type == kTokenEndOfAllFiles;
        head_ = next(head_);
        if (last) break;
    }
}

// Overwrites the slot at head_, then moves head_ and read_ one slot each, so the distance between
// them stays the same.
void TokenWindow::advance(ConcordanceReader& reader) {
    reader.read(at(head_));
    head_ = next(head_);
    read_ = next(read_);
}

}  // namespace vrb
