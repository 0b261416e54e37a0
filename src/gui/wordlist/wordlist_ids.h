// Command ids of the Word List page.
#pragma once

namespace vrb::gui {

enum WordlistId : int {
    kIdWordListButton = 6118,  // "Word List"
};

}  // namespace vrb::gui
