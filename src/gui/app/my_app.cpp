#include "app/my_app.h"

#include <wx/cshelp.h>
#include <wx/filename.h>
#include <wx/fs_arc.h>
#include <wx/image.h>
#include <wx/mimetype.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/splash.h>
#include <wx/utils.h>
#include <wx/weakref.h>
#include <wx/log.h>

#include "app/command_line.h"
#include "app/my_frame.h"
#include "app/prompts.h"
#include "app/resource_files.h"
#include "app/script_actions.h"
#include "project/project_lifecycle.h"

#include <csignal>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace vrb::gui {

wxFont FixedFont(int points) {
    return wxFont(points, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                  kDefaultFaceName, kDefaultEncoding);
}

wxFont DefaultTextFont() {
    return FixedFont(8);
}

void SetUpToolkit() {
    wxFont::SetDefaultEncoding(kDefaultEncoding);
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
    if (wxImage::FindHandler(wxBITMAP_TYPE_JPEG) == nullptr) {
        wxImage::AddHandler(new wxJPEGHandler);
    }
    if (wxImage::FindHandler(wxBITMAP_TYPE_GIF) == nullptr) wxImage::AddHandler(new wxGIFHandler);
    static bool archivesAdded = false;  // the file system keeps its handlers for the process
    if (!archivesAdded) {
        wxFileSystem::AddHandler(new wxArchiveFSHandler);
        // Some desktop MIME databases give ".htm" the type application/xhtml+xml,
        // and the HTML window then shows our ".htm" documents (results, help
        // pages) as plain text. Map both extensions to HTML for this process.
        const wxFileTypeInfo html("text/html", wxEmptyString, wxEmptyString, "HTML document", "htm",
                                  "html", wxNullPtr);
        delete wxTheMimeTypesManager->Associate(html);
        archivesAdded = true;
    }
    // The toolkit deletes the provider at shut-down.
    if (dynamic_cast<wxHelpControllerHelpProvider*>(wxHelpProvider::Get()) == nullptr) {
        delete wxHelpProvider::Set(new wxHelpControllerHelpProvider);
    }
}

bool MyApp::OnInit() {
    // main() has answered --help, --version and wrong arguments; what is left
    // (the toolkit took its own options) is a project and a start script.
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const wxCharBuffer bytes = argv[i].fn_str();
        args.emplace_back(bytes.data() != nullptr ? bytes.data() : "");
    }
    const StartArguments start = parseStartArguments(args);
    if (start.action != StartArguments::Action::Run) return false;
    startScript_ = wxString(start.script.c_str(), *wxConvFileName);
    // --batch: nobody is there to answer (CI): prompts take their default
    // answers, echo goes to stdout, and the program ends with the script.
    batch_ = start.batch;
    if (!start.project.empty()) {
        wxFileName project(wxString(start.project.c_str(), *wxConvFileName));
        project.MakeAbsolute();
        startProject_ = project.GetFullPath();
    }
    SetUpToolkit();
    WatchEndSignals();
    scratch_ = std::make_unique<ScratchFiles>();

    // The splash stays up about four seconds; tests set VRB_NO_SPLASH.
    const bool wait = !wxGetEnv("VRB_NO_SPLASH", nullptr) && !batch_;
    wxWeakRef<wxSplashScreen> splash;
    const wxBitmap splashBitmap = ArtBitmap("vrb409splash");
    if (wait) {
        splash = new wxSplashScreen(splashBitmap, wxSPLASH_CENTRE_ON_SCREEN | wxSPLASH_TIMEOUT,
                                    4000, nullptr, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxSIMPLE_BORDER | wxSTAY_ON_TOP);
        Yield();
        wxSleep(4);
    }

    frame_ = new MyFrame(*scratch_, kMainTitle, wxPoint(kMainX, kMainY),
                         wxSize(kMainWidth, kMainHeight));
    if (batch_) {
        auto prompts = std::make_unique<BatchPrompts>();
        batchPrompts_ = prompts.get();
        frame_->Host().SetPrompts(std::move(prompts));
    }
    if (auto* provider = dynamic_cast<wxHelpControllerHelpProvider*>(wxHelpProvider::Get())) {
        provider->SetHelpController(frame_->ContextHelpController());
    }

    wxFont font8 = FixedFont(8);
    wxFont font10 = FixedFont(10);
    if (!font8.IsOk()) {
        // Without the face the program goes on with the system's fixed font.
        wxMessageBox(wxString("OnInit: ") + kDefaultFaceName + " is not available", "Message",
                     wxOK);
        font8 = wxSystemSettings::GetFont(wxSYS_ANSI_FIXED_FONT);
        font10 = font8;
        font10.SetPointSize(10);
    }
    frame_->SetSmallFonts(font8, font10);

    if (splash) splash->Destroy();
    frame_->Show();
    frame_->Centre(wxBOTH);
    // Maximised once it is mapped at its own size, which the window manager
    // then keeps for a restore.
    CallAfter([this] {
        if (frame_ != nullptr) frame_->Maximize();
    });
    frame_->LoadAlphabetLibrary();
    frame_->EnableProjectCommands(false);
    frame_->InitHelp(ResourceFolder() + wxFILE_SEP_PATH + "vrbhelp" + wxFILE_SEP_PATH + "vrbhelp");
    SetTopWindow(frame_);
    if (!startProject_.empty()) CallAfter(&MyApp::OpenStartProject);
    if (!startScript_.empty()) CallAfter(&MyApp::RunStartScript);
    return true;
}

void MyApp::OpenStartProject() {
    if (frame_ != nullptr) OpenProjectFile(*frame_, startProject_);
}

namespace {

// Set by the signal handler, read by the watch timer.
volatile std::sig_atomic_t endRequested = 0;

extern "C" void NoteEndSignal(int) {
    endRequested = 1;
}

}  // namespace

void MyApp::WatchEndSignals() {
#ifdef __UNIX__
    // Asked to end from outside (a logout, kill, Ctrl+C in the terminal):
    // the window closes as File > Exit closes it, so the session's scratch
    // folder is removed. The handler only notes the request; a timer on
    // the event loop acts on it.
    struct sigaction action {};
    action.sa_handler = &NoteEndSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) sigaction(signal, &action, nullptr);
    endWatch_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        if (!endRequested) return;
        endRequested = 0;
        if (wxWindow* top = GetTopWindow()) {
            top->Close(true);
        } else {
            ExitMainLoop();
        }
    });
    endWatch_.Start(200);
#endif
}

void MyApp::RunStartScript() {
    if (frame_ == nullptr) return;
    vrb::ScriptResult result;
    {
        // The reason goes to stderr below, not into a message box that
        // nobody may be there to close.
        wxLogNull quiet;
        result = RunScriptFile(*frame_, startScript_);
    }
    const wxCharBuffer path = startScript_.fn_str();
    const char* shown = path.data() != nullptr ? path.data() : "";
    const char* why = nullptr;
    switch (result.status) {
        case vrb::ScriptStatus::Ran:
            if (batch_) {
                // As vrb run ends: 1 when a message was shown on the way.
                if (batchPrompts_ != nullptr && batchPrompts_->Messages() > 0) exitCode_ = 1;
                frame_->Close(true);
            }
            return;
        case vrb::ScriptStatus::NotFound:
            why = "no such script file";
            break;
        case vrb::ScriptStatus::NotXml:
            why = "not a well-formed script file";
            break;
        case vrb::ScriptStatus::WrongRoot:
            why = "the root element is not xrb";
            break;
    }
    std::fprintf(stderr, "verbarium: %s: %s%s%s\n", shown, why, result.error.empty() ? "" : ": ",
                 result.error.c_str());
    exitCode_ = 1;
    frame_->Close(true);
}

int MyApp::OnRun() {
    const int status = wxApp::OnRun();
    return exitCode_ != 0 ? exitCode_ : status;
}

}  // namespace vrb::gui
