#include "app/gui_host.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/strconv.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>

#include "alphabet/encodings.h"

namespace vrb::gui {

namespace {

const wxCSConv& DisplayConv() {
    static const wxCSConv conv(wxFONTENCODING_CP1252);
    return conv;
}

}  // namespace

wxString ToWx(const std::string& bytes) {
    return wxString(bytes.data(), DisplayConv(), bytes.size());
}

std::string FromWx(const wxString& text) {
    const wxCharBuffer buffer = text.mb_str(DisplayConv());
    return std::string(buffer.data(), buffer.length());
}

GuiHost::~GuiHost() {
    // A long operation that ended by an exception must not leave the
    // busy cursor behind.
    while (busyDepth_ > 0) busy(false);
}

void GuiHost::showMessage(const std::string& text) {
    prompts_->ShowMessage(&frame_, ToWx(text, encoding_));
}

bool GuiHost::askYesNo(const std::string& text, const std::string& caption) {
    return prompts_->AskYesNo(&frame_, ToWx(text, encoding_), ToWx(caption, encoding_));
}

void GuiHost::progress(const std::string& label, int gauge) {
    if (!label.empty()) {
        if (progressLabel_ != nullptr) {
            progressLabel_->SetLabel(ToWx(label, encoding_));
        } else if (frame_.GetStatusBar() != nullptr) {
            frame_.SetStatusText(ToWx(label, encoding_), 0);
        }
    }
    if (progressGauge_ != nullptr) {
        progressGauge_->SetValue(std::clamp(gauge, 0, progressGauge_->GetRange()));
    }
}

void GuiHost::yield() {
    // onlyIfNeeded: a yield from inside a yield (an event handler that runs
    // while a long operation lets events through) is skipped, not an error.
    // A run asks after every word; letting events through costs a pass over
    // every window (idle and update-UI events), so it happens at most every
    // 20 ms, which keeps Stop and repainting prompt.
    const auto now = std::chrono::steady_clock::now();
    if (now - lastYield_ < std::chrono::milliseconds(20)) return;
    lastYield_ = now;
    if (wxTheApp != nullptr) wxTheApp->Yield(true);
}

void GuiHost::busy(bool on) {
    if (on) {
        wxBeginBusyCursor();
        ++busyDepth_;
    } else if (busyDepth_ > 0) {
        wxEndBusyCursor();
        --busyDepth_;
    }
}

void GuiHost::setStatus(int field, const std::string& text) {
    wxStatusBar* bar = frame_.GetStatusBar();
    if (bar == nullptr || field < 0 || field >= bar->GetFieldsCount()) return;
    // Field 1 holds a file path, which is in the file system's encoding.
    bar->SetStatusText(field == 1 ? wxString(text.c_str(), *wxConvFileName) : ToWx(text, encoding_),
                       field);
    if (statusListener_) statusListener_(field, text);
}

void GuiHost::SetProgressControls(wxStaticText* label, wxGauge* gauge) {
    progressLabel_ = label;
    progressGauge_ = gauge;
}

}  // namespace vrb::gui
