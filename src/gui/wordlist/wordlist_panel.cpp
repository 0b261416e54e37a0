/*
 * Builds the Word List page and keeps it in step with the pages model's wordListPage. Each
 * control's handler writes its value into the model at once, and ShowModel writes the model back
 * into the controls. The Word List button runs the model; on Done or CannotWrite, the text area is
 * reloaded whole from the scratch file wordListText and the heading is renewed. The text is
 * converted with the host's display encoding and drawn in the display font set by RefreshDisplays.
 */
#include "wordlist/wordlist_panel.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/utils.h>

#include <fstream>
#include <iterator>

#include "alphabet/encodings.h"
#include "app/gui_host.h"
#include "pages/pages.h"
#include "wordlist/word_list.h"
#include "wordlist/wordlist_ids.h"

namespace vrb::gui {

namespace {

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

WordlistPanel::WordlistPanel(wxWindow* parent, vrb::Pages& pages, GuiHost& host)
    : wxPanel(parent, wxID_ANY), pages_(pages), host_(host) {
    // wxRB_GROUP starts a group, so All and KeyWords exclude each other.
    all_ = new wxRadioButton(this, wxID_ANY, "All", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    keyWords_ = new wxRadioButton(this, wxID_ANY, "KeyWords");
    auto* button = new wxButton(this, kIdWordListButton, "Word List");

    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Layout");
    wxArrayString layouts;
    for (const char* name : vrb::kWordListLayoutNames) layouts.Add(name);
    // The combo lists kWordListLayoutNames in order, so the selected index is the layout number
    // kept in the model; it shows the first name until ShowModel runs.
    layout_ = new wxComboBox(box->GetStaticBox(), wxID_ANY, layouts[0], wxDefaultPosition,
                             wxDefaultSize, layouts, wxCB_READONLY);
    frequencies_ = new wxCheckBox(box->GetStaticBox(), wxID_ANY, "Frequencies");
    box->Add(layout_, 0, wxEXPAND | wxALL, 5);
    box->Add(frequencies_, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);

    heading_ = new wxStaticText(this, wxID_ANY, wxEmptyString);
    text_ = new wxTextCtrl(
        this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
        wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH | wxTE_DONTWRAP | wxHSCROLL | wxVSCROLL);

    auto* sources = new wxBoxSizer(wxVERTICAL);
    sources->Add(all_, 0, wxBOTTOM, 5);
    sources->Add(keyWords_, 0, wxBOTTOM, 5);
    sources->Add(button, 0);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(box, 0, wxRIGHT, 10);
    top->Add(sources, 0, wxALIGN_CENTER_VERTICAL);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(top, 0, wxALL, 5);
    sizer->Add(heading_, 0, wxLEFT | wxRIGHT, 5);
    sizer->Add(text_, 1, wxEXPAND | wxALL, 5);
    SetSizer(sizer);

    all_->Bind(wxEVT_RADIOBUTTON, &WordlistPanel::OnSource, this);
    keyWords_->Bind(wxEVT_RADIOBUTTON, &WordlistPanel::OnSource, this);
    layout_->Bind(wxEVT_COMBOBOX, &WordlistPanel::OnLayout, this);
    frequencies_->Bind(wxEVT_CHECKBOX, &WordlistPanel::OnFrequencies, this);
    Bind(wxEVT_BUTTON, &WordlistPanel::OnWordList, this, kIdWordListButton);

    // Only the settings and the heading come from the model here; the text area stays empty until
    // Reset, RefreshDisplays or a run.
    ShowModel();
}

// The model is reset first so that ShowList and ShowModel read the cleared state.
void WordlistPanel::Reset() {
    pages_.resetWordListPage();
    ShowList();
    ShowModel();
}

// display_ is kept for every later ShowList; after the model's display is cleared, ShowList
// redraws from the model in the new font.
void WordlistPanel::RefreshDisplays(const wxFont& display, const wxFont& small) {
    (void)small;  // the list is written in the display font only
    display_ = display;
    pages_.clearWordListDisplay();
    ShowList();
}

void WordlistPanel::ShowModel() {
    const vrb::WordListPage& page = pages_.wordListPage;
    (page.keyWords ? keyWords_ : all_)->SetValue(true);
    // A layout number out of range leaves the combo on its current choice.
    if (page.layout >= 0 && page.layout < vrb::kWordListLayoutCount) {
        layout_->SetSelection(page.layout);
    }
    frequencies_->SetValue(page.frequencies);
    heading_->SetLabelText(ToWx(pages_.wordListHeading(), host_.DisplayEncoding()));
}

void WordlistPanel::ShowSourceButtons(bool show) {
    all_->Show(show);
    keyWords_->Show(show);
    Layout();
}

void WordlistPanel::BuildWordList() {
    wxBusyCursor busy;
    // Runs with the settings already in the model, because every control's handler wrote to it as
    // it changed.
    const vrb::WordListRunResult r = pages_.runWordList();
    // After "Bad Filter" (or with another run going) the page keeps its list.
    if (r.status != vrb::PageRunStatus::Done && r.status != vrb::PageRunStatus::CannotWrite) {
        return;
    }
    ShowList();
    heading_->SetLabelText(ToWx(pages_.wordListHeading(), host_.DisplayEncoding()));
}

void WordlistPanel::ShowList() {
    // The font is set before the value so the whole text takes it; without a display font, the
    // control keeps its own.
    if (display_.IsOk()) text_->SetFont(display_);
    // The whole list at once: appending item by item is far slower.
    const std::string bytes =
        pages_.hasWordList() ? ReadBytes(pages_.scratch().wordListText) : std::string();
    text_->ChangeValue(ToWx(bytes, host_.DisplayEncoding()));
    // The caret and the scroll go back to the start so a long list opens at its top.
    text_->SetInsertionPoint(0);
    text_->ShowPosition(0);
}

void WordlistPanel::OnSource(wxCommandEvent&) {
    pages_.wordListPage.keyWords = keyWords_->GetValue();
}

// The combo index is stored as the layout number; ShowModel maps it back by the same index.
void WordlistPanel::OnLayout(wxCommandEvent&) {
    pages_.wordListPage.layout = layout_->GetSelection();
}

void WordlistPanel::OnFrequencies(wxCommandEvent&) {
    pages_.wordListPage.frequencies = frequencies_->GetValue();
}

void WordlistPanel::OnWordList(wxCommandEvent&) {
    BuildWordList();
}

}  // namespace vrb::gui
