/*
 * Shows the session's command options in a floating tool window, with a tab for concordance
 * settings and one for word-list settings, and writes them back through the main frame. The
 * constructor builds the controls and then loads them from the frame's current options. Any
 * checkbox, text or spin change enables Apply. Apply and OK copy the control values into the
 * frame's options and, while "Save settings" is ticked, into the options store file. Default only
 * refills the controls, and Cancel closes without copying anything more.
 */
#include "app/options_window.h"

#include <wx/log.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

#include "app/gui_host.h"
#include "app/gui_ids.h"
#include "app/my_frame.h"

namespace vrb::gui {

// clang-format off
wxBEGIN_EVENT_TABLE(Options, wxFrame)
    EVT_BUTTON(kIdOptionsApply, Options::OnApply)
    EVT_BUTTON(wxID_OK, Options::OnOk)
    EVT_BUTTON(kIdOptionsDefault, Options::OnDefault)
    EVT_BUTTON(wxID_CANCEL, Options::OnCancel)
    EVT_CHECKBOX(wxID_ANY, Options::OnChanged)
    EVT_TEXT(wxID_ANY, Options::OnChanged)
    EVT_SPINCTRL(wxID_ANY, Options::OnSpin)
wxEND_EVENT_TABLE()
    // clang-format on

    namespace {
    // Each checkbox becomes its own row with a 3-pixel left and top margin; the pointer is
    // returned so the constructor can keep it in a member for later reads.
    wxCheckBox* AddCheck(wxWindow * page, wxSizer * sizer, const char* label) {
        auto* box = new wxCheckBox(page, wxID_ANY, label);
        sizer->Add(box, 0, wxLEFT | wxTOP, 3);
        return box;
    }

    // A control with its label to the right, as one row of the page.
    void AddLabelled(wxWindow * page, wxSizer * sizer, wxWindow * control, const char* label) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(control, 0, wxALIGN_CENTER_VERTICAL);
        row->Add(new wxStaticText(page, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
        sizer->Add(row, 0, wxLEFT | wxTOP, 3);
    }

}  // namespace

// The controls must all exist before SetControls runs at the end, because it dereferences every
// control member.
Options::Options(MyFrame* main)
    : wxFrame(main, wxID_ANY, "Options for Commands", wxDefaultPosition, wxSize(450, 330),
              wxCAPTION | wxFRAME_FLOAT_ON_PARENT | wxFRAME_NO_TASKBAR),
      main_(main) {
    auto* panel = new wxPanel(this, wxID_ANY);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    apply_ = new wxButton(panel, kIdOptionsApply, "Apply");
    // Apply starts disabled, and loading values does not enable it, so it lights up only after the
    // user changes something.
    apply_->Disable();
    buttons->Add(apply_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    buttons->Add(new wxButton(panel, wxID_CANCEL, "Cancel"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT,
                 5);
    buttons->Add(new wxButton(panel, wxID_OK, "OK"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    buttons->Add(new wxButton(panel, kIdOptionsDefault, "Default"), 0,
                 wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    saveSettings_ = new wxCheckBox(panel, wxID_ANY, "Save settings");
    // Ticked by default, so Apply and OK also write the store file unless the user unticks it.
    saveSettings_->SetValue(true);
    buttons->Add(saveSettings_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 10);

    auto* notebook = new wxNotebook(panel, wxID_ANY);

    auto* concordance = new wxPanel(notebook, wxID_ANY);
    auto* c = new wxBoxSizer(wxVERTICAL);
    kdot_ = AddCheck(concordance, c, "Replace Keyword by K. in Context");
    bold_ = AddCheck(concordance, c, "Bold Keys in Context and in Headings");
    let_ = AddCheck(concordance, c, "Let code2 letters match their code1 partner");
    repeated_ =
        AddCheck(concordance, c, "Repeated Keys give repeated citations in a LINE concordance");
    whole_ = AddCheck(concordance, c, "Use whole words at the edges of a KWIC concordance");
    // The range is 0 to 100; the 60 given here is only a starting value that SetControls replaces
    // with the session's value.
    context_ = new wxSpinCtrl(concordance, wxID_ANY, wxEmptyString, wxDefaultPosition,
                              wxDefaultSize, wxSP_ARROW_KEYS, 0, 100, 60);
    // Room for three digits beside the toolkit's own buttons.
    context_->SetMinSize(context_->GetSizeFromTextSize(context_->GetTextExtent("100")));
    AddLabelled(concordance, c, context_, "Bytes of context in a KWIC concordance");
    refSep_ =
        new wxTextCtrl(concordance, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(55, -1));
    AddLabelled(concordance, c, refSep_,
                "Use this as the reference separator in an Index concordance");
    occFreq_ = AddCheck(concordance, c, "Occurrence Frequencies");
    citRefs_ = AddCheck(concordance, c, "with Citations and References");
    leadingZero_ = AddCheck(concordance, c, "Add leading zero to line numbers");
    transcode_ =
        AddCheck(concordance, c, "Transcode UTF-8 and UTF-16 texts into the project's code page");
    c->AddSpacer(5);
    concordance->SetSizer(c);

    auto* wordlist = new wxPanel(notebook, wxID_ANY);
    auto* w = new wxBoxSizer(wxVERTICAL);
    sepWordlist_ =
        new wxTextCtrl(wordlist, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(55, -1));
    AddLabelled(wordlist, w, sepWordlist_,
                "Separates items in the packed layout method of the word list command");
    wordlistWidth_ =
        new wxTextCtrl(wordlist, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(55, -1));
    AddLabelled(wordlist, w, wordlistWidth_, "Width of wordlist in bytes");
    wordlist->SetSizer(w);

    // Passing true selects the Concordance tab when the window opens.
    notebook->AddPage(concordance, "Concordance", true);
    notebook->AddPage(wordlist, "WordList");
    // The Statistics tab is an empty panel with no controls.
    notebook->AddPage(new wxPanel(notebook, wxID_ANY), "Statistics");

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(buttons, 0, wxTOP | wxBOTTOM, 5);
    sizer->Add(notebook, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    panel->SetSizer(sizer);

    // 450 x 330 fits the controls of Windows; where the platform's controls
    // are larger (GTK), the window grows to show them all.
    const wxSize best = panel->GetBestSize();
    const wxSize client = GetClientSize();
    // The client area only ever grows: if the panel needs 480 pixels and the client is 440 wide,
    // the width becomes 480, while a smaller need keeps the current size.
    SetClientSize(wxSize(std::max(client.x, best.x), std::max(client.y, best.y)));

    // Text fields are loaded with ChangeValue and the other controls with SetValue, and none of
    // these send change events, so loading leaves Apply disabled.
    SetControls(main_->CurrentOptions());
    Centre();
}

// Collects a fresh vrb::Options from the controls; the three text fields are converted with FromWx
// and kept as text, so no number check happens here.
vrb::Options Options::ControlValues() const {
    vrb::Options o;
    o.kdot = kdot_->GetValue();
    o.bold = bold_->GetValue();
    o.let = let_->GetValue();
    o.repeated = repeated_->GetValue();
    o.whole = whole_->GetValue();
    o.context = context_->GetValue();
    o.refSep = FromWx(refSep_->GetValue());
    o.occFreq = occFreq_->GetValue();
    o.citRefs = citRefs_->GetValue();
    o.leadingZero = leadingZero_->GetValue();
    o.sepWordlist = FromWx(sepWordlist_->GetValue());
    o.wordlistWidth = FromWx(wordlistWidth_->GetValue());
    o.transcode = transcode_->GetValue();
    return o;
}

// This is the inverse of ControlValues, and the two must list the same fields or a value would be
// lost on a round trip.
void Options::SetControls(const vrb::Options& o) {
    kdot_->SetValue(o.kdot);
    bold_->SetValue(o.bold);
    let_->SetValue(o.let);
    repeated_->SetValue(o.repeated);
    whole_->SetValue(o.whole);
    context_->SetValue(o.context);
    refSep_->ChangeValue(ToWx(o.refSep));
    occFreq_->SetValue(o.occFreq);
    citRefs_->SetValue(o.citRefs);
    leadingZero_->SetValue(o.leadingZero);
    sepWordlist_->ChangeValue(ToWx(o.sepWordlist));
    wordlistWidth_->ChangeValue(ToWx(o.wordlistWidth));
    transcode_->SetValue(o.transcode);
}

// The handler is bound with wxID_ANY, so ticking or unticking "Save settings" also enables Apply
// even though that checkbox is not an option value.
void Options::OnChanged(wxCommandEvent&) {
    apply_->Enable();
}

void Options::OnSpin(wxSpinEvent&) {
    apply_->Enable();
}

// The session options are replaced before the file is written, so a failed write is only logged
// and the session still uses the new values; Apply is disabled either way.
void Options::Apply() {
    const vrb::Options values = ControlValues();
    main_->SetCurrentOptions(values);
    if (saveSettings_->GetValue()) {
        vrb::IniOptionStore store(main_->OptionsFile());
        if (!vrb::saveOptions(store, values)) {
            wxLogError("Cannot write the options to %s", main_->OptionsFile().string());
        }
    }
    apply_->Disable();
}

void Options::OnApply(wxCommandEvent&) {
    Apply();
}

void Options::OnOk(wxCommandEvent&) {
    Apply();
    Close(true);
}

// Defaults go only into the controls; the session and the file keep their values until Apply or
// OK.
void Options::OnDefault(wxCommandEvent&) {
    SetControls(vrb::Options{});
    apply_->Enable();
}

// Values already applied stay in effect, because Cancel only closes the window.
void Options::OnCancel(wxCommandEvent&) {
    Close(true);
}

}  // namespace vrb::gui
