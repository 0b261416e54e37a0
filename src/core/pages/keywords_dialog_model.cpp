/*
 * Runs a KeyWords editing session over the selected flags of the project vocabulary. The
 * constructor fills each field with its default and starts the session. Each button operation
 * changes working marks through the selection functions and then recounts. ok or cancel ends the
 * session, and a second call of either does not repeat the commit or cancel. The destructor
 * cancels a session still open, so unconfirmed marks are dropped when the model goes away. The
 * model holds references to the workbench and its vocabulary, and keeps a cached marked count that
 * is refreshed after every change.
 */
#include "pages/keywords_dialog_model.h"

namespace vrb {

const char* keywordFieldDefault(KeywordField field) {
    switch (field) {
        case KeywordField::kFrequencyGreater:
        case KeywordField::kFrequencyLess:
            return "10";
        case KeywordField::kFrequencyEqual:
            return "1";
        case KeywordField::kPrefix:
        case KeywordField::kSuffix:
        case KeywordField::kAnywhere:
            return "";
        case KeywordField::kLengthGreater:
        case KeywordField::kLengthLess:
        case KeywordField::kLengthEqual:
            return "5";
    }
    // Reached only if field holds a value outside the enumerators, as after a cast from an
    // out-of-range int.
    return "";
}

KeywordsDialogModel::KeywordsDialogModel(Workbench& bench)
    : bench_(bench), vocabulary_(bench.project().vocabulary) {
    // Relies on the enumerators running 0 to 8 in declaration order; for example, i = 3 is
    // kPrefix, which starts empty.
    for (int i = 0; i < kKeywordFieldCount; ++i)
        field[i] = keywordFieldDefault(static_cast<KeywordField>(i));
    // The result seeds marked_, the count the keyword count field shows before any button runs.
    marked_ = beginKeywordEditing(vocabulary_);
}

KeywordsDialogModel::~KeywordsDialogModel() {
    if (open_) cancel();
}

bool KeywordsDialogModel::marked(int32_t i) const {
    // Out-of-range indexes answer false instead of reading selected. Only the working mark bit
    // counts; other bits of the flag are ignored.
    return i >= 0 && static_cast<size_t>(i) < vocabulary_.selected.size() &&
           (vocabulary_.selected[static_cast<size_t>(i)] & kWorkingMarkBit) != 0;
}

std::string KeywordsDialogModel::vocabularyCountText() const {
    return wordsCountText(size());
}

std::string KeywordsDialogModel::keywordCountText() const {
    return wordsCountText(marked_);
}

void KeywordsDialogModel::run(KeywordField f) {
    const std::string& t = text(f);
    switch (f) {
        case KeywordField::kFrequencyGreater:
            markByFrequency(vocabulary_, Comparison::kGreater, fieldNumber(t), mode);
            break;
        case KeywordField::kFrequencyLess:
            markByFrequency(vocabulary_, Comparison::kLess, fieldNumber(t), mode);
            break;
        case KeywordField::kFrequencyEqual:
            markByFrequency(vocabulary_, Comparison::kEqual, fieldNumber(t), mode);
            break;
        case KeywordField::kPrefix:
            markByPattern(vocabulary_, PatternKind::kPrefix, t, mode);
            break;
        case KeywordField::kSuffix:
            markByPattern(vocabulary_, PatternKind::kSuffix, t, mode);
            break;
        case KeywordField::kAnywhere:
            markByPattern(vocabulary_, PatternKind::kAnywhere, t, mode);
            break;
        case KeywordField::kLengthGreater:
            markByLength(vocabulary_, Comparison::kGreater, fieldNumber(t), mode);
            break;
        case KeywordField::kLengthLess:
            markByLength(vocabulary_, Comparison::kLess, fieldNumber(t), mode);
            break;
        case KeywordField::kLengthEqual:
            markByLength(vocabulary_, Comparison::kEqual, fieldNumber(t), mode);
            break;
    }
    // Every branch can change marks, so the cached count is refreshed once after the switch.
    recount();
}

void KeywordsDialogModel::filter(const std::vector<int32_t>& vocabularyHighlights,
                                 const std::vector<int32_t>& keywordHighlights) {
    BusyCursor busy(bench_.host());
    // Only one highlight list is used: vocabulary highlights when adding, keyword highlights when
    // removing. The mode also tells markIndexes which way to change the marks.
    markIndexes(vocabulary_, mode == MarkMode::kAdd ? vocabularyHighlights : keywordHighlights,
                mode);
    recount();
}

void KeywordsDialogModel::doubleClickVocabulary(int32_t i) {
    setWorkingMark(vocabulary_, i, true);
    recount();
}

void KeywordsDialogModel::doubleClickKeyword(int32_t i) {
    setWorkingMark(vocabulary_, i, false);
    recount();
}

void KeywordsDialogModel::clear() {
    clearWorkingMarks(vocabulary_);
    recount();
}

bool KeywordsDialogModel::exportTo(const std::string& path) const {
    BusyCursor busy(bench_.host());
    return exportKeywords(vocabulary_, path);
}

WordFileResult KeywordsDialogModel::importFrom(const std::string& path, ImportMode importMode) {
    const WordFileResult result =
        importKeywords(vocabulary_, path, importMode, bench_.scanner(),
                       bench_.project().rules.mergecapitals, bench_.automaton(), bench_.host(),
                       bench_.transcodes() ? bench_.project().rules.fontencoding : 0);
    recount();
    return result;
}

std::string KeywordsDialogModel::ok() {
    // A second ok does not commit again but still returns the current summary.
    if (open_) {
        commitKeywordEditing(vocabulary_);
        open_ = false;
    }
    return keywordSelectionSummary(vocabulary_);
}

void KeywordsDialogModel::cancel() {
    if (!open_) return;
    cancelKeywordEditing(vocabulary_);
    open_ = false;
    // Recounts so markedCount matches the vocabulary once the working marks are dropped.
    recount();
}

WordFileResult applyStopList(Workbench& bench, const std::string& path, std::string& summary) {
    return applyStopList(bench.project(), path, bench.scanner(), bench.automaton(), bench.host(),
                         summary,
                         bench.transcodes() ? bench.project().rules.fontencoding : 0);
}

}  // namespace vrb
