// File > Save, Preview and Print of the main window over the pages model:
// nothing without results, each page saved as htm, rtf and txt with the
// bytes the core's savers write, the Concordance page's exact extensions,
// and a preview that opens with pages.
#include <wx/app.h>
#include <wx/notebook.h>
#include <wx/print.h>
#include <wx/cmndata.h>
#include <wx/html/htmprint.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/front_panel.h"
#include "app/prompts.h"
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

// Reads the whole file in binary mode so saved bytes are compared exactly, line endings included;
// a file that cannot be opened gives an empty string.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Fixture whose windows open a saved project of a two-line text through File > Open, with scripted
// prompts answering every file request; SaveAs queues a path and sends File > Save, which saves
// the page shown in the notebook.
class SavePrintTest : public MainWindowTest {
  protected:
    // A window with a project of a short text opened, as File > Open does.
    MyFrame* OpenProject() {
        MyFrame* f = Open();
        prompts_ = UseScriptedPrompts(f);
        f->LoadAlphabetLibrary();
        // The text holds "love" three times, twice on the first line (once capitalised) and once
        // on the second, and braces on the second line for the RTF escaping check.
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
        // The path is queued before the command because Save asks for a file while it runs.
        prompts_->files.push_back(wxString(path.string()));
        SendCommand(f, wxEVT_MENU, wxID_SAVE);
    }

    ScriptedPrompts* prompts_ = nullptr;  // owned by the frame's host
};

TEST_F(SavePrintTest, WithoutResultsSavePreviewAndPrintDoNothing) {
    MyFrame* f = OpenProject();
    // File requests made so far, by the Open, are the baseline.
    const size_t asked = prompts_->fileRequests.size();
    for (int page : {FrontPanel::kConcordancePage, FrontPanel::kWordlistPage}) {
        f->Front()->Notebook()->SetSelection(page);
        SendCommand(f, wxEVT_MENU, wxID_SAVE);
        SendCommand(f, wxEVT_MENU, wxID_PREVIEW);
        SendCommand(f, wxEVT_MENU, wxID_PRINT);
    }
    EXPECT_EQ(prompts_->fileRequests.size(), asked) << "no file dialog without results";
    // Only the main window is a top-level window, so no preview was opened.
    EXPECT_EQ(wxTopLevelWindows.GetCount(), 1u) << "no preview window";
}

TEST_F(SavePrintTest, EachPageSavesAsHtmRtfAndTxtWithTheCoresBytes) {
    MyFrame* f = OpenProject();
    vrb::Pages& pages = f->Pages();
    pages.concordancePage.keyText = "love";
    // A KWIC run on "love", a word list and statistics give each of the three pages results to
    // save.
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
    // For each page and extension the menu save and a direct call to the model's saver, with the
    // same statistics sub-page and print settings, must give identical, non-empty files.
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
    // Braces are control characters in RTF, so the text's braces appear escaped with backslashes.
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
    // The Line kind and an empty citation template set what the rows checked below hold.
    f->Front()->Concordance()->RunConcordance(vrb::ConcordanceKind::Line);
    f->Front()->Wordlist()->BuildWordList();
    f->Front()->Statistics()->BuildStatistics();
    // The page's results document is kept to show later that exporting leaves it unchanged.
    const std::string document = ReadFile(pages.scratch().concordanceResults);

    // Each page and each statistics sub-page, through the menu, against the
    // model's rows for the same page; the first line names the columns.
    struct Case {
        int page;
        int subPage;  // of the Statistics page, else -1
        vrb::ScriptPage model;
        const char* header;
    };
    // An empty header makes the prefix check below pass for any content, so sub-pages 0 and 1 are
    // compared only against the model's bytes.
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
            // The file is removed first so a save that writes nothing cannot pass on the previous
            // case's bytes.
            std::filesystem::remove(shown);
            SaveAs(f, shown);
            vrb::ExportFormat format = vrb::ExportFormat::Csv;
            // The extension is mapped to the model's format, failing the test if the name is
            // unknown.
            ASSERT_TRUE(vrb::exportFormatFromName(ext, format));
            std::ostringstream direct;
            ASSERT_EQ(pages.exportResults(c.model, f->Front()->Statistics()->CurrentSubPage(),
                                          direct, format),
                      vrb::SaveStatus::Saved);
            const std::string bytes = ReadFile(shown);
            EXPECT_FALSE(bytes.empty()) << c.page << " " << ext;
            EXPECT_EQ(bytes, direct.str()) << c.page << " " << ext;
            // rfind from position 0 can only match at the start, so 0 means the file begins with
            // the header.
            if (std::string(ext) == "csv") EXPECT_EQ(bytes.rfind(c.header, 0), 0u) << c.page;
            if (std::string(ext) == "jsonl") EXPECT_EQ(bytes.front(), '{') << c.page;
        }
    }
    // The Line run gave three citations of "love" (two on one line stand
    // once): three rows, and the page's results are the same document.
    f->Front()->Notebook()->SetSelection(FrontPanel::kConcordancePage);
    SaveAs(f, dir_ / "lines.jsonl");
    const std::string lines = ReadFile(dir_ / "lines.jsonl");
    // Three rows but two line breaks: nothing follows the last row.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2) << lines;
    // The second line's "love" has the start of that line as its left context, braces included.
    EXPECT_NE(lines.find("\"key\":\"love\",\"left\":\"It does not envy {or boast}; \""),
              std::string::npos)
        << lines;
    EXPECT_EQ(ReadFile(pages.scratch().concordanceResults), document);

    // The Collocates page: the shown view's rows.
    f->Front()->Notebook()->SetSelection(FrontPanel::kCollocatesPage);
    // The collocates view is counted for "love" so the page has rows to save.
    CollocatesView* v = f->Front()->Collocates()->Collocates();
    v->KeyBox()->ChangeValue("love");
    v->Count();
    ASSERT_FALSE(v->Result().rows.empty());
    for (const char* ext : {"csv", "tsv", "jsonl"}) {
        const auto shown = dir_ / (std::string("collocates.") + ext);
        SaveAs(f, shown);
        const std::string bytes = ReadFile(shown);
        // CSV and TSV begin with the column name, JSON Lines with the first object's key.
        EXPECT_EQ(bytes.rfind(std::string(ext) == "jsonl" ? "{\"collocate\":" : "collocate", 0),
                  0u)
            << ext << ": " << bytes;
    }
    // The Collocates page's request has no RTF filter.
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
    // On the Concordance page extensions must match exactly: an upper-case HTM is refused with a
    // message and nothing is written, while pdf is dropped without a message.
    SaveAs(f, dir_ / "x.HTM");
    const std::vector<wxString> refused = {"File extension not allowed"};
    EXPECT_EQ(prompts_->messages, refused);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "x.HTM"));
    SaveAs(f, dir_ / "x.pdf");  // quietly nothing
    EXPECT_EQ(prompts_->messages, refused);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "x.pdf"));

    f->Front()->Notebook()->SetSelection(FrontPanel::kWordlistPage);
    // Other pages match the extension regardless of case, so w.HTM is written as HTML; doc still
    // gets the refusal, the second message in the list.
    SaveAs(f, dir_ / "w.HTM");
    EXPECT_EQ(ReadFile(dir_ / "w.HTM").rfind("<HTML><HEAD></HEAD><BODY><PRE>\n", 0), 0u);
    SaveAs(f, dir_ / "w.doc");
    EXPECT_EQ(prompts_->messages.size(), 2u);
    EXPECT_EQ(prompts_->messages.back(), "File extension not allowed");
}

// A name without an extension takes the first extension of the chosen filter; for example
// "/tmp/charity" with filter 2 takes *.txt from the third pair. A name with any extension, an
// index past the list or an empty name comes back unchanged.
TEST(SaveNameTest, ANameWithoutExtensionTakesTheChosenFilters) {
    const wxString wildcard =
        "Rtf files (*.rtf)|*.rtf|Html files (*.htm)|*.htm|Text files (*.txt)|*.txt";
    struct Case {
        const char* path;
        int filter;
        const char* expected;
    };
    const Case cases[] = {
        {"/tmp/charity", 0, "/tmp/charity.rtf"},     // the first filter
        {"/tmp/charity", 2, "/tmp/charity.txt"},     // the third
        {"/tmp/charity.htm", 0, "/tmp/charity.htm"}, // an extension of its own stays
        {"/tmp/charity.doc", 1, "/tmp/charity.doc"}, // even one the page refuses
        {"/tmp/charity", 7, "/tmp/charity"},         // no such filter
        {"", 0, ""},                                 // cancelled
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WithFilterExtension(c.path, wildcard, c.filter), c.expected)
            << c.path << " " << c.filter;
    }
    // A pattern of *.* supplies no extension; with several patterns the first one is used.
    EXPECT_EQ(WithFilterExtension("/tmp/x", "All files (*.*)|*.*", 0), "/tmp/x");
    EXPECT_EQ(WithFilterExtension("/tmp/x", "Rtf (*.rtf;*.RTF)|*.rtf;*.RTF", 0), "/tmp/x.rtf");
}

TEST_F(SavePrintTest, ARefusedNameBringsTheDialogBackWithThatName) {
    MyFrame* f = OpenProject();
    f->Pages().concordancePage.keyText = "love";
    f->Front()->Concordance()->RunConcordance(vrb::ConcordanceKind::Kwic);
    f->Front()->Notebook()->SetSelection(FrontPanel::kConcordancePage);
    // The first name is refused, so the second queued name answers the dialog that comes back.
    prompts_->files = {wxString((dir_ / "charity.doc").string()),
                       wxString((dir_ / "charity.rtf").string())};
    prompts_->fileRequests.clear();
    SendCommand(f, wxEVT_MENU, wxID_SAVE);
    EXPECT_EQ(prompts_->messages, (std::vector<wxString>{"File extension not allowed"}));
    ASSERT_EQ(prompts_->fileRequests.size(), 2u);
    // The second request opens in the refused name's folder with that file name filled in.
    EXPECT_TRUE(prompts_->fileRequests[1].StartsWith(
        "Choose a file|" + wxString(dir_.string()) + "|charity.doc|"))
        << prompts_->fileRequests[1];
    EXPECT_FALSE(std::filesystem::exists(dir_ / "charity.doc"));
    EXPECT_EQ(ReadFile(dir_ / "charity.rtf").rfind("{\\rtf1", 0), 0u);
}

TEST_F(SavePrintTest, ThePrintSetUpGivesTheRtfItsPaperOrientationAndMargins) {
    MyFrame* f = OpenProject();
    f->Pages().concordancePage.keyText = "love";
    f->Front()->Concordance()->RunConcordance(vrb::ConcordanceKind::Kwic);
    // Paper, margins and orientation are set on the frame's printing data, which the RTF save
    // reads.
    wxPageSetupDialogData* setup = f->Printing().GetPageSetupData();
    setup->SetPaperSize(wxSize(210, 297));
    setup->SetMarginTopLeft(wxPoint(20, 25));
    setup->SetMarginBottomRight(wxPoint(15, 30));
    f->Printing().GetPrintData()->SetOrientation(wxLANDSCAPE);
    SaveAs(f, dir_ / "set-up.rtf");
    const std::string rtf = ReadFile(dir_ / "set-up.rtf");
    // Millimetres into twips, truncated: 210 -> 11905, 297 -> 16837,
    // 20 -> 1133, 15 -> 850, 25 -> 1417, 30 -> 1700.
    EXPECT_NE(rtf.find("\\landscape"), std::string::npos) << rtf.substr(0, 300);
    // With 1440 twips to the inch and 25.4 mm to the inch, 210 mm is 210 × 1440 / 25.4 = 11905.5,
    // kept as 11905.
    EXPECT_NE(rtf.find("\\paperw11905\\paperh16837"), std::string::npos) << rtf.substr(0, 300);
    EXPECT_NE(rtf.find("\\margl1133\\margr850\\margt1417\\margb1700"), std::string::npos)
        << rtf.substr(0, 300);
    // Portrait and an unknown paper: no orientation, no paper size.
    f->Printing().GetPrintData()->SetOrientation(wxPORTRAIT);
    // A zero paper size counts as unknown.
    setup->SetPaperSize(wxSize(0, 0));
    SaveAs(f, dir_ / "plain.rtf");
    const std::string plain = ReadFile(dir_ / "plain.rtf");
    EXPECT_EQ(plain.find("\\landscape"), std::string::npos);
    EXPECT_EQ(plain.find("\\paperw"), std::string::npos);
}

TEST_F(SavePrintTest, PreviewGivesThePrinterTheProjectsFaceAtThePrintSizes) {
    MyFrame* f = OpenProject();
    f->Pages().concordancePage.keyText = "love";
    f->Front()->Concordance()->RunConcordance(vrb::ConcordanceKind::Kwic);
    f->Front()->Wordlist()->BuildWordList();
    f->Front()->Statistics()->BuildStatistics();
    // The face is the project's font name, read as UTF-8.
    const wxString face =
        wxString::FromUTF8(f->Workbench().project().rules.fontname.c_str());
    for (int page : {FrontPanel::kConcordancePage, FrontPanel::kWordlistPage,
                     FrontPanel::kStatisticsPage}) {
        f->Front()->Notebook()->SetSelection(page);
        SendCommand(f, wxEVT_MENU, wxID_PREVIEW);
        // Larger than the results window's 4, 6, 8, 10, 12, 16 and 22.
        EXPECT_EQ(f->PrintFontSizes(), (std::vector<int>{4, 6, 8, 10, 12, 20, 24})) << page;
        EXPECT_EQ(f->PrintFontFace(), face) << page;
        // Preview frames are destroyed and events pumped so their deletion is done before the next
        // page's preview.
        for (wxWindow* w : wxTopLevelWindows) {
            if (auto* p = dynamic_cast<wxPreviewFrame*>(w)) p->Destroy();
        }
        testing::Pump();
    }
}

TEST_F(SavePrintTest, ASaveThatCannotBeWrittenKeepsTheWindowAndTheResults) {
    MyFrame* f = OpenProject();
    f->Pages().concordancePage.keyText = "love";
    f->Front()->Concordance()->RunConcordance(vrb::ConcordanceKind::Kwic);
    const std::string results = ReadFile(f->Pages().scratch().concordanceResults);
    {
        wxLogNull quiet;  // the toolkit's log reports the failure
        // The target folder does not exist, so the write fails.
        SaveAs(f, dir_ / "no-such-folder" / "k.txt");
    }
    // The save does not create the folder, and the page's results and the window survive the
    // failure.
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
        // The preview frame is looked up among the top-level windows; the last one found is kept.
        wxPreviewFrame* preview = nullptr;
        for (wxWindow* w : wxTopLevelWindows) {
            if (auto* p = dynamic_cast<wxPreviewFrame*>(w)) preview = p;
        }
        ASSERT_NE(preview, nullptr) << "page " << page;
        wxPrintPreviewBase* shown = nullptr;
        // The print preview object is reached through the control bar among the frame's children.
        for (wxWindow* child : preview->GetChildren()) {
            if (auto* bar = dynamic_cast<wxPreviewControlBar*>(child)) {
                shown = bar->GetPrintPreview();
            }
        }
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->IsOk());
        // At least one page shows the results were laid out for printing.
        EXPECT_GE(shown->GetMaxPage(), 1) << "page " << page;
        preview->Destroy();
        testing::Pump();
    }
}

}  // namespace
}  // namespace vrb::gui
