// The application object: process-wide defaults, the scratch file names,
// the splash screen and the one main window.
#pragma once

#include <wx/app.h>
#include <wx/font.h>
#include <wx/timer.h>

#include <memory>

#include "app/scratch_files.h"

namespace vrb::gui {

class MyFrame;
class BatchPrompts;

// Defaults every window starts from.
inline constexpr const char* kDefaultFaceName = "Courier New";
inline constexpr wxFontEncoding kDefaultEncoding = wxFONTENCODING_CP1252;
inline constexpr const char* kDefaultCharsetName = "WINDOWS-1252";

// The default text font: 8 points, fixed pitch, "Courier New", Windows-1252.
wxFont DefaultTextFont();
// A fixed-pitch font of the default face and encoding in this size.
wxFont FixedFont(int points);

// Toolkit set-up shared by the program and its tests: the default font
// encoding, image handlers (PNG, JPEG, GIF), the archive file system and the
// context-help provider. Safe to call more than once.
void SetUpToolkit();

class MyApp : public wxApp {
  public:
    bool OnInit() override;

    MyFrame* Frame() const { return frame_; }
    const ScratchFiles& Scratch() const { return *scratch_; }

    // The main loop's status, or 1 when the start script could not be run.
    int OnRun() override;

    // The script named by "--script FILE.xrb" on the command line, run once
    // the main window is shown ("" when none).
    const wxString& StartScript() const { return startScript_; }
    // The project named on the command line, opened once the main window is
    // shown and before the start script runs ("" when none).
    const wxString& StartProject() const { return startProject_; }

  private:
    // Opens the start project as File > Open opens a file.
    void OpenStartProject();
    // Runs the start script; a script that cannot be run ends the program
    // with status 1 and a message on stderr.
    void RunStartScript();
    // SIGTERM, SIGHUP and SIGINT close the main window as File > Exit does.
    void WatchEndSignals();

    std::unique_ptr<ScratchFiles> scratch_;  // deleted with the application object
    MyFrame* frame_ = nullptr;               // owned by the toolkit
    wxString startScript_;
    bool batch_ = false;                    // --batch
    BatchPrompts* batchPrompts_ = nullptr;  // owned by the frame's host
    wxString startProject_;
    int exitCode_ = 0;
    wxTimer endWatch_;  // acts on an end signal from the event loop
};

}  // namespace vrb::gui
