// The desktop program's side of vrb::Host: message boxes, questions, the
// busy cursor, the status bar and progress, all on the GUI thread.
#pragma once

#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/stattext.h>

#include <string>

#include "host.h"

namespace vrb::gui {

class GuiHost : public vrb::Host {
  public:
    // frame must outlive the host; it is the parent of message boxes and the
    // owner of the status bar.
    explicit GuiHost(wxFrame& frame) : frame_(frame) {}
    ~GuiHost() override;
    GuiHost(const GuiHost&) = delete;
    GuiHost& operator=(const GuiHost&) = delete;

    void showMessage(const std::string& text) override;
    bool askYesNo(const std::string& text, const std::string& caption) override;
    void progress(const std::string& label, int gauge) override;
    void yield() override;
    void busy(bool on) override;
    void setStatus(int field, const std::string& text) override;

    // Where progress goes. The page that runs a long operation hands over its
    // label and gauge (either may be null) and takes them back with
    // ClearProgressControls before they are destroyed. Without controls the
    // progress label is written to status field 0.
    void SetProgressControls(wxStaticText* label, wxGauge* gauge);
    void ClearProgressControls() { SetProgressControls(nullptr, nullptr); }

    // Number of busy(true) calls not yet balanced by busy(false).
    int BusyDepth() const { return busyDepth_; }

  private:
    wxFrame& frame_;
    wxStaticText* progressLabel_ = nullptr;
    wxGauge* progressGauge_ = nullptr;
    int busyDepth_ = 0;
};

// Text of the core (bytes of the display code page) to a wxString and back.
// Until a project chooses its own code page, Windows-1252 is assumed.
wxString ToWx(const std::string& bytes);
std::string FromWx(const wxString& text);

}  // namespace vrb::gui
