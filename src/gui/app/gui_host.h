// The desktop program's side of vrb::Host: message boxes, questions, the
// busy cursor, the status bar and progress, all on the GUI thread.
#pragma once

#include <wx/fontenc.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/stattext.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "app/prompts.h"
#include "host.h"

namespace vrb::gui {

class GuiHost : public vrb::Host {
  public:
    // frame must outlive the host; it is the parent of message boxes and the
    // owner of the status bar.
    explicit GuiHost(wxFrame& frame) : frame_(frame), prompts_(std::make_unique<Prompts>()) {}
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

    // Called after every status field the core writes (the main window
    // keeps the project path and sizes the fields).
    void SetStatusListener(std::function<void(int, const std::string&)> listener) {
        statusListener_ = std::move(listener);
    }

    // Number of busy(true) calls not yet balanced by busy(false).
    int BusyDepth() const { return busyDepth_; }

    // Where the program waits for the user (message boxes, questions, modal
    // dialogs, file choosers). Tests replace it with a scripted one.
    Prompts& UserPrompts() { return *prompts_; }
    void SetPrompts(std::unique_ptr<Prompts> prompts) { prompts_ = std::move(prompts); }

    // The encoding in which the core's byte texts are shown: the project's
    // code page, Windows-1252 until a project chooses another.
    wxFontEncoding DisplayEncoding() const { return encoding_; }
    void SetDisplayEncoding(wxFontEncoding encoding) { encoding_ = encoding; }

  private:
    wxFrame& frame_;
    wxStaticText* progressLabel_ = nullptr;
    wxGauge* progressGauge_ = nullptr;
    int busyDepth_ = 0;
    std::unique_ptr<Prompts> prompts_;
    wxFontEncoding encoding_ = wxFONTENCODING_CP1252;
    std::function<void(int, const std::string&)> statusListener_;
    std::chrono::steady_clock::time_point lastYield_{};
};

// Text of the core in Windows-1252 to a wxString and back, for texts that
// belong to no project (options). Project texts use the project's encoding
// (alphabet/encodings.h).
wxString ToWx(const std::string& bytes);
std::string FromWx(const wxString& text);

}  // namespace vrb::gui
