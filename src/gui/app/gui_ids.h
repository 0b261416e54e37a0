// Command ids of the main window. The toolkit's standard ids are used where
// one fits (wxID_OPEN 5000, wxID_NEW 5002, wxID_SAVE 5003, wxID_EXIT 5006,
// wxID_PRINT 5010, wxID_PRINT_SETUP 5011, wxID_PREVIEW 5013, wxID_ABOUT 5014,
// wxID_OK 5100, wxID_CANCEL 5101); the program's own ids are 6000 to 6149.
#pragma once

namespace vrb::gui {

enum CommandId : int {
    kIdHelpContents = 6000,
    kIdHelpSearch = 6004,
    kIdToolbar = 6032,     // the toolbar window itself
    kIdWhatIsHelp = 6034,  // toolbar tool, never enabled, no handler
    kIdKeyPad = 6035,
    kIdKeyWordsButton = 6046,
    kIdFilterButton = 6047,
    kIdFilteredCheck = 6048,
    kIdViewProject = 6049,
    kIdViewToolbar = 6050,
    kIdViewKeyWords = 6051,
    kIdLegals = 6055,
    kIdWebSite = 6056,
    kIdApplyStopList = 6057,
    kIdImportKeysTable = 6058,
    kIdExportKeysTable = 6059,
    kIdClearKeysTable = 6060,
    kIdOptions = 6062,
    kIdRunScript = 6063,
    kIdViewFilterRow = 6066,  // View check item that shows the reference filter row
    kIdOptionsApply = 6134,
    kIdOptionsDefault = 6135,
};

}  // namespace vrb::gui
