// Helpers shared by the GUI tests: a main window on a private options file,
// event pumping, and command events sent the way menus and buttons send them.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/my_frame.h"
#include "app/scratch_files.h"
#include "scripted_prompts.h"
#include "support/recording_host.h"
#include "workbench.h"

namespace vrb::gui::testing {

// Lets pending events, idle handling and deferred deletions run.
inline void Pump() {
    for (int i = 0; i < 5; ++i) {
        wxTheApp->Yield(true);
        wxTheApp->ProcessIdle();
    }
}

// Pumps events until done() holds or about two seconds have passed.
inline bool PumpUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 200; ++i) {
        Pump();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

// A menu or tool command; for check items `checked` is the new state.
inline void SendCommand(wxWindow* target, wxEventType type, int id, bool checked = false) {
    wxCommandEvent event(type, id);
    event.SetInt(checked ? 1 : 0);
    event.SetEventObject(target);
    target->GetEventHandler()->ProcessEvent(event);
}

// A fresh main window whose options file is a temporary file of the test.
// Reads a shown window back from the screen into a PNG file (there is no
// window manager to ask): raised and given time to be mapped and painted
// first.
inline bool SaveWindowPicture(wxTopLevelWindow& window, const wxString& path) {
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
    window.Raise();
    window.Refresh();
    window.Update();
    for (int i = 0; i < 50; ++i) {
        Pump();
        wxMilliSleep(20);
    }
    const wxRect r = window.GetScreenRect();
    wxBitmap bitmap(r.width, r.height);
    {
        wxScreenDC screen;
        wxMemoryDC memory(bitmap);
        memory.Blit(0, 0, r.width, r.height, &screen, r.x, r.y);
    }
    return bitmap.SaveFile(path, wxBITMAP_TYPE_PNG);
}

// Saves a picture of a window for the documentation when the run asks for
// pictures (VRB_SCREENSHOTS_DIR): the window goes to the top left corner
// for it, and afterwards it is put back and hidden again if it was hidden.
inline void Photograph(wxTopLevelWindow& window, const char* name) {
    const char* dir = std::getenv("VRB_SCREENSHOTS_DIR");
    if (dir == nullptr) return;
    const bool wasShown = window.IsShown();
    const wxPoint where = window.GetPosition();
    window.SetPosition(wxPoint(0, 0));
    window.Show();
    EXPECT_TRUE(SaveWindowPicture(window, wxString(dir) + "/" + name)) << name;
    window.SetPosition(where);
    if (!wasShown) window.Hide();
}

class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("vrb-gui-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        configFile_ = dir_ / "vrb409.ini";
        ::setenv("VRB_CONFIG_FILE", configFile_.c_str(), 1);
    }

    void TearDown() override {
        if (frame_ != nullptr) {
            frame_->Destroy();
            frame_ = nullptr;
            Pump();
        }
        scratch_.reset();
        ::unsetenv("VRB_CONFIG_FILE");
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    // Builds and shows the main window as start-up does (without maximising:
    // Xvfb has no window manager to honour it).
    MyFrame* Open() {
        scratch_ = std::make_unique<ScratchFiles>();
        frame_ = new MyFrame(*scratch_, kMainTitle, wxPoint(kMainX, kMainY),
                             wxSize(kMainWidth, kMainHeight));
        frame_->Show();
        frame_->EnableProjectCommands(false);
        Pump();
        return frame_;
    }

    // The window's questions are answered from a script from now on.
    static ScriptedPrompts* UseScriptedPrompts(MyFrame* f) {
        auto prompts = std::make_unique<ScriptedPrompts>();
        ScriptedPrompts* script = prompts.get();
        f->Host().SetPrompts(std::move(prompts));
        return script;
    }

    // Writes text into the test's folder (below sub, when given) as
    // fileName and saves a project of it there as projectName, with the
    // defaults of a new project changed by adjust. Returns the project path.
    std::filesystem::path SaveProject(
        const std::string& fileName, const std::string& text, const std::string& projectName,
        const std::function<void(vrb::Workbench&, vrb::ProjectDescription&)>& adjust = nullptr,
        const std::string& sub = std::string()) {
        const std::filesystem::path folder = sub.empty() ? dir_ : dir_ / sub;
        std::filesystem::create_directories(folder);
        std::ofstream(folder / fileName, std::ios::binary) << text;
        vrb::testing::RecordingHost host;
        vrb::Workbench bench(host);
        vrb::ProjectDescription d = bench.newProjectDescription();
        d.files = {(folder / fileName).string()};
        d.projectPath = (folder / projectName).string();
        if (adjust) adjust(bench, d);
        EXPECT_TRUE(bench.commitProject(d).ok);
        EXPECT_TRUE(bench.saveProject(d.projectPath, "Linux"));
        return d.projectPath;
    }

    // Opens a project from File > Open, the script choosing path.
    static void OpenFromMenu(MyFrame* f, ScriptedPrompts* script,
                             const std::filesystem::path& path) {
        script->files.push_back(wxString(path.string()));
        SendCommand(f, wxEVT_MENU, wxID_OPEN);
        EXPECT_TRUE(f->Workbench().hasProject());
    }

    std::filesystem::path dir_;
    std::filesystem::path configFile_;
    std::unique_ptr<ScratchFiles> scratch_;
    MyFrame* frame_ = nullptr;  // owned by the toolkit
};

}  // namespace vrb::gui::testing
