// Control ids of the selection dialogs: "KeyWords Required", "Filter" and
// "Keys Table". OK and Cancel of the last two are the toolkit's wxID_OK
// (5100) and wxID_CANCEL (5101).
#pragma once

namespace vrb::gui {

enum SelectionDialogId : int {
    // "KeyWords Required": the "Do" buttons by field.
    kIdLengthGreaterDo = 6090,
    kIdLengthLessDo = 6091,
    kIdLengthEqualDo = 6092,
    kIdFrequencyGreaterDo = 6093,
    kIdFrequencyLessDo = 6094,
    kIdFrequencyEqualDo = 6095,
    kIdPrefixDo = 6096,
    kIdSuffixDo = 6097,
    kIdAnywhereDo = 6098,
    kIdVocabularyAll = 6104,
    kIdVocabularyNone = 6105,
    kIdKeywordsAll = 6106,
    kIdKeywordsNone = 6107,
    kIdAddMode = 6108,
    kIdRemoveMode = 6109,
    kIdKeyList = 6110,
    kIdKeyList2 = 6111,
    kIdKeywordsFilter = 6112,
    kIdKeywordsClear = 6136,
    kIdKeywordsExport = 6137,
    kIdImportReplace = 6139,
    kIdImportAdd = 6140,
    kIdImportRemove = 6141,
    kIdKeywordsOk = 6079,
    kIdKeywordsCancel = 6082,

    // "Filter": the grids and their "New" buttons.
    kIdSelectNew = 6064,
    kIdStopNew = 6065,
    kIdSelectGrid = 6067,
    kIdStopGrid = 6068,

    // The Concordance page's "Edit Keys table" button, which opens "Keys Table".
    kIdEditKeysTable = 6133,
};

}  // namespace vrb::gui
