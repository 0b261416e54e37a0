// "Options for Commands": the modeless window that edits the options
// of the main window. Apply copies the controls into the main window (and,
// with "Save settings", into the options store); Default only fills the
// controls; Cancel closes without change. Several may be open at once, each
// acting on the same values of the main window.
#pragma once

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include "options/options.h"

namespace vrb::gui {

class MyFrame;

class Options : public wxFrame {
  public:
    // Fills the controls from the main window's current values. main must
    // outlive the window (it is the window's parent).
    explicit Options(MyFrame* main);

    // The values the controls show now.
    vrb::Options ControlValues() const;
    // Shows these values in the controls (no change event, Apply unchanged).
    void SetControls(const vrb::Options& options);

    wxButton* ApplyButton() const { return apply_; }
    wxCheckBox* SaveSettings() const { return saveSettings_; }
    wxCheckBox* Transcode() const { return transcode_; }

  private:
    void OnChanged(wxCommandEvent& event);
    void OnSpin(wxSpinEvent& event);
    void OnApply(wxCommandEvent& event);
    void OnOk(wxCommandEvent& event);
    void OnDefault(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    // Copies the controls into the main window, writes them to the store
    // when "Save settings" is checked, disables Apply.
    void Apply();

    MyFrame* main_;
    wxButton* apply_ = nullptr;
    wxCheckBox* saveSettings_ = nullptr;
    wxCheckBox* kdot_ = nullptr;
    wxCheckBox* bold_ = nullptr;
    wxCheckBox* let_ = nullptr;
    wxCheckBox* repeated_ = nullptr;
    wxCheckBox* whole_ = nullptr;
    wxSpinCtrl* context_ = nullptr;
    wxTextCtrl* refSep_ = nullptr;
    wxCheckBox* occFreq_ = nullptr;
    wxCheckBox* citRefs_ = nullptr;
    wxCheckBox* leadingZero_ = nullptr;
    wxTextCtrl* sepWordlist_ = nullptr;
    wxTextCtrl* wordlistWidth_ = nullptr;
    wxCheckBox* transcode_ = nullptr;

    wxDECLARE_EVENT_TABLE();
};

}  // namespace vrb::gui
