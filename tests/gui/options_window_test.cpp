// The Options window over a private options file: Apply with and without
// "Save settings", OK, Default followed by Cancel, and reading at start-up.
#include "app/options_window.h"

#include <wx/checkbox.h>

#include <fstream>

#include "app/gui_ids.h"
#include "gui_test_support.h"
#include "options/options.h"

namespace vrb::gui {
namespace {

using testing::MainWindowTest;
using testing::Pump;
using testing::SendCommand;

// Fixture helpers: open the Options window through the menu command, check whether a given window
// is still a child of the frame, read back what the options file holds, and build a set of edited
// values.
class OptionsWindowTest : public MainWindowTest {
  protected:
    // Opens the window the way Tools > Options does and finds it.
    Options* OpenOptions() {
        SendCommand(frame_, wxEVT_MENU, kIdOptions);
        // The frame's children are scanned, and the last Options child found is returned, or null
        // if there is none.
        Options* found = nullptr;
        for (wxWindow* child : frame_->GetChildren()) {
            if (auto* window = dynamic_cast<Options*>(child)) found = window;
        }
        return found;
    }

    bool IsOpen(Options* window) {
        for (wxWindow* child : frame_->GetChildren()) {
            if (child == window) return true;
        }
        return false;
    }

    // Each call builds a fresh store over configFile_, so it shows what is in the file, not what
    // the frame holds.
    vrb::Options Stored() { return vrb::loadOptions(vrb::IniOptionStore(configFile_)); }

    // Values that differ from a default-built Options in several fields, so tests can tell applied
    // values from defaults.
    static vrb::Options Edited() {
        vrb::Options o;
        o.kdot = true;
        o.whole = false;
        o.context = 25;
        o.refSep = ";";
        o.sepWordlist = " | ";
        o.wordlistWidth = "120";
        return o;
    }
};

TEST_F(OptionsWindowTest, OpensWithTheCurrentValuesAndApplyDisabled) {
    Open();
    Options* window = OpenOptions();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetTitle(), "Options for Commands");
    EXPECT_TRUE(window->IsShown());
    EXPECT_FALSE(window->ApplyButton()->IsEnabled());
    EXPECT_TRUE(window->SaveSettings()->GetValue());
    EXPECT_EQ(window->ControlValues(), vrb::Options{}) << "empty store: the defaults";

    // Any change enables Apply.
    SendCommand(window->SaveSettings(), wxEVT_CHECKBOX, window->SaveSettings()->GetId());
    EXPECT_TRUE(window->ApplyButton()->IsEnabled());
}

TEST_F(OptionsWindowTest, ApplyWithSaveSettingsChangesTheRunAndTheStore) {
    Open();
    Options* window = OpenOptions();
    ASSERT_NE(window, nullptr);
    window->SetControls(Edited());
    // Apply copies the controls to the running frame, and because Save settings is on by default
    // it also writes the store; the window stays open with Apply disabled again.
    SendCommand(window, wxEVT_BUTTON, kIdOptionsApply);
    EXPECT_EQ(frame_->CurrentOptions(), Edited());
    EXPECT_EQ(Stored(), Edited());
    EXPECT_FALSE(window->ApplyButton()->IsEnabled());
    EXPECT_TRUE(IsOpen(window));

    std::ifstream file(configFile_);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("[options]"), std::string::npos) << text;
    EXPECT_NE(text.find("Kdot=1"), std::string::npos) << text;
}

TEST_F(OptionsWindowTest, ApplyWithoutSaveSettingsChangesOnlyThisRun) {
    Open();
    Options* window = OpenOptions();
    ASSERT_NE(window, nullptr);
    // With Save settings off, Apply changes the run only and no options file is created.
    window->SaveSettings()->SetValue(false);
    window->SetControls(Edited());
    SendCommand(window, wxEVT_BUTTON, kIdOptionsApply);
    EXPECT_EQ(frame_->CurrentOptions(), Edited());
    EXPECT_EQ(Stored(), vrb::Options{});
    EXPECT_FALSE(std::filesystem::exists(configFile_));
}

TEST_F(OptionsWindowTest, OkAppliesAndCloses) {
    Open();
    Options* window = OpenOptions();
    ASSERT_NE(window, nullptr);
    window->SetControls(Edited());
    // OK both applies and saves; the window is gone only after Pump runs the pending close.
    SendCommand(window, wxEVT_BUTTON, wxID_OK);
    Pump();
    EXPECT_FALSE(IsOpen(window));
    EXPECT_EQ(frame_->CurrentOptions(), Edited());
    EXPECT_EQ(Stored(), Edited());
}

TEST_F(OptionsWindowTest, DefaultThenCancelLeavesEveryValueAsItWas) {
    {
        // The store is closed at the end of this scope, before Open() reads the file.
        vrb::IniOptionStore store(configFile_);
        ASSERT_TRUE(vrb::saveOptions(store, Edited()));
    }
    Open();
    ASSERT_EQ(frame_->CurrentOptions(), Edited());
    Options* window = OpenOptions();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->ControlValues(), Edited());

    // Default only refills the controls and enables Apply; Cancel then discards everything without
    // touching the run or the store.
    SendCommand(window, wxEVT_BUTTON, kIdOptionsDefault);
    EXPECT_EQ(window->ControlValues(), vrb::Options{});
    EXPECT_TRUE(window->ApplyButton()->IsEnabled());
    EXPECT_EQ(frame_->CurrentOptions(), Edited()) << "Default copies nothing yet";

    SendCommand(window, wxEVT_BUTTON, wxID_CANCEL);
    Pump();
    EXPECT_FALSE(IsOpen(window));
    EXPECT_EQ(frame_->CurrentOptions(), Edited());
    EXPECT_EQ(Stored(), Edited());
}

TEST_F(OptionsWindowTest, MainWindowReadsTheStoreAtConstruction) {
    // Kdot=2 must read as false, and keys absent from the file, such as citRefs and wordlistWidth,
    // take their defaults.
    std::ofstream(configFile_) << "[options]\nKdot=2\nBold=1\nWhole=0\nContext=15\n"
                                  "SepWordlist=\" ; \"\n";
    Open();
    const vrb::Options& o = frame_->CurrentOptions();
    EXPECT_FALSE(o.kdot) << "a stored 2 is not true";
    EXPECT_TRUE(o.bold);
    EXPECT_FALSE(o.whole);
    EXPECT_EQ(o.context, 15);
    EXPECT_EQ(o.sepWordlist, " ; ");
    EXPECT_TRUE(o.citRefs) << "missing keys take their defaults";
    EXPECT_EQ(o.wordlistWidth, "80");
}

TEST_F(OptionsWindowTest, TwoWindowsActOnTheSameValues) {
    Open();
    Options* first = OpenOptions();
    ASSERT_NE(first, nullptr);
    // The first window applies without saving, so the second window can only show Edited() by
    // reading the frame's current values, not the store.
    first->SaveSettings()->SetValue(false);
    first->SetControls(Edited());
    SendCommand(first, wxEVT_BUTTON, kIdOptionsApply);

    Options* second = OpenOptions();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    EXPECT_EQ(second->ControlValues(), Edited());
}

}  // namespace
}  // namespace vrb::gui
