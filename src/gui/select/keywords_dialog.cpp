/*
 * Builds and runs the keyword selection dialog over a KeywordsDialogModel. KeyList draws every
 * vocabulary word. KeyList2 draws the same items but measures unmarked ones as zero pixels high,
 * so both lists share item numbers. Each handler copies what it needs from the controls into the
 * model, lets the model act, then calls MarksChanged so KeyList2's heights and the keyword count
 * follow the model. The Do buttons are driven by the kDoButtons table, which ties each button id
 * to a KeywordField and to the text control built for it. ShowKeyWordsDialog runs the dialog
 * modally and hands back the summary only after OK, while ApplyStopList applies a chosen file to
 * the bench without the dialog.
 */
#include "select/keywords_dialog.h"

#include <wx/settings.h>

#include <wx/dc.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "alphabet/encodings.h"
#include "app/gui_host.h"
#include "select/select_ids.h"

namespace vrb::gui {

namespace {

// Row height in pixels for every KeyList item and for marked KeyList2 items; unmarked KeyList2
// items get 0 instead.
constexpr int kItemHeight = 15;
// Shared width of the Do buttons and of the All/None buttons.
constexpr int kDoWidth = 40;
// File filter shared by the export, import and stop-list choosers.
const char* const kWordFileWildcard = "Text files (*.txt)|*.txt";

// A file path from a file dialog, in the file system's encoding.
std::string PathOf(const wxString& path) {
    // fn_str converts to the file-name encoding; when the conversion yields no data, an empty
    // string is returned instead of constructing a std::string from a null pointer.
    const wxCharBuffer buffer = path.fn_str();
    return buffer.data() != nullptr ? std::string(buffer.data()) : std::string();
}

// One row of a tool box: the button id that OnDo matches against, the model field that button
// runs, and the label shown left of the field's text control.
struct DoButton {
    int id;
    vrb::KeywordField field;
    const char* label;
};

// Order matters: the constructor's box() calls take rows 0 to 2 for Frequency, 3 to 5 for Pattern
// and 6 to 8 for Length, so moving an entry moves it to another box.
const DoButton kDoButtons[] = {
    {kIdFrequencyGreaterDo, vrb::KeywordField::kFrequencyGreater, ">"},
    {kIdFrequencyLessDo, vrb::KeywordField::kFrequencyLess, "<"},
    {kIdFrequencyEqualDo, vrb::KeywordField::kFrequencyEqual, "="},
    {kIdPrefixDo, vrb::KeywordField::kPrefix, "Prefix"},
    {kIdSuffixDo, vrb::KeywordField::kSuffix, "Suffix"},
    {kIdAnywhereDo, vrb::KeywordField::kAnywhere, "Anywhere"},
    {kIdLengthGreaterDo, vrb::KeywordField::kLengthGreater, ">"},
    {kIdLengthLessDo, vrb::KeywordField::kLengthLess, "<"},
    {kIdLengthEqualDo, vrb::KeywordField::kLengthEqual, "="},
};

}  // namespace

// ---- the lists ----

KeyList::KeyList(wxWindow* parent, wxWindowID id, const vrb::KeywordsDialogModel& model,
                 wxFontEncoding encoding)
    : wxVListBox(parent, id, wxDefaultPosition, wxSize(150, 250),
                 wxLB_MULTIPLE | wxSUNKEN_BORDER | wxLB_ALWAYS_SB),
      model_(model),
      encoding_(encoding) {
    // The system's selection colours: white on light grey was barely
    // readable.
    SetSelectionBackground(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
}

// Walks the multiple-selection list with a cookie; an empty vector means nothing is highlighted.
std::vector<int32_t> KeyList::Highlighted() const {
    std::vector<int32_t> items;
    unsigned long cookie = 0;
    for (int n = GetFirstSelected(cookie); n != wxNOT_FOUND; n = GetNextSelected(cookie))
        items.push_back(n);
    return items;
}

void KeyList::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const {
    // Item numbers past the model's size draw nothing.
    if (n >= static_cast<size_t>(model_.size())) return;
    dc.SetFont(GetFont());
    // The text colour follows the selection state so it contrasts with the highlight background
    // set in the constructor.
    dc.SetTextForeground(wxSystemSettings::GetColour(IsSelected(n) ? wxSYS_COLOUR_HIGHLIGHTTEXT
                                                                   : wxSYS_COLOUR_LISTBOXTEXT));
    // The word is drawn 2 pixels in from the item's left edge, converted from the model's bytes
    // with the encoding captured at construction.
    dc.DrawText(ToWx(model_.word(static_cast<int32_t>(n)), encoding_), rect.x + 2, rect.y);
}

wxCoord KeyList::OnMeasureItem(size_t) const {
    return kItemHeight;
}

wxCoord KeyList2::OnMeasureItem(size_t n) const {
    // Example: with words 0, 1 and 2 where only word 1 is marked, the heights are 0, 15 and 0, so
    // only word 1 shows, and it is still item 1.
    return model_.marked(static_cast<int32_t>(n)) ? kItemHeight : 0;
}

void KeyList2::MarksChanged() {
    // Setting the same count measures the items again and keeps highlights.
    SetItemCount(static_cast<size_t>(model_.size()));
    // Repaints so the new heights are drawn.
    Refresh();
}

// ---- the dialog ----

wxBEGIN_EVENT_TABLE(KeyWords1, wxDialog) EVT_BUTTON(kIdFrequencyGreaterDo, KeyWords1::OnDo)
    EVT_BUTTON(kIdFrequencyLessDo, KeyWords1::OnDo) EVT_BUTTON(kIdFrequencyEqualDo, KeyWords1::OnDo)
        EVT_BUTTON(kIdPrefixDo, KeyWords1::OnDo) EVT_BUTTON(kIdSuffixDo, KeyWords1::OnDo)
            EVT_BUTTON(kIdAnywhereDo, KeyWords1::OnDo) EVT_BUTTON(
                kIdLengthGreaterDo, KeyWords1::OnDo) EVT_BUTTON(kIdLengthLessDo, KeyWords1::OnDo)
                EVT_BUTTON(kIdLengthEqualDo, KeyWords1::OnDo) EVT_RADIOBUTTON(
                    kIdAddMode, KeyWords1::OnMode) EVT_RADIOBUTTON(kIdRemoveMode, KeyWords1::OnMode)
                    EVT_BUTTON(kIdKeywordsFilter, KeyWords1::OnFilter) EVT_BUTTON(
                        kIdVocabularyAll, KeyWords1::OnSelectAll) EVT_BUTTON(kIdVocabularyNone,
                                                                             KeyWords1::OnSelectAll)
                        EVT_BUTTON(kIdKeywordsAll,
                                   KeyWords1::OnSelectAll) EVT_BUTTON(kIdKeywordsNone,
                                                                      KeyWords1::OnSelectAll)
                            EVT_LISTBOX_DCLICK(kIdKeyList, KeyWords1::OnDoubleClick)
                                EVT_LISTBOX_DCLICK(kIdKeyList2, KeyWords1::OnDoubleClick)
                                    EVT_BUTTON(kIdKeywordsClear, KeyWords1::OnClear)
                                        EVT_BUTTON(kIdKeywordsExport, KeyWords1::OnExport)
                                            EVT_BUTTON(kIdImportReplace, KeyWords1::OnImport)
                                                EVT_BUTTON(kIdImportAdd, KeyWords1::OnImport)
                                                    EVT_BUTTON(kIdImportRemove, KeyWords1::OnImport)
                                                        EVT_BUTTON(kIdKeywordsOk, KeyWords1::OnOk)
                                                            EVT_BUTTON(kIdKeywordsCancel,
                                                                       KeyWords1::OnCancel)
                                                                wxEND_EVENT_TABLE()

                                                                    KeyWords1::KeyWords1(
                                                                        wxWindow* parent,
                                                                        vrb::Workbench& bench,
                                                                        GuiHost& host,
                                                                        const wxFont& displayFont)
    : wxDialog(parent, wxID_ANY, "KeyWords Required", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      host_(host),
      model_(bench) {
    // The busy cursor lasts until busy goes out of scope at the end of the constructor.
    wxBusyCursor busy;
    // Read once for both lists; the handlers ask the host again each time they convert text.
    const wxFontEncoding encoding = host.DisplayEncoding();

    // The vocabulary column and the keyword column.
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    // Stacks a label, the list (which takes the extra height) and a read-only count field; count
    // is a reference, so the caller's member pointer receives the new control.
    auto column = [&](const char* label, wxWindow* list, wxTextCtrl*& count) {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new wxStaticText(this, wxID_ANY, label), 0, wxBOTTOM, 2);
        sizer->Add(list, 1, wxEXPAND);
        count = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                               wxTE_READONLY);
        sizer->Add(count, 0, wxEXPAND | wxTOP, 2);
        lists->Add(sizer, 1, wxEXPAND | wxALL, 4);
    };
    // Both lists get a reference to model_ and draw straight from it.
    keyList_ = new KeyList(this, kIdKeyList, model_, encoding);
    keyList2_ = new KeyList2(this, kIdKeyList2, model_, encoding);
    column("Vocabulary", keyList_, vocabularyCount_);
    column("KeyWords Required", keyList2_, keywordCount_);

    // The selection tools.
    auto* tools = new wxBoxSizer(wxVERTICAL);
    tools->Add(new wxButton(this, kIdKeywordsFilter, "Filter"), 0, wxEXPAND | wxBOTTOM, 4);
    // Builds a static box holding a three-column grid (label, text field, Do button) for count
    // rows of kDoButtons starting at first; column 1, the text field, takes the extra width.
    auto box = [&](const char* label, int first, int count) {
        auto* sizer = new wxStaticBoxSizer(wxVERTICAL, this, label);
        auto* grid = new wxFlexGridSizer(3, 2, 4);
        grid->AddGrowableCol(1);
        for (int i = first; i < first + count; ++i) {
            const DoButton& b = kDoButtons[i];
            grid->Add(new wxStaticText(sizer->GetStaticBox(), wxID_ANY, b.label), 0,
                      wxALIGN_CENTER_VERTICAL);
            // Each text control is stored in fields_ at the field's enum value, where Field() and
            // OnDo look it up; it starts with the model's default text for that field.
            auto*& field = fields_[static_cast<int>(b.field)];
            field =
                new wxTextCtrl(sizer->GetStaticBox(), wxID_ANY, vrb::keywordFieldDefault(b.field),
                               wxDefaultPosition, wxSize(70, -1));
            grid->Add(field, 1, wxEXPAND);
            grid->Add(new wxButton(sizer->GetStaticBox(), b.id, "Do", wxDefaultPosition,
                                   wxSize(kDoWidth, -1)));
        }
        sizer->Add(grid, 0, wxEXPAND | wxALL, 2);
        tools->Add(sizer, 0, wxEXPAND | wxBOTTOM, 4);
    };
    // The first/count pairs must follow the order of kDoButtons.
    box("Frequency", 0, 3);
    box("Pattern", 3, 3);
    box("Length", 6, 3);

    // The box is kept in modeBox_ because OnMode relabels it; wxRB_GROUP on add_ makes the two
    // radio buttons exclusive.
    auto* mode = new wxStaticBoxSizer(wxHORIZONTAL, this, "Add by");
    modeBox_ = mode->GetStaticBox();
    add_ = new wxRadioButton(modeBox_, kIdAddMode, "Add", wxDefaultPosition, wxDefaultSize,
                             wxRB_GROUP);
    remove_ = new wxRadioButton(modeBox_, kIdRemoveMode, "Remove");
    // SetValue sends no radio event, so OnMode does not run here and the model's mode stays as the
    // model set it.
    add_->SetValue(true);
    mode->Add(add_, 0, wxALL, 2);
    mode->Add(remove_, 0, wxALL, 2);
    tools->Add(mode, 0, wxEXPAND | wxBOTTOM, 4);

    auto* selects = new wxBoxSizer(wxHORIZONTAL);
    // Pass 0 builds the vocabulary's All/None pair and pass 1 the keyword list's; OnSelectAll
    // tells them apart by id.
    for (int ids : {0, 1}) {
        auto* select = new wxStaticBoxSizer(wxHORIZONTAL, this, "Select");
        const int all = ids == 0 ? kIdVocabularyAll : kIdKeywordsAll;
        const int none = ids == 0 ? kIdVocabularyNone : kIdKeywordsNone;
        select->Add(new wxButton(select->GetStaticBox(), all, "All", wxDefaultPosition,
                                 wxSize(kDoWidth, -1)));
        select->Add(new wxButton(select->GetStaticBox(), none, "None", wxDefaultPosition,
                                 wxSize(kDoWidth, -1)));
        selects->Add(select, 0, wxRIGHT, 4);
    }
    tools->Add(selects);
    lists->Add(tools, 0, wxALL, 4);

    // The list buttons, the file buttons, OK and Cancel.
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    const int flags = wxALIGN_CENTER_VERTICAL | wxRIGHT;
    buttons->Add(new wxButton(this, kIdKeywordsClear, "Clear"), 0, flags, 4);
    buttons->Add(new wxButton(this, kIdKeywordsExport, "Export"), 0, flags, 12);
    buttons->Add(new wxStaticText(this, wxID_ANY, "--Import--"), 0, flags, 4);
    buttons->Add(new wxButton(this, kIdImportReplace, "Replace"), 0, flags, 4);
    buttons->Add(new wxButton(this, kIdImportAdd, "Add"), 0, flags, 4);
    buttons->Add(new wxButton(this, kIdImportRemove, "Remove"), 0, flags, 4);
    // The stretch spacer pushes OK and Cancel to the right edge.
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, kIdKeywordsOk, "OK"), 0, flags, 4);
    buttons->Add(new wxButton(this, kIdKeywordsCancel, "Cancel"), 0, flags, 0);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(lists, 1, wxEXPAND);
    top->Add(buttons, 0, wxEXPAND | wxALL, 6);
    // Sizes the dialog to the layout's minimum.
    SetSizerAndFit(top);

    // The lists are virtual: their items cost nothing until drawn.
    keyList_->SetItemCount(static_cast<size_t>(model_.size()));
    // KeyList2 also gets the full vocabulary size; it hides unmarked words through their height,
    // not through a shorter item count.
    keyList2_->SetItemCount(static_cast<size_t>(model_.size()));
    // ChangeValue fills the read-only counts without sending a text event.
    vocabularyCount_->ChangeValue(model_.vocabularyCountText());
    keywordCount_->ChangeValue(model_.keywordCountText());
    // An invalid font leaves both lists on their default font.
    if (displayFont.IsOk()) {
        keyList_->SetFont(displayFont);
        keyList2_->SetFont(displayFont);
    }
    keyList_->Refresh();
    keyList2_->Refresh();
}

// Only KeyList2 and the keyword count depend on marks; KeyList and the vocabulary count are left
// as they are.
void KeyWords1::MarksChanged() {
    keyList2_->MarksChanged();
    keywordCount_->ChangeValue(model_.keywordCountText());
}

// The field's text is stored in the model before run(), so the model acts on what is typed at that
// moment.
void KeyWords1::OnDo(wxCommandEvent& event) {
    for (const DoButton& b : kDoButtons) {
        if (b.id != event.GetId()) continue;
        model_.text(b.field) = FromWx(Field(b.field)->GetValue(), host_.DisplayEncoding());
        model_.run(b.field);
        MarksChanged();
    }
}

void KeyWords1::OnMode(wxCommandEvent&) {
    // Reads Remove's state rather than the event's id, so either radio event gives the same
    // result; the box then takes the label the model gives for the new mode.
    model_.mode = remove_->GetValue() ? vrb::MarkMode::kRemove : vrb::MarkMode::kAdd;
    modeBox_->SetLabel(model_.modeLabel());
}

void KeyWords1::OnFilter(wxCommandEvent&) {
    // Both lists' highlights are vocabulary indexes, since KeyList2 keeps the vocabulary's item
    // numbers.
    model_.filter(keyList_->Highlighted(), keyList2_->Highlighted());
    MarksChanged();
}

void KeyWords1::OnSelectAll(wxCommandEvent& event) {
    const int id = event.GetId();
    // Vocabulary ids pick KeyList and any other id picks the keyword list; highlighting is not a
    // mark, so MarksChanged is not called.
    KeyList* list = id == kIdVocabularyAll || id == kIdVocabularyNone ? keyList_ : keyList2_;
    if (id == kIdVocabularyAll || id == kIdKeywordsAll)
        list->SelectAll();
    else
        list->DeselectAll();
}

void KeyWords1::OnDoubleClick(wxCommandEvent& event) {
    const int item = event.GetInt();
    // A negative item means the double click hit no item.
    if (item < 0) return;
    // The event's id tells which list was clicked, and the model handles each list's double click
    // separately.
    if (event.GetId() == kIdKeyList)
        model_.doubleClickVocabulary(item);
    else
        model_.doubleClickKeyword(item);
    MarksChanged();
}

void KeyWords1::OnClear(wxCommandEvent&) {
    // The model drops every mark; MarksChanged then hides all KeyList2 items and updates the
    // count.
    model_.clear();
    MarksChanged();
}

void KeyWords1::OnExport(wxCommandEvent&) {
    const wxString path = host_.UserPrompts().ChooseFile(
        this, "Choose a file", vrb::kKeywordsFileName, vrb::kKeywordsFileName, kWordFileWildcard,
        wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_CHANGE_DIR);
    // An empty path means the chooser was cancelled.
    if (path.empty()) return;
    // Exporting changes no marks, so nothing is refreshed.
    model_.exportTo(PathOf(path));
}

void KeyWords1::OnImport(wxCommandEvent& event) {
    const wxString path = host_.UserPrompts().ChooseFile(
        this, "Choose a file", vrb::kKeywordsFileName, vrb::kKeywordsFileName, kWordFileWildcard,
        wxFD_OPEN | wxFD_CHANGE_DIR);
    if (path.empty()) return;
    const int id = event.GetId();
    // Replace and Add map to their modes; any other id, in practice Remove, falls to kRemove.
    model_.importFrom(PathOf(path), id == kIdImportReplace ? vrb::ImportMode::kReplace
                                    : id == kIdImportAdd   ? vrb::ImportMode::kAdd
                                                           : vrb::ImportMode::kRemove);
    MarksChanged();
}

void KeyWords1::OnOk(wxCommandEvent&) {
    // ok() commits the session and returns the summary, which is stored before the dialog ends so
    // Summary() can be read after ShowModal returns.
    summary_ = ToWx(model_.ok(), host_.DisplayEncoding());
    FinishDialog(*this, wxID_OK);
}

void KeyWords1::OnCancel(wxCommandEvent&) {
    // The session is dropped before the dialog ends.
    model_.cancel();
    FinishDialog(*this, wxID_CANCEL);
}

bool ShowKeyWordsDialog(wxWindow* parent, vrb::Workbench& bench, GuiHost& host,
                        const wxFont& displayFont, wxString& summary) {
    // The dialog lives on the stack, so it is destroyed when this function returns.
    KeyWords1 dialog(parent, bench, host, displayFont);
    // Only OK ends the session with the marks kept; the close box and
    // Escape leave it to the model, which drops them.
    const int code = host.UserPrompts().ShowModal(dialog);
    // Both must hold: the modal code is wxID_OK and the model no longer reports open(); otherwise
    // summary is left untouched.
    if (code != wxID_OK || dialog.Model().open()) return false;
    summary = dialog.Summary();
    return true;
}

bool ApplyStopList(wxWindow* parent, vrb::Workbench& bench, GuiHost& host, wxString& summary) {
    const wxString path = host.UserPrompts().ChooseFile(
        parent, "Choose a file", vrb::kStopListFileName, vrb::kStopListFileName, kWordFileWildcard,
        wxFD_OPEN | wxFD_CHANGE_DIR);
    if (path.empty()) return false;
    std::string text;
    // text is an out parameter; an empty result turns into false below.
    vrb::applyStopList(bench, PathOf(path), text);
    if (text.empty()) return false;  // no scanner: nothing was applied
    summary = ToWx(text, host.DisplayEncoding());
    return true;
}

}  // namespace vrb::gui
