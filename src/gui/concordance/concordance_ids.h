// Command and window ids of the Concordance page and its results window.
#pragma once

namespace vrb::gui {

enum ConcordanceId : int {
    kIdSelectAll = 6030,  // results window's pop-up menu
    kIdCopy = 6031,
    kIdKeyBox = 6070,
    kIdKeyHint = 6071,
    kIdIndex = 6072,
    kIdConcordance = 6073,
    kIdKwic = 6113,
    kIdLine = 6114,
    kIdStop = 6115,
    kIdUseKeysTable = 6120,
    kIdKeyWords = 6121,
    kIdPrefix = 6122,  // prefix, suffix, word, anywhere: 6122 to 6125
    kIdAnywhere = 6125,
    kIdExact = 6126,
    kIdEditKeysTable = 6133,
};

}  // namespace vrb::gui
