// The working state of the "KeyWords Required" dialog: an editing session on
// the vocabulary's selected flags, the texts of its Frequency, Pattern and
// Length fields, the Add/Remove mode, and every operation its buttons run.
// The desktop dialog is a view of one of these; a command line or a script
// can drive the same operations without a window.
//
// A session begins in the constructor (every keyword gets its working mark)
// and ends with ok() (the marks become the keywords, the selection lists are
// rebuilt) or cancel() (the marks are dropped). A model destroyed without
// either acts as Cancel, so no working mark outlives the dialog.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host.h"
#include "select/keyword_selection.h"
#include "select/stop_list.h"
#include "workbench.h"

namespace vrb {

// The nine "Do" buttons of the Frequency, Pattern and Length boxes, by the
// field they read.
enum class KeywordField {
    kFrequencyGreater,  // ">" "10"
    kFrequencyLess,     // "<" "10"
    kFrequencyEqual,    // "=" "1"
    kPrefix,            // ""
    kSuffix,            // ""
    kAnywhere,          // ""
    kLengthGreater,     // ">" "5"
    kLengthLess,        // "<" "5"
    kLengthEqual,       // "=" "5"
};
inline constexpr int kKeywordFieldCount = 9;

// The text a field shows when the dialog opens.
const char* keywordFieldDefault(KeywordField field);

class KeywordsDialogModel {
  public:
    // Opens a session on the workbench's project vocabulary. bench must
    // outlive the model.
    explicit KeywordsDialogModel(Workbench& bench);
    ~KeywordsDialogModel();
    KeywordsDialogModel(const KeywordsDialogModel&) = delete;
    KeywordsDialogModel& operator=(const KeywordsDialogModel&) = delete;

    const Vocabulary& vocabulary() const { return vocabulary_; }
    // Items of both lists: the vocabulary size.
    int32_t size() const { return static_cast<int32_t>(vocabulary_.words.size()); }
    // The word of item i (bytes of the project's code page).
    const std::string& word(int32_t i) const { return vocabulary_.words[static_cast<size_t>(i)]; }
    // Whether item i carries the working mark (a KeyList2 item is shown).
    bool marked(int32_t i) const;
    int32_t markedCount() const { return marked_; }
    // The two count fields: "%ld words" with V and with the marked words.
    std::string vocabularyCountText() const;
    std::string keywordCountText() const;

    // The fields' texts as the user typed them.
    std::string field[kKeywordFieldCount];
    std::string& text(KeywordField f) { return field[static_cast<int>(f)]; }

    // "Add" / "Remove"; the group's label follows it: "Add by" / "Remove by".
    MarkMode mode = MarkMode::kAdd;
    const char* modeLabel() const { return mode == MarkMode::kAdd ? "Add by" : "Remove by"; }

    // A "Do" button: reads its field (numbers as leading digits, 0 for none;
    // an empty pattern does nothing) and applies the mode to the words it
    // names.
    void run(KeywordField f);
    // "Filter": in add mode the highlighted vocabulary items get their mark,
    // in remove mode the highlighted keyword items lose it.
    void filter(const std::vector<int32_t>& vocabularyHighlights,
                const std::vector<int32_t>& keywordHighlights);
    // Double clicks: on the vocabulary list the word gets its mark, on the
    // keyword list it loses it, whatever the mode.
    void doubleClickVocabulary(int32_t i);
    void doubleClickKeyword(int32_t i);
    // "Clear": no word stays marked.
    void clear();
    // "Export": the marked words, one per line. False when the file could not
    // be written.
    bool exportTo(const std::string& path) const;
    // "Replace", "Add", "Remove" of the import row, with the project's
    // scanner ("Cannot open file %s" goes through the host).
    WordFileResult importFrom(const std::string& path, ImportMode importMode);

    // Ends the session. ok returns the main window's keyword summary text.
    std::string ok();
    void cancel();
    bool open() const { return open_; }

  private:
    void recount() { marked_ = countMarked(vocabulary_); }

    Workbench& bench_;
    Vocabulary& vocabulary_;
    int32_t marked_ = 0;
    bool open_ = true;
};

// Tools > "Apply a Stop List" on the workbench's project, with its scanner
// and automaton: the words of the file stop being keywords; summary gets
// the keyword summary field's new text.
WordFileResult applyStopList(Workbench& bench, const std::string& path, std::string& summary);

}  // namespace vrb
