// Window and command ids of the Statistics page.
#pragma once

namespace vrb::gui {

enum StatisticsId : int {
    kIdLetterGrid = 1,  // the letter grid of "Letter Frequencies"
    kIdOtherGrid = 2,   // the other (non-letter) grid
    kIdStatisticsButton = 6089,
    kIdStatisticsAll = 6116,
    kIdStatisticsKeyWords = 6117,
};

}  // namespace vrb::gui
