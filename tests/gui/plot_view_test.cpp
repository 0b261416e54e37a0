// The "Plot" page beside the Concordance page's results and the Statistics
// page's "Chart": what they show, the tooltip of a mark, a click that shows
// the entry; and their pictures for docs/ when VRB_SCREENSHOTS_DIR is set.
#include "plot/plot_view.h"

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/dispersion.h"
#include "app/front_panel.h"
#include "concordance/concordance_ids.h"
#include "concordance/concordance_panel.h"
#include "concordance/html_window.h"
#include "gui_test_support.h"
#include "scripted_prompts.h"
#include "statistics/statistics_panel.h"
#include "support/recording_host.h"
#include "workbench.h"

namespace vrb::gui {
namespace {

using testing::MainWindowTest;
using testing::Pump;
using testing::ScriptedPrompts;
using testing::SendCommand;

constexpr const char* kBooks =
    "<B Gen> <C 1>\n"
    "<V 1> In the beginning God created the heaven and the earth.\n"
    "<V 2> And love was upon the face of the deep.\n"
    "<B Song> <C 1>\n"
    "<V 1> Let him kiss me: for thy love is better than wine.\n"
    "<V 2> Many waters cannot quench love.\n";

class PlotViewTest : public MainWindowTest {
  protected:
    // The main window with a project of text (references < >) opened from File > Open.
    MyFrame* OpenProject(const std::string& text) {
        MyFrame* f = Open();
        ScriptedPrompts* script = UseScriptedPrompts(f);
        f->LoadAlphabetLibrary();
        if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxInitAllImageHandlers();
        OpenFromMenu(f, script,
                     SaveProject("books.txt", text, "books.vrb",
                                 [](vrb::Workbench&, vrb::ProjectDescription& d) {
                                     d.title = "King James Bible";
                                     d.references = true;
                                 }));
        panel_ = f->Front()->Concordance();
        panel_->SetReferenceField("BCV");
        return f;
    }

    void ShowPlotPage() {
        panel_->ResultsBook()->SetSelection(1);  // sends the page-changed event
        Pump();
    }

    // A picture of the main window, when the run asks for pictures.
    void Photograph(const char* name) {
        const char* dir = std::getenv("VRB_SCREENSHOTS_DIR");
        if (dir == nullptr) return;
        frame_->SetSize(wxRect(0, 0, 1000, 720));
        frame_->Layout();
        EXPECT_TRUE(testing::SaveWindowPicture(*frame_, wxString(dir) + "/" + name));
    }

    ConcordancePanel* panel_ = nullptr;
};

TEST_F(PlotViewTest, PlotShowsTheHitsTellsTheirCitationAndAClickShowsTheEntry) {
    OpenProject(kBooks);
    panel_->KeyBox()->SetValue("love");
    ShowPlotPage();
    const vrb::Dispersion* d = panel_->Plot()->Shown();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->bands.size(), 2u);
    EXPECT_EQ(d->bands[1].label, "Song");
    ASSERT_EQ(d->hits.size(), 3u);
    EXPECT_EQ(d->rows[0].counts, (std::vector<int64_t>{1, 2}));

    // Hovering over the second mark tells its citation and line.
    const vrb::DispersionLayout& l = panel_->Plot()->Layout();
    const int y = static_cast<int>(l.rowTop + l.rowHeight / 2);
    const wxPoint onMark(static_cast<int>(l.hitX[1] + 0.5), y);
    EXPECT_EQ(panel_->Plot()->TipAt(onMark), "Song 1 1 (line 5)");
    EXPECT_EQ(panel_->Plot()->TipAt(wxPoint(onMark.x, y + static_cast<int>(l.rowHeight))), "");
    // Between the marks, the band's count and rate (1 of Gen's 19 words).
    EXPECT_EQ(panel_->Plot()->TipAt(wxPoint(static_cast<int>(l.plotLeft) + 2, y)),
              "Gen: love 1 hit, 52631.6 per million words");

    // A click there shows the results (the KWIC is made for it) with the entry selected.
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.SetPosition(panel_->Plot()->CalcScrolledPosition(onMark));
    panel_->Plot()->GetEventHandler()->ProcessEvent(click);
    Pump();
    EXPECT_EQ(panel_->ResultsBook()->GetSelection(), 0);
    EXPECT_EQ(panel_->StatusLine()->GetLabel(), " 1 key, 3 citations");
    std::size_t first = 0, last = 0;
    ASSERT_TRUE(panel_->Results()->GetSelection(first, last));
    EXPECT_EQ(first, last);
    const wxString row = panel_->Results()->SelectionToText();
    EXPECT_TRUE(row.StartsWith("Song 1 1 ")) << row;
    EXPECT_NE(row.Find("thy love is better"), wxNOT_FOUND) << row;

    // Another key on the Plot page draws afresh; a key without hits leaves an empty plot.
    panel_->KeyBox()->SetValue("absent");
    ShowPlotPage();
    ASSERT_NE(panel_->Plot()->Shown(), nullptr);
    EXPECT_TRUE(panel_->Plot()->Shown()->hits.empty());
}

// The page's Stop button ends a plot's scan: the plot shows the hits found
// so far and says it stopped; afterwards Stop is off again.
TEST_F(PlotViewTest, StopEndsAPlotsScan) {
    constexpr int kLines = 300000;  // long enough for several yields of the scan
    std::string text;
    for (int i = 0; i < kLines; ++i) text += "alpha beta needle gamma\n";
    OpenProject(text);
    panel_->KeyBox()->SetValue("needle");

    bool pressed = false;
    bool stopEnabled = false;
    auto whileScanning = [&](wxIdleEvent& event) {
        event.Skip();
        if (pressed || !frame_->Pages().bench().operationRunning()) return;
        pressed = true;
        stopEnabled = panel_->Stop()->IsEnabled();
        SendCommand(panel_, wxEVT_BUTTON, kIdStop);
    };
    panel_->Bind(wxEVT_IDLE, whileScanning);
    ShowPlotPage();
    panel_->Unbind(wxEVT_IDLE, whileScanning);

    ASSERT_TRUE(pressed) << "the scan let no event through";
    EXPECT_TRUE(stopEnabled);
    const vrb::Dispersion* d = panel_->Plot()->Shown();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->stopped);
    EXPECT_LT(d->hits.size(), static_cast<std::size_t>(kLines));
    EXPECT_FALSE(panel_->Stop()->IsEnabled());
}

TEST_F(PlotViewTest, ChartFollowsTheStatisticsAndKeepsSaveOnTheTextPages) {
    MyFrame* f = OpenProject(kBooks);
    StatisticsPanel* s = f->Front()->Statistics();
    EXPECT_EQ(s->SubPages()->GetPageText(StatisticsPanel::kChartPage), "Chart");
    EXPECT_FALSE(s->Chart()->HasChart());
    s->BuildStatistics();
    EXPECT_TRUE(s->Chart()->HasChart());
    s->SubPages()->SetSelection(StatisticsPanel::kChartPage);
    Pump();
    // Save and Print still mean the last text page.
    EXPECT_EQ(s->CurrentSubPage(), vrb::StatisticsSubPage::WordProfile);
    s->Reset();
    EXPECT_FALSE(s->Chart()->HasChart());
}

// The pictures of both views on the King James Bible (scripts/make-kjv's
// text, named by VRB_KJV_TEXT), for docs/ (docs/plot-screenshots.sh runs
// each in a process of its own: without a window manager a later picture
// can keep the pixels of an earlier one).
class PlotPictureTest : public PlotViewTest {
  protected:
    MyFrame* OpenKjv() {
        const char* kjv = std::getenv("VRB_KJV_TEXT");
        if (std::getenv("VRB_SCREENSHOTS_DIR") == nullptr || kjv == nullptr) return nullptr;
        std::ifstream in(kjv, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        return OpenProject(text);
    }
};

TEST_F(PlotPictureTest, Plot) {
    MyFrame* f = OpenKjv();
    if (f == nullptr) GTEST_SKIP() << "no VRB_SCREENSHOTS_DIR or VRB_KJV_TEXT";
    panel_->KeyBox()->SetValue("love faith hope");
    SendCommand(panel_, wxEVT_BUTTON, kIdKwic);
    ShowPlotPage();
    ASSERT_NE(panel_->Plot()->Shown(), nullptr);
    EXPECT_EQ(panel_->Plot()->Shown()->bands.size(), 66u);
    Photograph("page-plot.png");
}

// A corpus of many files without references, as the Brown corpus is cited:
// the King James text cut into 500 files, its reference marks taken out.
TEST_F(PlotPictureTest, PlotByFiles) {
    const char* kjv = std::getenv("VRB_KJV_TEXT");
    if (std::getenv("VRB_SCREENSHOTS_DIR") == nullptr || kjv == nullptr) {
        GTEST_SKIP() << "no VRB_SCREENSHOTS_DIR or VRB_KJV_TEXT";
    }
    std::ifstream in(kjv, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        std::string plain;
        bool inMark = false;
        for (char c : line) {
            if (c == '<') inMark = true;
            if (!inMark) plain += c;
            if (c == '>') inMark = false;
        }
        lines.push_back(plain);
    }
    const std::filesystem::path folder = dir_ / "files";
    std::filesystem::create_directories(folder);
    constexpr std::size_t kFiles = 500;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < kFiles; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "part%03zu.txt", i + 1);
        std::ofstream out(folder / name, std::ios::binary);
        for (std::size_t l = i * lines.size() / kFiles; l < (i + 1) * lines.size() / kFiles; ++l)
            out << lines[l] << "\n";
        names.push_back((folder / name).string());
    }
    MyFrame* f = Open();
    ScriptedPrompts* script = UseScriptedPrompts(f);
    f->LoadAlphabetLibrary();
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxInitAllImageHandlers();
    OpenFromMenu(f, script,
                 SaveProject("unused.txt", std::string(), "files.vrb",
                             [&](vrb::Workbench&, vrb::ProjectDescription& d) {
                                 d.title = "500 files";
                                 d.files = names;
                             },
                             "files"));
    panel_ = f->Front()->Concordance();
    EXPECT_EQ(f->Pages().concordancePage.citationTemplate, "L");
    panel_->KeyBox()->SetValue("love faith hope");
    SendCommand(panel_, wxEVT_BUTTON, kIdKwic);
    ShowPlotPage();
    const vrb::Dispersion* shown = panel_->Plot()->Shown();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->level, 0) << "the files are the bands";
    EXPECT_EQ(shown->bands.size(), kFiles);
    Photograph("page-plot-files.png");
}

TEST_F(PlotPictureTest, Chart) {
    MyFrame* f = OpenKjv();
    if (f == nullptr) GTEST_SKIP() << "no VRB_SCREENSHOTS_DIR or VRB_KJV_TEXT";
    f->Front()->Notebook()->SetSelection(FrontPanel::kStatisticsPage);
    StatisticsPanel* s = f->Front()->Statistics();
    s->BuildStatistics();
    s->SubPages()->SetSelection(StatisticsPanel::kChartPage);
    Pump();
    EXPECT_TRUE(s->Chart()->HasChart());
    Photograph("page-chart.png");
}

}  // namespace
}  // namespace vrb::gui
