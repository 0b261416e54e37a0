// File > Save, Preview and Print of the main window over the pages model:
// nothing without results, each page saved as htm, rtf and txt with the
// bytes the core's savers write, the Concordance page's exact extensions,
// and a preview that opens with pages.
#include <wx/app.h>
#include <wx/notebook.h>
#include <wx/print.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/front_panel.h"
#include "collocates/collocates_panel.h"
#include "concordance/concordance_panel.h"
#include "gui_test_support.h"
#include "scripted_prompts.h"
#include "statistics/statistics_panel.h"
#include "support/recording_host.h"
#include "wordlist/wordlist_panel.h"
#include "workbench.h"

namespace vrb::gui {
namespace {

using testing::MainWindowTest;
using testing::ScriptedPrompts;
using testing::SendCommand;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class SavePrintTest : public MainWindowTest {
  protected:
    // A window with a project of a short text opened, as File > Open does.
    MyFrame* OpenProject() {
        MyFrame* f = Open();
        prompts_ = UseScriptedPrompts(f);
        f->LoadAlphabetLibrary();
        OpenFromMenu(f, prompts_,
                     SaveProject("verses.txt",
                                 "Love is patient, love is kind.\n"
                                 "It does not envy {or boast}; love never fails.\n",
                                 "verses.vrb", [](vrb::Workbench&, vrb::ProjectDescription& d) {
                                     d.title = "Verses";
                                 }));
        return f;
    }

    // File > Save to path on the page shown.
    void SaveAs(MyFrame* f, const std::filesystem::path& path) {
        prompts_->files.push_back(wxString(path.string()));
        SendCommand(f, wxEVT_MENU, wxID_SAVE);
    }

    ScriptedPrompts* prompts_ = nullptr;  // owned by the frame's host
};

TEST_F(SavePrintTest, WithoutResultsSavePreviewAndPrintDoNothing) {
    MyFrame* f = OpenProject();
    const size_t asked = prompts_->fileRequests.size();
    for (int page : {FrontPanel::kConcordancePage, FrontPanel::kWordlistPage}) {
        f->Front()->Notebook()->SetSelection(page);
        SendCommand(f, wxEVT_MENU, wxID_SAVE);
        SendCommand(f, wxEVT_MENU, wxID_PREVIEW);
        SendCommand(f, wxEVT_MENU, wxID_PRINT);
    }
    EXPECT_EQ(prompts_->fileRequests.size(), asked) << "no file dialog without results";
    EXPECT_EQ(wxTopLevelWindows.GetCount(), 1u) << "no preview window";
}

TEST_F(SavePrintTest, EachPageSavesAsHtmRtfAndTxtWithTheCoresBytes) {
    MyFrame* f = OpenProject();
    vrb::Pages& pages = f->Pages();
    pages.concordancePage.keyText = "love";
    f->Front()->Concordance()->RunConcordance(vrb::ConcordanceKind::Kwic);
    ASSERT_TRUE(pages.hasConcordanceResults());
    f->Front()->Wordlist()->BuildWordList();
    f->Front()->Statistics()->BuildStatistics();
    ASSERT_TRUE(pages.hasWordList());

    // Each save through the menu equals what the model's saver writes for
    // the same page and file type.
    struct Case {
        int page;
        vrb::ScriptPage model;
    };
    for (const Case c : {Case{FrontPanel::kConcordancePage, vrb::ScriptPage::Concordance},
                         Case{FrontPanel::kWordlistPage, vrb::ScriptPage::WordList},
                         Case{FrontPanel::kStatisticsPage, vrb::ScriptPage::Statistics}}) {
        f->Front()->Notebook()->SetSelection(c.page);
        for (const char* ext : {"htm", "rtf", "txt"}) {
            const auto shown = dir_ / (std::string("menu.") + ext);
            const auto direct = dir_ / (std::string("model.") + ext);
            SaveAs(f, shown);
            ASSERT_EQ(pages.saveResults(c.model, f->Front()->Statistics()->CurrentSubPage(),
                                        direct.string(), f->PrintPageSettings()),
                      vrb::SaveStatus::Saved);
            const std::string bytes = ReadFile(shown);
            EXPECT_FALSE(bytes.empty()) << c.page << " " << ext;
            EXPECT_EQ(bytes, ReadFile(direct)) << c.page << " " << ext;
        }
    }
    // The KWIC's text form holds the key; its RTF form escapes the braces.
    f->Front()->Notebook()->SetSelection(FrontPanel::kConcordancePage);
    SaveAs(f, dir_ / "kwic.txt");
    EXPECT_NE(ReadFile(dir_ / "kwic.txt").find("love never fails"), std::string::npos);
    SaveAs(f, dir_ / "kwic.rtf");
    EXPECT_NE(ReadFile(dir_ / "kwic.rtf").find("\\{or boast\\}"), std::string::npos);
    // The request for each save was the Part's dialog.
    EXPECT_EQ(prompts_->fileRequests.back(),
              "Choose a file|||Rtf files (*.rtf)|*.rtf|Html files (*.htm)|*.htm|Text files "
              "(*.txt)|*.txt|CSV files (*.csv)|*.csv|TSV files (*.tsv)|*.tsv|JSON Lines files "
              "(*.jsonl)|*.jsonl|save");
}

TEST_F(SavePrintTest, EachPageSavesRowsForOtherProgramsAsCsvTsvAndJsonLines) {
    MyFrame* f = OpenProject();
    vrb::Pages& pages = f->Pages();
    pages.concordancePage.keyText = "love";
    pages.concordancePage.citationTemplate = "";
    f->Front()->Concordance()->RunConcordance(vrb::ConcordanceKind::Line);
    f->Front()->Wordlist()->BuildWordList();
    f->Front()->Statistics()->BuildStatistics();
    const std::string document = ReadFile(pages.scratch().concordanceResults);

    // Each page and each statistics sub-page, through the menu, against the
    // model's rows for the same page; the first line names the columns.
    struct Case {
        int page;
        int subPage;  // of the Statistics page, else -1
        vrb::ScriptPage model;
        const char* header;
    };
    const Case cases[] = {
        {FrontPanel::kConcordancePage, -1, vrb::ScriptPage::Concordance, "key,left,right,"},
        {FrontPanel::kWordlistPage, -1, vrb::ScriptPage::WordList, "word,frequency,rank,"},
        {FrontPanel::kStatisticsPage, 0, vrb::ScriptPage::Statistics, ""},
        {FrontPanel::kStatisticsPage, 1, vrb::ScriptPage::Statistics, ""},
        {FrontPanel::kStatisticsPage, 2, vrb::ScriptPage::Statistics, "letter,code,count,"},
    };
    for (const Case& c : cases) {
        f->Front()->Notebook()->SetSelection(c.page);
        if (c.subPage >= 0) f->Front()->Statistics()->SubPages()->SetSelection(c.subPage);
        for (const char* ext : {"csv", "tsv", "jsonl"}) {
            const auto shown = dir_ / (std::string("rows.") + ext);
            std::filesystem::remove(shown);
            SaveAs(f, shown);
            vrb::ExportFormat format = vrb::ExportFormat::Csv;
            ASSERT_TRUE(vrb::exportFormatFromName(ext, format));
            std::ostringstream direct;
            ASSERT_EQ(pages.exportResults(c.model, f->Front()->Statistics()->CurrentSubPage(),
                                          direct, format),
                      vrb::SaveStatus::Saved);
            const std::string bytes = ReadFile(shown);
            EXPECT_FALSE(bytes.empty()) << c.page << " " << ext;
            EXPECT_EQ(bytes, direct.str()) << c.page << " " << ext;
            if (std::string(ext) == "csv") EXPECT_EQ(bytes.rfind(c.header, 0), 0u) << c.page;
            if (std::string(ext) == "jsonl") EXPECT_EQ(bytes.front(), '{') << c.page;
        }
    }
    // The Line run gave three citations of "love" (two on one line stand
    // once): three rows, and the page's results are the same document.
    f->Front()->Notebook()->SetSelection(FrontPanel::kConcordancePage);
    SaveAs(f, dir_ / "lines.jsonl");
    const std::string lines = ReadFile(dir_ / "lines.jsonl");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2) << lines;
    EXPECT_NE(lines.find("\"key\":\"love\",\"left\":\"It does not envy {or boast}; \""),
              std::string::npos)
        << lines;
    EXPECT_EQ(ReadFile(pages.scratch().concordanceResults), document);

    // The Collocates page: the shown view's rows.
    f->Front()->Notebook()->SetSelection(FrontPanel::kCollocatesPage);
    CollocatesView* v = f->Front()->Collocates()->Collocates();
    v->KeyBox()->ChangeValue("love");
    v->Count();
    ASSERT_FALSE(v->Result().rows.empty());
    for (const char* ext : {"csv", "tsv", "jsonl"}) {
        const auto shown = dir_ / (std::string("collocates.") + ext);
        SaveAs(f, shown);
        const std::string bytes = ReadFile(shown);
        EXPECT_EQ(bytes.rfind(std::string(ext) == "jsonl" ? "{\"collocate\":" : "collocate", 0),
                  0u)
            << ext << ": " << bytes;
    }
    EXPECT_EQ(prompts_->fileRequests.back(),
              "Choose a file|||Html files (*.htm)|*.htm|Text files (*.txt)|*.txt|CSV files "
              "(*.csv)|*.csv|TSV files (*.tsv)|*.tsv|JSON Lines files (*.jsonl)|*.jsonl|save");
}

TEST_F(SavePrintTest, ConcordanceExtensionsAreExactOtherPagesIgnoreCase) {
    MyFrame* f = OpenProject();
    f->Pages().concordancePage.keyText = "love";
    f->Front()->Concordance()->RunConcordance(vrb::ConcordanceKind::Kwic);
    f->Front()->Wordlist()->BuildWordList();

    f->Front()->Notebook()->SetSelection(FrontPanel::kConcordancePage);
    SaveAs(f, dir_ / "x.HTM");
    const std::vector<wxString> refused = {"File extension not allowed"};
    EXPECT_EQ(prompts_->messages, refused);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "x.HTM"));
    SaveAs(f, dir_ / "x.pdf");  // quietly nothing
    EXPECT_EQ(prompts_->messages, refused);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "x.pdf"));

    f->Front()->Notebook()->SetSelection(FrontPanel::kWordlistPage);
    SaveAs(f, dir_ / "w.HTM");
    EXPECT_EQ(ReadFile(dir_ / "w.HTM").rfind("<HTML><HEAD></HEAD><BODY><PRE>\n", 0), 0u);
    SaveAs(f, dir_ / "w.doc");
    EXPECT_EQ(prompts_->messages.size(), 2u);
    EXPECT_EQ(prompts_->messages.back(), "File extension not allowed");
}

TEST_F(SavePrintTest, ASaveThatCannotBeWrittenKeepsTheWindowAndTheResults) {
    MyFrame* f = OpenProject();
    f->Pages().concordancePage.keyText = "love";
    f->Front()->Concordance()->RunConcordance(vrb::ConcordanceKind::Kwic);
    const std::string results = ReadFile(f->Pages().scratch().concordanceResults);
    {
        wxLogNull quiet;  // the toolkit's log reports the failure
        SaveAs(f, dir_ / "no-such-folder" / "k.txt");
    }
    EXPECT_FALSE(std::filesystem::exists(dir_ / "no-such-folder"));
    EXPECT_EQ(ReadFile(f->Pages().scratch().concordanceResults), results);
    EXPECT_TRUE(f->IsShown());
}

TEST_F(SavePrintTest, PreviewOpensWithPagesForEachPage) {
    MyFrame* f = OpenProject();
    f->Pages().concordancePage.keyText = "love";
    f->Front()->Concordance()->RunConcordance(vrb::ConcordanceKind::Kwic);
    f->Front()->Wordlist()->BuildWordList();
    f->Front()->Statistics()->BuildStatistics();
    for (int page : {FrontPanel::kConcordancePage, FrontPanel::kWordlistPage,
                     FrontPanel::kStatisticsPage}) {
        f->Front()->Notebook()->SetSelection(page);
        SendCommand(f, wxEVT_MENU, wxID_PREVIEW);
        wxPreviewFrame* preview = nullptr;
        for (wxWindow* w : wxTopLevelWindows) {
            if (auto* p = dynamic_cast<wxPreviewFrame*>(w)) preview = p;
        }
        ASSERT_NE(preview, nullptr) << "page " << page;
        wxPrintPreviewBase* shown = nullptr;
        for (wxWindow* child : preview->GetChildren()) {
            if (auto* bar = dynamic_cast<wxPreviewControlBar*>(child)) {
                shown = bar->GetPrintPreview();
            }
        }
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->IsOk());
        EXPECT_GE(shown->GetMaxPage(), 1) << "page " << page;
        preview->Destroy();
        testing::Pump();
    }
}

}  // namespace
}  // namespace vrb::gui
