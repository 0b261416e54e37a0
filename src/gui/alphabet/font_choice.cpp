/*
 * Builds the Font Choice dialog: a face list filtered by the fixed-width box, a code page list
 * made from the core's rows, and two text boxes holding the current choice. The text boxes, not
 * the list selections, are what FaceName, CodePageName, Encoding, Charset and TryAccept read. Each
 * way of choosing, a click, SelectFace or SelectCodePage, writes the box and then calls
 * ColourRows, which greys every code page row the chosen face cannot show. rowEncodings_ and
 * greyed_ are indexed by list row, which holds because rows are inserted once in codePageRows
 * order.
 */
#include "alphabet/font_choice.h"

#include <wx/button.h>
#include <wx/fontenum.h>
#include <wx/fontmap.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

#include "alphabet/code_pages.h"
#include "alphabet/encodings.h"
#include "alphabet/face_coverage.h"
#include "app/prompts.h"

namespace vrb::gui {

namespace {

// What the list shows of a row: the mapper's description, with the short
// name appended when the mapper does not know the encoding.
wxString RowDescription(const vrb::CodePageRow& row, wxFontEncoding encoding) {
    wxString text = wxFontMapper::GetEncodingDescription(encoding);
    if (text.StartsWith("Unknown")) text += row.shortName;
    return text;
}

}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(FontChoice, wxDialog)
    EVT_CHECKBOX(kIdFixedWidth, FontChoice::OnFixedWidth)
    EVT_LIST_ITEM_SELECTED(kIdFaceList, FontChoice::OnFaceSelected)
    EVT_LIST_ITEM_SELECTED(kIdCodePageList, FontChoice::OnCodePageSelected)
    EVT_BUTTON(wxID_OK, FontChoice::OnOk)
    EVT_BUTTON(wxID_CANCEL, FontChoice::OnCancel)
wxEND_EVENT_TABLE()
    // clang-format on

    FontChoice::FontChoice(wxWindow* owner, Prompts& prompts, bool fixedWidth, const wxString& face,
                           wxFontEncoding encoding)
    : wxDialog(owner, wxID_ANY, "Font Choice", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      prompts_(prompts) {
    // Set before FillFaces, which reads it through FixedWidth().
    fixedWidth_ = new wxCheckBox(this, kIdFixedWidth, "Fixed Width");
    fixedWidth_->SetValue(fixedWidth);

    faces_ = new wxListCtrl(this, kIdFaceList, wxDefaultPosition, wxSize(220, 300),
                            wxLC_REPORT | wxLC_SINGLE_SEL);
    faces_->AppendColumn("facename", wxLIST_FORMAT_LEFT, 200);
    // Starts with the caller's face even when the list lacks it; FillFaces only highlights it when
    // found.
    faceSelected_ = new wxTextCtrl(this, wxID_ANY, face);

    codePages_ = new wxListCtrl(this, kIdCodePageList, wxDefaultPosition, wxSize(420, 300),
                                wxLC_REPORT | wxLC_SINGLE_SEL);
    codePages_->AppendColumn("codepage", wxLIST_FORMAT_LEFT, 110);
    codePages_->AppendColumn("codepage description", wxLIST_FORMAT_LEFT, 290);
    // List row i is the i-th code page row, the order Encoding() relies on to index rowEncodings_.
    for (const vrb::CodePageRow& row : vrb::codePageRows()) {
        const wxFontEncoding e = WxEncodingOf(row);
        // Column 0 holds the mapper's encoding name, and rows are found again by this text. Rows
        // mapping to the same encoding share a name, and FindItem always finds the first.
        const long at =
            codePages_->InsertItem(codePages_->GetItemCount(), wxFontMapper::GetEncodingName(e));
        codePages_->SetItem(at, 1, RowDescription(row, e));
        rowEncodings_.push_back(e);
    }
    // Sized to the rows before ColourRows writes by index.
    greyed_.assign(rowEncodings_.size(), false);
    // Both columns as wide as their longest entry, and the list as wide as
    // both with room for its scroll bar, so no name or description is cut.
    int listWidth = 0;
    // For each column, measures the content width, then the header width, and keeps the larger.
    // For example, content 95 and header 110 give 110.
    for (int column = 0; column < 2; ++column) {
        codePages_->SetColumnWidth(column, wxLIST_AUTOSIZE);
        const int content = codePages_->GetColumnWidth(column);
        codePages_->SetColumnWidth(column, wxLIST_AUTOSIZE_USEHEADER);
        codePages_->SetColumnWidth(column,
                                   std::max(content, codePages_->GetColumnWidth(column)));
        listWidth += codePages_->GetColumnWidth(column);
    }
    // Adds 30 pixels for the scroll bar and never goes below the initial 420.
    codePages_->SetMinSize(wxSize(std::max(420, listWidth + 30), 300));
    // If the caller's encoding has no row, the box keeps its name, no row is selected, and
    // Encoding() gives wxFONTENCODING_SYSTEM.
    codePageSelected_ = new wxTextCtrl(this, wxID_ANY, wxFontMapper::GetEncodingName(encoding));

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(fixedWidth_, 0, wxBOTTOM, 5);
    left->Add(faces_, 1, wxEXPAND);
    left->Add(new wxStaticText(this, wxID_ANY, "Facename Selected "), 0, wxTOP, 5);
    left->Add(faceSelected_, 0, wxEXPAND);
    auto* right = new wxBoxSizer(wxVERTICAL);
    // The top border equals the checkbox height plus 5, so the code page list lines up with the
    // face list under the checkbox.
    right->Add(codePages_, 1, wxEXPAND | wxTOP, fixedWidth_->GetBestSize().y + 5);
    right->Add(new wxStaticText(this, wxID_ANY, "Codepage Selected"), 0, wxTOP, 5);
    right->Add(codePageSelected_, 0, wxEXPAND);
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    lists->Add(left, 0, wxEXPAND | wxALL, 5);
    lists->Add(right, 1, wxEXPAND | wxALL, 5);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 5);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(lists, 1, wxEXPAND);
    sizer->Add(buttons, 0, wxEXPAND);
    SetSizerAndFit(sizer);

    // SelectCodePage colours only when it finds the row, so ColourRows follows to cover an unknown
    // name.
    FillFaces();
    SelectCodePage(codePageSelected_->GetValue());
    ColourRows();
    Centre();
}

void FontChoice::FillFaces() {
    // wxFONTENCODING_SYSTEM lists faces regardless of code page; fitness for a code page is shown
    // by greying instead.
    wxArrayString names = wxFontEnumerator::GetFacenames(wxFONTENCODING_SYSTEM, FixedWidth());
    names.Sort();
    faces_->DeleteAllItems();
    for (const wxString& name : names) faces_->InsertItem(faces_->GetItemCount(), name);
    // An exact-label search from the start; a face filtered out by fixed width stays in the box
    // but is left unselected.
    const long at = faces_->FindItem(-1, faceSelected_->GetValue());
    if (at != wxNOT_FOUND) {
        faces_->SetItemState(at, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        faces_->EnsureVisible(at);
    }
}

// SetValue raises no checkbox event, so the list is refilled directly; the face box is unchanged,
// so no recolouring is needed.
void FontChoice::SetFixedWidth(bool fixedOnly) {
    fixedWidth_->SetValue(fixedOnly);
    FillFaces();
}

bool FontChoice::SelectFace(const wxString& face) {
    const long at = faces_->FindItem(-1, face);
    if (at == wxNOT_FOUND) return false;
    faces_->SetItemState(at, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    faces_->EnsureVisible(at);
    faceSelected_->ChangeValue(face);  // the selection event may come later or not at all
    ColourRows();
    return true;
}

bool FontChoice::SelectCodePage(const wxString& name) {
    const long at = codePages_->FindItem(-1, name);
    if (at == wxNOT_FOUND) return false;
    codePages_->SetItemState(at, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    codePages_->EnsureVisible(at);
    // ChangeValue rather than SetValue, so no text event is sent.
    codePageSelected_->ChangeValue(name);
    ColourRows();
    return true;
}

// Calls FaceCanShow once per row; each call may query fontconfig, and the first call per encoding
// builds its byte table.
void FontChoice::ColourRows() {
    const wxString face = FaceName();
    for (size_t i = 0; i < rowEncodings_.size(); ++i) {
        greyed_[i] = !FaceCanShow(face, rowEncodings_[i]);
        codePages_->SetItemTextColour(static_cast<long>(i), greyed_[i]
                                                                ? wxColour("LIGHT GREY")
                                                                : codePages_->GetTextColour());
    }
}

// A row outside the list reads as not greyed.
bool FontChoice::IsRowGreyed(int row) const {
    return row >= 0 && static_cast<size_t>(row) < greyed_.size() && greyed_[row];
}

wxFontEncoding FontChoice::Encoding() const {
    // Looks the row up by the box's text, so a typed or stale name with no row gives
    // wxFONTENCODING_SYSTEM.
    const long at = codePages_->FindItem(-1, CodePageName());
    if (at == wxNOT_FOUND) return wxFONTENCODING_SYSTEM;
    return rowEncodings_[static_cast<size_t>(at)];
}

int FontChoice::Charset() const {
    for (const vrb::CodePageRow& row : vrb::codePageRows()) {
        // Compares names in codePageRows order, the same order as the list, so it picks the same
        // first row as Encoding().
        if (wxFontMapper::GetEncodingName(WxEncodingOf(row)) == CodePageName()) return row.charset;
    }
    return 0;
}

bool FontChoice::TryAccept() {
    const wxFontEncoding encoding = Encoding();
    // wxFONTENCODING_SYSTEM, meaning no row matched, is refused without asking the font system.
    if (encoding != wxFONTENCODING_SYSTEM && FaceCanShow(FaceName(), encoding)) {
        FinishDialog(*this, wxID_OK);
        return true;
    }
    prompts_.ShowMessage(this, wxString::Format("This combination of font facename(%s) and "
                                                "codepage(%s) is not valid - try again",
                                                FaceName(), CodePageName()));
    return false;
}

void FontChoice::OnFixedWidth(wxCommandEvent&) {
    FillFaces();
}

void FontChoice::OnFaceSelected(wxListEvent& event) {
    // The event text is column 0 of the clicked row, the encoding name.
    faceSelected_->ChangeValue(event.GetText());
    ColourRows();
}

void FontChoice::OnCodePageSelected(wxListEvent& event) {
    codePageSelected_->ChangeValue(event.GetText());
    ColourRows();
}

// Handling wxID_OK here without skipping the event keeps the dialog from closing before
// TryAccept's check.
void FontChoice::OnOk(wxCommandEvent&) {
    TryAccept();
}

void FontChoice::OnCancel(wxCommandEvent&) {
    FinishDialog(*this, wxID_CANCEL);
}

}  // namespace vrb::gui
