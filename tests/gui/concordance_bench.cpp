// Not a test of behaviour but the desktop half of bench/gui_kwic_bench.sh:
// with VRB_GUI_BENCH_PROJECT set (ctest never sets it) it opens that project
// in a main window and times each press of "Kwic" up to the results being
// painted, for each key of VRB_GUI_BENCH_KEYS (comma-separated, Modifier
// "word") and VRB_GUI_BENCH_ROUNDS rounds. One line per press goes to
// stdout: "bench KEY SECONDS ROWS SUMMARY". Without the variable it is skipped.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/front_panel.h"
#include "concordance/concordance_ids.h"
#include "concordance/concordance_panel.h"
#include "concordance/html_window.h"
#include "gui_test_support.h"
#include "project/project_lifecycle.h"

namespace vrb::gui {
namespace {

using testing::MainWindowTest;
using testing::Pump;
using testing::SendCommand;

class ConcordanceBench : public MainWindowTest {};

TEST_F(ConcordanceBench, KwicPressToResultsShown) {
    const char* project = std::getenv("VRB_GUI_BENCH_PROJECT");
    if (project == nullptr) GTEST_SKIP() << "VRB_GUI_BENCH_PROJECT is not set";
    const char* keys = std::getenv("VRB_GUI_BENCH_KEYS");
    const char* roundsText = std::getenv("VRB_GUI_BENCH_ROUNDS");
    const int rounds = roundsText != nullptr ? std::atoi(roundsText) : 3;

    MyFrame* f = Open();
    f->LoadAlphabetLibrary();
    OpenProjectFile(*f, wxString(project));
    ASSERT_TRUE(f->ProjectCommandsEnabled()) << project;
    ConcordancePanel* p = f->Front()->Concordance();
    p->Modifier(2)->SetValue(true);
    SendCommand(p, wxEVT_RADIOBUTTON, p->Modifier(2)->GetId());
    Pump();

    for (const wxString& key : wxSplit(keys != nullptr ? keys : "love,the", ',')) {
        p->KeyBox()->SetValue(key);
        for (int round = 0; round < rounds; ++round) {
            p->Results()->ShowEmptyPage();
            Pump();
            const auto start = std::chrono::steady_clock::now();
            SendCommand(p, wxEVT_BUTTON, kIdKwic);
            p->Results()->Refresh();
            p->Results()->Update();
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const std::size_t rows = p->Results()->Rows().size();
            std::printf("bench %s %.3f %zu %s\n", static_cast<const char*>(key.utf8_str()), seconds,
                        rows, static_cast<const char*>(p->StatusLine()->GetLabel().utf8_str()));
            std::fflush(stdout);
            EXPECT_GT(rows, 1u) << key;
        }
    }
}

}  // namespace
}  // namespace vrb::gui
