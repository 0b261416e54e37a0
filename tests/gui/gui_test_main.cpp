// The GUI tests run in a real toolkit session (under Xvfb): the toolkit is
// started with wxEntryStart, then GoogleTest runs, then the toolkit is
// cleaned up.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

#include "app/my_app.h"

namespace {

class TestApp : public wxApp {
  public:
    bool OnInit() override { return true; }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    wxApp::SetInstance(new TestApp);
    if (!wxEntryStart(argc, argv)) {
        fprintf(stderr, "cannot start the toolkit (is there a display?)\n");
        return 1;
    }
    vrb::gui::SetUpToolkit();
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
