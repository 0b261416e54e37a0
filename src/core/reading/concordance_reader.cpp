#include "reading/concordance_reader.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace vrb {

namespace {

// nextRaw's answer when lines of the ring are to be delivered first, or
// the line just opened is to be cut from its characters.
constexpr int32_t kReplayReady = -100;

// Lines after which line skipping is given up when it passed over fewer
// than a tenth of them.
constexpr int32_t kJudgeLines = 4000;

std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

ConcordanceReader::ConcordanceReader(Automaton& automaton, const ScanningRules& rules,
                                     References& references, Host& host)
    : automaton_(automaton),
      references_(references),
      host_(host),
      eolText_(rules.eol.empty() ? std::string(" ") : rules.eol),
      citations_(1) {  // number 0: no citation
    static_assert((kCitationsKept & (kCitationsKept - 1)) == 0 &&
                  kCitationsKept > TokenWindow::kWindowSlots);
    // Room for the whole ring; only the numbers taken are written.
    citations_.reserve(static_cast<std::size_t>(kCitationsKept));
}

std::string ConcordanceReader::resolveFileName(const std::string& name,
                                               const std::string& directory) {
    // Windows forms stay as they are: "\\server\..." and "C:...".
    if (name.size() >= 2 && name[0] == '\\' && name[1] == '\\') return name;
    if (name.size() >= 2 && name[1] == ':') return name;
    std::filesystem::path path(name);
    if (path.is_absolute() || directory.empty()) return name;
    return (std::filesystem::path(directory) / path).string();
}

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
    if (text_.transcoding() != files_.transcodeCodePage)
        text_.setTranscoding(files_.transcodeCodePage);
    inReference_ = false;
    topLevel_ = false;
    followsSpecial_ = false;
    held_ = false;
    afterText_ = 0;
    afterWords_ = 0;
    ringFirst_ = 0;
    ringCount_ = 0;
    ringSlots_ = 0;
    replaying_ = false;
    linesPassedOver_ = 0;
    jumpRange_ = 0;
    linesJumped_ = 0;
    skipping_ = planned_ && plan_.passOver;
    judged_ = false;
    jumpedIn_ = false;
    judgeFromLine_ = 0;
    judgeFromPassed_ = 0;
    fastLine_ = false;
    fastPos_ = 0;
    fastStop_ = 0;
    fastCells_ = &fastZero_;
    for (int32_t ch = 0; ch < 256; ++ch) {
        const auto c = static_cast<std::size_t>(ch);
        const int32_t type = automaton_.directType(ch);
        fastType_[c] = type;
        fastClass_[c] = slotClass(type);
        fastValue_[c] = isLetterToken(type) ? automaton_.directValue(ch) : 0;
        // Characters read inline are tokens of their own that the reader
        // passes on as they are.
        const uint8_t kind = plan_.kind[c] & (LineSkipping::kSpecial | LineSkipping::kRefBegin);
        fastKind_[c] = planned_ ? kind : LineSkipping::kSpecial;
        fastPlain_[c] = planned_ && kind == 0;
        fastRefEnd_[c] = planned_ && plan_.refEnd[c];
    }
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
    if (!openNextFile()) allDone_ = true;
    return true;
}

bool ConcordanceReader::openNextFile() {
    text_.close();
    const int count = static_cast<int>(files_.files.size());
    while (fileIndex_ + 1 < count) {
        ++fileIndex_;
        const std::string& name = files_.files[static_cast<size_t>(fileIndex_)];
        char label[64];
        std::snprintf(label, sizeof label, "File %d/%d ", fileIndex_ + 1, count);
        host_.progress(label + baseName(name), 0);
        const std::string path = resolveFileName(name, files_.directory);
        // A device or a folder would never end or never begin: it is passed
        // over, and said so.
        std::error_code kind;
        const auto type = std::filesystem::status(path, kind).type();
        if (!kind && type != std::filesystem::file_type::regular) {
            host_.showMessage("Skipped " + path + ": not a regular file");
            continue;
        }
        // An unreadable later file is passed over without a message.
        NullHost quiet;
        if (text_.openTextFile(path, quiet) != 0) continue;
        std::error_code error;
        const auto size = std::filesystem::file_size(path, error);
        fileSize_ = error ? 0 : static_cast<int64_t>(size);
        fileFirstLine_ = physicalLine_;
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
        if (fileDone_) {
            token.text.clear();
            token.type = kTokenEndOfFile;
            token.value = 0;
            token.file = fileIndex_ < 0 ? 0 : fileIndex_;
            token.line = physicalLine_;
            return;
        }
        if (!lineOpen_) {
            if (!openLine()) {
                fileDone_ = true;
                continue;
            }
            if (replaying_ || fastLine_) {
                token.type = kReplayReady;
                return;
            }
        }
        token.column = automaton_.pos() - automaton_.programEnd();
        automaton_.scanToken(token.text, token.value, token.type);
        token.file = fileIndex_;
        token.line = physicalLine_;
        if (token.type == kTokenEndOfLine) {
            endLine(token);
            return;
        }
        if (token.type == kTokenEndOfFile) {
            fileDone_ = true;
            continue;
        }
        if (token.type == kTokenLineEnd) continue;
        if (token.text.size() == 1 && token.text[0] == '\0') continue;
        if (!isLetterToken(token.type)) token.value = 0;
        return;
    }
}

void ConcordanceReader::readToken(TokenRecord& token) {
    while (true) {
        if (replaying_) {
            nextReplayed(token);
            return;
        }
        if (fastLine_) {
            nextFast(token);
            if (token.type == kReplayReady) continue;  // handed to the automaton
            return;
        }
        if (allDone_) {
            token.text.clear();
            token.value = 0;
            token.type = sentEndOfFile_ ? kTokenEndOfAllFiles : kTokenEndOfFile;
            sentEndOfFile_ = true;
            token.file = fileIndex_ < 0 ? 0 : fileIndex_;
            token.line = physicalLine_;
            token.citation = stampCitation();
            return;
        }
        topLevel_ = true;
        nextRaw(token);
        topLevel_ = false;
        const int32_t type = token.type;
        if (type == kReplayReady) continue;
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
                nextRaw(scratch_);
            } while (scratch_.type != kTokenEndOfLine && scratch_.type != kTokenEndOfFile);
            if (scratch_.type == kTokenEndOfFile) pushBack(scratch_);
            continue;
        } else if (type == kTokenEndHyphen) {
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
            inReference_ = true;
            const int end = references_.readReference([this]() {
                nextRaw(scratch_);
                return ReferenceToken{scratch_.text, scratch_.type};
            });
            inReference_ = false;
            if (end == kTokenEndOfFile || end == kTokenEndOfAllFiles) {
                TokenRecord eof;
                eof.type = kTokenEndOfFile;
                pushBack(std::move(eof));
            }
            continue;
        }
        if (isLetterToken(token.type) && !references_.selected()) {
            token.type = kTokenNoClass;
            token.text = " ";
            token.value = 0;
        }
        token.citation = stampCitation();
        references_.countLineEnd(token.text, token.type);
        return;
    }
}

// ---- Passing over lines ----

void ConcordanceReader::setLineSkipping(LineSkipping plan) {
    plan_ = std::move(plan);
    describeLoudBytes(plan_);
    skipping_ = true;
    planned_ = true;
}

bool ConcordanceReader::openLine() {
    while (true) {
        LineFacts facts;
        bool classified = false;
        // Only at a clean line start can a line be passed over: no comment,
        // reference, join or end hyphen carried over, read's own token asked
        // for, and no Stop pressed.
        const bool clean = skipping_ && topLevel_ && !inComment_ && !inReference_ &&
                           !followsSpecial_ &&
                           !(plan_.stop && plan_.stop->load(std::memory_order_relaxed));
        // Lines outside the ranges of the index are not read at all, once
        // the context of the last key is complete.
        if (jumping_ && clean && afterText_ <= 0 && afterWords_ <= 0 && pending_.empty() &&
            !replaying_ && jump()) {
            continue;
        }
        if (jumping_ && !planned_ && atRangeEnd() && jump()) continue;
        if (clean && afterText_ <= 0 && afterWords_ <= 0) {
            // Most lines are judged from the file's bytes, before they are
            // copied into the automaton.
            std::string_view bytes;
            const int32_t limit = automaton_.directLineLimit();
            if (limit >= 0 && text_.peekLine(bytes, static_cast<std::size_t>(limit))) {
                const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
                const auto n = static_cast<int32_t>(bytes.size());
                classifyLine(b, n, facts);
                classified = true;
                if (facts.simple && !facts.candidate) {
                    text_.skipPeekedLine();  // the bytes stay where they are
                    passOver(b, n, facts);
                    continue;
                }
            }
        }
        // A line's characters are its bytes unless the file is decoded
        // (UTF-8, UTF-16): then where a character lies is not known here.
        const int64_t lineStart =
            !text_.isOpen() ? 0
            : text_.encoding() == kEncodingSingleByte && !text_.utf8() ? text_.position()
                                                                        : -1;
        if (text_.readInputLine(automaton_, host_) != 0) {
            if (held_) {
                references_.releaseCitation();
                held_ = false;
            }
            return false;
        }
        if (planned_) {
            // Once skipping is given up, lines need no judging.
            if (skipping_ && !classified && automaton_.directAnswersHold()) {
                classifyLine(automaton_.lineCells(), automaton_.lineLength(), facts);
            }
            followsSpecial_ = !facts.simple;
            if (clean && facts.simple && !facts.candidate && afterText_ <= 0 && afterWords_ <= 0) {
                passOver(automaton_.lineCells(), automaton_.lineLength(), facts);
                continue;
            }
            if (held_) {
                references_.releaseCitation();
                held_ = false;
            }
            if (skipping_ && (!clean || !facts.simple || facts.candidate)) {
                // Lines after this one are read in full until the context
                // around any key on it is complete; the lines passed over
                // just before it come first.
                afterText_ = plan_.textAfter;
                afterWords_ = plan_.wordsAfter;
                if (ringCount_ > 0 && topLevel_) {
                    replaying_ = true;
                    replayLine_ = 0;
                    replayPos_ = 0;
                } else {
                    ringCount_ = 0;
                    ringSlots_ = 0;
                }
            } else if (skipping_) {
                afterText_ -= facts.slots;
                if (afterWords_ > 0) afterWords_ -= wordsOnLine();
            }
            // A line read for read's own token is cut from its characters
            // while they are tokens of their own.
            if (topLevel_ && !inComment_ && !inReference_ && automaton_.directAnswersHold()) {
                fastLine_ = true;
                fastCells_ = automaton_.lineCells();
                fastPos_ = 0;
                fastStop_ = 0;
                nonBlankSeen_ = false;
            }
            // When a key stands on nearly every line, judging lines costs
            // more than passing over the few that have none saves.
            if (skipping_ && !judged_ && physicalLine_ - judgeFromLine_ >= kJudgeLines) {
                judged_ = true;
                if ((linesPassedOver_ - judgeFromPassed_) * 10 < physicalLine_ - judgeFromLine_)
                    skipping_ = false;
            }
        }
        ++physicalLine_;
        LineRecord& place = lines_[static_cast<std::size_t>(physicalLine_) & (kLinesKept - 1)];
        place.line = physicalLine_;
        place.offset = lineStart;
        place.lineInFile = fileFirstLine_ < 0 ? 0 : physicalLine_ - fileFirstLine_;
        references_.startLine(physicalLine_);
        lineOpen_ = true;
        return true;
    }
}

void ConcordanceReader::setJumps(ReaderJumps jumps) {
    jumps_ = std::move(jumps);
    jumping_ = true;
}

ReaderCheckpoint ConcordanceReader::checkpoint() const {
    ReaderCheckpoint c;
    c.file = fileIndex_ < 0 ? 0 : fileIndex_;
    c.offset = text_.isOpen() ? text_.position() : 0;
    c.line = physicalLine_;
    c.inComment = inComment_;
    c.referenceFile = references_.fileIndex();
    c.references = references_.state();
    c.changedBefore = references_.changedLetters();
    c.changedOnceBefore = references_.changedOnceLetters();
    return c;
}

bool ConcordanceReader::atRangeEnd() const {
    if (!topLevel_ || !pending_.empty() || inReference_) return false;
    if (physicalLine_ == 0) return true;
    return jumpRange_ < jumps_.ranges.size() && physicalLine_ == jumps_.ranges[jumpRange_].last;
}

bool ConcordanceReader::jump() {
    while (jumpRange_ < jumps_.ranges.size() && jumps_.ranges[jumpRange_].last <= physicalLine_) {
        ++jumpRange_;
    }
    if (jumpRange_ == jumps_.ranges.size()) {
        // Nothing further can hold a key: straight to the end of the files.
        if (jumps_.end.line < physicalLine_) return false;
        restore(jumps_.end);
        fileIndex_ = static_cast<int>(files_.files.size()) - 1;
        text_.close();
        jumping_ = false;
        return true;
    }
    const ReaderCheckpoint& start = jumps_.ranges[jumpRange_].start;
    if (start.line <= physicalLine_) return false;
    restore(start);
    const std::string& name = files_.files[static_cast<std::size_t>(start.file)];
    const std::string path = resolveFileName(name, files_.directory);
    if (start.file != fileIndex_ || !text_.isOpen()) {
        char label[64];
        std::snprintf(label, sizeof label, "File %d/%d ", start.file + 1,
                      static_cast<int>(files_.files.size()));
        host_.progress(label + baseName(name), 0);
        NullHost quiet;
        if (text_.openTextFile(path, quiet) != 0) text_.close();
        std::error_code error;
        const auto size = std::filesystem::file_size(path, error);
        fileSize_ = error ? 0 : static_cast<int64_t>(size);
        fileIndex_ = start.file;
        fileFirstLine_ = -1;  // the lines before the checkpoint were not counted here
    }
    // The index was checked against the files before the run; a file gone
    // since ends here.
    if (text_.isOpen() && !text_.seekTo(start.offset)) text_.close();
    return true;
}

void ConcordanceReader::restore(const ReaderCheckpoint& at) {
    linesJumped_ += at.line - physicalLine_;
    linesPassedOver_ += at.line - physicalLine_;
    const int refFile = at.referenceFile;
    const std::string refName =
        refFile >= 0 && static_cast<std::size_t>(refFile) < files_.files.size()
            ? files_.files[static_cast<std::size_t>(refFile)]
            : std::string();
    references_.restore(at.references, refFile, refName, at.line);
    physicalLine_ = at.line;
    if (!jumpedIn_) {
        jumpedIn_ = true;
        judgeFromLine_ = at.line;
        judgeFromPassed_ = linesPassedOver_;
    }
    inComment_ = at.inComment;
    fileDone_ = false;
    lineOpen_ = false;
    // The next line is read in full and counts as one that may hold a key:
    // nothing is known of the line before it.
    followsSpecial_ = true;
    ringFirst_ = 0;
    ringCount_ = 0;
    ringSlots_ = 0;
}

void ConcordanceReader::endLine(TokenRecord& token) {
    // The marker goes first; the line's end follows it from pending_.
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
    token.column = automaton_.lineLength();
    token.file = fileIndex_;
    token.line = physicalLine_;
}

void ConcordanceReader::keepLetterValues(std::size_t slot) {
    if (letterValues_.size() <= slot) letterValues_.resize(slot + 1);
    std::vector<std::string>& values = letterValues_[slot];
    values.resize(keptLetters_.size());
    for (std::size_t i = 0; i < keptLetters_.size(); ++i) {
        values[i] = references_.value(keptLetters_[i]);
    }
}

void ConcordanceReader::leaveFastLine() {
    fastLine_ = false;
    fastCells_ = &fastZero_;
    fastPos_ = 0;
    if (nonBlankSeen_) references_.markNonBlank();
}

template <typename Char>
void ConcordanceReader::applyReference(const Char* c, int32_t begin, int32_t end) {
    referenceText_.resize(static_cast<std::size_t>(end - begin - 1));
    for (int32_t k = begin + 1; k < end; ++k) {
        referenceText_[static_cast<std::size_t>(k - begin - 1)] = static_cast<char>(c[k]);
    }
    references_.readReferenceText(referenceText_);
}

void ConcordanceReader::nextFast(TokenRecord& token) {
    const int32_t* const c = automaton_.lineCells();
    const int32_t n = automaton_.lineLength();
    fastStop_ = 0;
    while (fastPos_ < n) {
        const auto ch = static_cast<uint32_t>(c[fastPos_]);
        const uint8_t kind = ch < 256 ? fastKind_[ch] : LineSkipping::kSpecial;
        if (kind & LineSkipping::kRefBegin) {
            // A reference that closes on the line among plain characters
            // takes effect here; any other goes to the automaton.
            int32_t end = fastPos_ + 1;
            while (end < n) {
                const auto d = static_cast<uint32_t>(c[end]);
                if (d > 255 || (fastKind_[d] & LineSkipping::kSpecial) || fastRefEnd_[d]) break;
                ++end;
            }
            // The loop also stops at a character past the tables' range,
            // which is never a reference's end.
            if (end < n && static_cast<uint32_t>(c[end]) < 256 &&
                fastRefEnd_[static_cast<uint32_t>(c[end])]) {
                applyReference(c, fastPos_, end);
                fastPos_ = end + 1;
                continue;
            }
        } else if (!(kind & LineSkipping::kSpecial) && references_.selected()) {
            // Plain characters from here on are read inline.
            fastStop_ = n;
            fastCitation_ = stampCitation();
            read(token);
            return;
        }
        // The automaton reads the rest of the line, from this character on.
        automaton_.skipTo(fastPos_);
        leaveFastLine();
        token.type = kReplayReady;
        return;
    }
    // The line is used up.
    leaveFastLine();
    endLine(token);
    token.citation = stampCitation();
    references_.countLineEnd(token.text, token.type);
}

template <typename Char>
void ConcordanceReader::classifyLine(const Char* c, int32_t n, LineFacts& facts) const {
    int32_t removed = 0;
    for (int32_t i = 0; i < n; ++i) {
        if constexpr (sizeof(Char) == 1) {
            // Runs of characters of kind 0, many at a time.
            i = static_cast<int32_t>(
                skipQuiet(plan_.loud, c, static_cast<std::size_t>(i), static_cast<std::size_t>(n)));
            if (i == n) break;
        }
        const auto ch = static_cast<uint32_t>(c[i]);
        if (ch > 255) return;
        const uint8_t kind = plan_.kind[ch];
        if (kind == 0) continue;
        if (kind & LineSkipping::kSpecial) return;
        if (kind & LineSkipping::kMulti) {
            facts.candidate = true;
            continue;
        }
        if (kind & LineSkipping::kRefBegin) {
            int32_t j = i + 1;
            for (; j < n; ++j) {
                const auto d = static_cast<uint32_t>(c[j]);
                if (d > 255 || (plan_.kind[d] & LineSkipping::kSpecial)) return;
                if (plan_.refEnd[d]) break;
            }
            if (j == n) return;  // the reference goes on past the line
            // A reference between letters leaves them one word.
            if (i > 0 && j + 1 < n) {
                const auto a = static_cast<uint32_t>(c[i - 1]);
                const auto b = static_cast<uint32_t>(c[j + 1]);
                if (a < 256 && b < 256 && (plan_.letter[a] || plan_.refEnd[a]) &&
                    (plan_.letter[b] || (plan_.kind[b] & LineSkipping::kRefBegin))) {
                    facts.candidate = true;
                }
            }
            if (facts.spanCount < LineFacts::kMaxSpans) facts.spans[facts.spanCount] = {i, j};
            ++facts.spanCount;
            removed += j - i + 1;
            i = j;
            continue;
        }
        if ((kind & LineSkipping::kPivot) && !facts.candidate &&
            literalAt(c, n, i, plan_.pivotOf[ch])) {
            facts.candidate = true;
        }
    }
    facts.simple = true;
    facts.slots = n - removed + 1;
}

template <typename Char>
bool ConcordanceReader::literalAt(const Char* c, int32_t n, int32_t i, uint32_t which) const {
    // The comparison forms of the characters around i, letters that add
    // nothing to a form passed over, must spell the literal.
    auto foldAt = [&](int32_t at, uint8_t& folded) {
        const auto ch = static_cast<uint32_t>(c[at]);
        if (ch > 255) {
            folded = 0;
            return true;
        }
        if (plan_.transparent[ch]) return false;
        folded = plan_.fold[ch];
        return true;
    };
    for (std::size_t k = 0; which != 0 && k < plan_.literals.size(); ++k, which >>= 1) {
        if (!(which & 1u)) continue;
        const LineSkipping::Literal& literal = plan_.literals[k];
        const std::string& text = literal.text;
        bool found = true;
        int32_t at = i + 1;
        uint8_t folded = 0;
        for (std::size_t p = literal.pivot + 1; found && p < text.size();) {
            if (at >= n) {
                found = false;
            } else if (foldAt(at++, folded)) {
                found = folded == static_cast<uint8_t>(text[p++]);
            }
        }
        at = i - 1;
        for (std::size_t p = literal.pivot; found && p > 0;) {
            if (at < 0) {
                found = false;
            } else if (foldAt(at--, folded)) {
                found = folded == static_cast<uint8_t>(text[--p]);
            }
        }
        if (found) return true;
    }
    return false;
}

int32_t ConcordanceReader::wordsOnLine() const {
    // Runs of letters, references taken out: never more than the words.
    const int32_t* const c = automaton_.lineCells();
    const int32_t n = automaton_.lineLength();
    int32_t words = 0;
    bool inWord = false;
    for (int32_t i = 0; i < n; ++i) {
        const auto ch = static_cast<uint32_t>(c[i]);
        if (ch > 255) {
            inWord = false;
        } else if (plan_.kind[ch] & LineSkipping::kRefBegin) {
            while (i + 1 < n && !(static_cast<uint32_t>(c[i + 1]) < 256 &&
                                  plan_.refEnd[static_cast<uint32_t>(c[i + 1])])) {
                ++i;
            }
            ++i;
        } else if (plan_.letter[ch]) {
            if (!inWord) ++words;
            inWord = true;
        } else {
            inWord = false;
        }
    }
    return words;
}

template <typename Char, typename Keep>
void ConcordanceReader::takeReferences(const Char* c, int32_t n, const LineFacts& facts,
                                       Keep&& keep) {
    if (facts.spanCount <= LineFacts::kMaxSpans) {
        int32_t i = 0;
        for (int s = 0; s < facts.spanCount; ++s) {
            const auto [begin, end] = facts.spans[static_cast<std::size_t>(s)];
            keep(i, begin);
            applyReference(c, begin, end);
            i = end + 1;
        }
        keep(i, n);
        return;
    }
    int32_t i = 0;
    while (i < n) {
        int32_t j = i;
        while (j < n && !(plan_.kind[static_cast<uint32_t>(c[j])] & LineSkipping::kRefBegin)) ++j;
        keep(i, j);
        if (j == n) break;
        int32_t e = j + 1;
        while (!plan_.refEnd[static_cast<uint32_t>(c[e])]) ++e;
        applyReference(c, j, e);
        i = e + 1;
    }
}

template <typename Char>
void ConcordanceReader::passOver(const Char* c, int32_t n, const LineFacts& facts) {
    ++physicalLine_;
    references_.startLine(physicalLine_);
    if (!held_) {
        references_.holdCitation();
        held_ = true;
    }
    if (observer_ != nullptr && !observer_->wantsCharacters() && plan_.textBefore <= 0) {
        // Nothing keeps the line: the references take effect and the rest
        // is only looked at.
        bool nonBlank = false;
        takeReferences(c, n, facts, [&](int32_t from, int32_t to) {
            for (int32_t k = from; k < to && !nonBlank; ++k) nonBlank = c[k] != ' ';
        });
        if (nonBlank) references_.markNonBlank();
        references_.countLineEnd(eolText_, kTokenEolMarker);
        references_.countLineEnd(std::string_view(), kTokenEndOfLine);
        ++linesPassedOver_;
        progressAtLineEnd();
        observer_->linePassedSize(static_cast<std::size_t>(facts.slots - 1));
        return;
    }
    if (ringCount_ == ring_.size()) {
        // The ring is full: grow it, oldest line first.
        std::vector<RingLine> bigger(ring_.empty() ? 4 : 2 * ring_.size());
        for (std::size_t k = 0; k < ringCount_; ++k) {
            bigger[k] = std::move(ring_[(ringFirst_ + k) % ring_.size()]);
        }
        ring_ = std::move(bigger);
        ringFirst_ = 0;
    }
    RingLine& kept = ring_[(ringFirst_ + ringCount_) % ring_.size()];
    kept.file = fileIndex_;
    kept.line = physicalLine_;
    kept.text.clear();

    // The references take effect; the other characters are kept.
    auto keep = [&](int32_t from, int32_t to) {
        const std::size_t old = kept.text.size();
        kept.text.resize(old + static_cast<std::size_t>(to - from));
        char* out = kept.text.data() + old;
        for (int32_t k = from; k < to; ++k) *out++ = static_cast<char>(c[k]);
    };
    takeReferences(c, n, facts, keep);
    ++ringCount_;
    ringSlots_ += static_cast<int64_t>(kept.text.size()) + 1;
    while (ringCount_ > 0) {
        const int64_t oldest = static_cast<int64_t>(ring_[ringFirst_].text.size()) + 1;
        if (ringSlots_ - oldest < plan_.textBefore) break;
        ringSlots_ -= oldest;
        ringFirst_ = (ringFirst_ + 1) % ring_.size();
        --ringCount_;
    }

    if (kept.text.find_first_not_of(' ') != std::string::npos) references_.markNonBlank();
    references_.countLineEnd(eolText_, kTokenEolMarker);
    references_.countLineEnd(std::string_view(), kTokenEndOfLine);
    ++linesPassedOver_;
    progressAtLineEnd();
    if (observer_) observer_->linePassed(kept.text);
}

void ConcordanceReader::nextReplayed(TokenRecord& token) {
    const RingLine& kept = ring_[(ringFirst_ + replayLine_) % ring_.size()];
    token.file = kept.file;
    token.line = kept.line;
    token.value = 0;
    if (replayPos_ < kept.text.size()) {
        const auto ch = static_cast<unsigned char>(kept.text[replayPos_++]);
        token.text.assign(1, static_cast<char>(ch));
        token.type = automaton_.directType(ch);
        if (isLetterToken(token.type)) token.value = automaton_.directValue(ch);
    } else if (replayPos_ == kept.text.size()) {
        token.text = eolText_;
        token.type = kTokenEolMarker;
        ++replayPos_;
    } else {
        token.text.clear();
        token.type = kTokenEndOfLine;
        replayPos_ = 0;
        if (++replayLine_ == ringCount_) {
            replaying_ = false;
            ringFirst_ = 0;
            ringCount_ = 0;
            ringSlots_ = 0;
        }
    }
    token.citation = stampCitation();
}

TokenWindow::TokenWindow()
    : slots_(kWindowSlots), classes_(kWindowSlots + kClassPad), values_(kWindowSlots) {
    reset();
}

void TokenWindow::reset() {
    for (TokenRecord& slot : slots_) {
        slot.text = " ";
        slot.type = kTokenEndOfLine;
        slot.value = 0;
        slot.file = 0;
        slot.line = 0;
        slot.citation = 0;
    }
    std::fill(classes_.begin(), classes_.end(), slotClass(kTokenEndOfLine));
    std::fill(values_.begin(), values_.end(), 0);
    read_ = kStartSlot;
    head_ = kStartSlot;
}

void TokenWindow::fill(ConcordanceReader& reader) {
    while (head_ < kWindowSlots - 1) {
        reader.read(slotAt(head_));
        setCompact(head_, at(head_));
        const bool last = at(head_).type == kTokenEndOfAllFiles;
        head_ = next(head_);
        if (last) break;
    }
}

}  // namespace vrb
