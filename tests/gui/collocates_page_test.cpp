// The "Collocates" page in a real main window on a small project: the
// Collocates view counts and sorts by a clicked column, a double click
// makes the KWIC of the pair on the Concordance page, messages show in the
// status line; the Clusters view counts. Each view is photographed into
// VRB_SCREENSHOTS_DIR when it is set (docs/ holds the pictures), else into
// the test's folder, and the picture is checked to show a window.
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>

#include <algorithm>
#include <fstream>

#include "app/front_panel.h"
#include "collocates/collocates_panel.h"
#include "concordance/concordance_panel.h"
#include "gui_test_support.h"
#include "scripted_prompts.h"
#include "support/recording_host.h"

namespace vrb::gui {
namespace {

using testing::MainWindowTest;
using testing::Pump;
using testing::ScriptedPrompts;
using testing::SendCommand;

class CollocatesPageTest : public MainWindowTest {
  protected:
    MyFrame* OpenProject() {
        MyFrame* f = Open();
        script_ = UseScriptedPrompts(f);
        if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxInitAllImageHandlers();
        OpenFromMenu(
            f, script_,
            SaveProject("books.txt",
                        "<B Gen> <C 1>\n"
                        "<V 1> In the beginning God created the heaven and the earth.\n"
                        "<V 2> And the earth was without form; and love was upon the deep.\n"
                        "<B Song> <C 1>\n"
                        "<V 1> Let him kiss me: for thy love is better than wine.\n"
                        "<V 2> Many waters cannot quench love, neither can the floods drown it.\n",
                        "books.vrb",
                        [](vrb::Workbench&, vrb::ProjectDescription& d) {
                            d.title = "Books";
                            d.references = true;
                        },
                        "bible"));
        return f;
    }

    CollocatesPanel* Page(MyFrame* f) {
        wxNotebook* notebook = f->Front()->Notebook();
        for (size_t i = 0; i < notebook->GetPageCount(); ++i) {
            if (notebook->GetPageText(i) == "Collocates") {
                notebook->SetSelection(i);
                Pump();
                return dynamic_cast<CollocatesPanel*>(notebook->GetPage(i));
            }
        }
        return nullptr;
    }

    // A picture of the main window, read back from the screen, with more
    // than a handful of colours.
    void Photograph(MyFrame* f, const char* name) {
        const char* env = std::getenv("VRB_SCREENSHOTS_DIR");
        const std::string path = (env ? std::string(env) : dir_.string()) + "/" + name;
        f->SetSize(860, 560);  // room for every column of the table
        ASSERT_TRUE(testing::SaveWindowPicture(*f, path));
        wxImage image(path, wxBITMAP_TYPE_PNG);
        ASSERT_TRUE(image.IsOk());
        EXPECT_GE(image.CountColours(16), 8u) << path;
    }

    ScriptedPrompts* script_ = nullptr;
};

TEST_F(CollocatesPageTest, CountSortAndMakeTheKwicOfAPair) {
    MyFrame* f = OpenProject();
    CollocatesPanel* page = Page(f);
    ASSERT_NE(page, nullptr);
    CollocatesView* v = page->Collocates();
    v->KeyBox()->ChangeValue("love");
    v->Left()->SetValue(2);
    v->Right()->SetValue(2);
    v->Count();
    // After the count Stop is off again and the other pages take input.
    EXPECT_FALSE(v->StopButton()->IsEnabled());
    EXPECT_TRUE(f->Front()->Concordance()->IsEnabled());
    // The same table as the core's: the view adds nothing of its own.
    vrb::CollocateRequest request;
    request.keyText = "love";
    request.left = request.right = 2;
    request.text = vrb::analysisText(f->Pages());
    vrb::AnalysisSession session = vrb::analysisSession(f->Pages(), nullptr);
    const vrb::CollocateResult expected = vrb::countCollocates(request, session);
    ASSERT_EQ(v->List()->GetItemCount(), static_cast<int>(expected.rows.size()));
    ASSERT_GT(expected.rows.size(), 3u);
    EXPECT_EQ(v->List()->GetItemText(0, 1),
              wxString::Format("%lld", (long long)expected.rows[0].count));

    // A click on "Collocate" sorts A to Z, a second click Z to A.
    wxListEvent click(wxEVT_LIST_COL_CLICK, v->List()->GetId());
    click.m_col = 0;
    v->List()->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(v->List()->GetItemText(0, 0), "and");
    v->List()->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(v->List()->GetItemText(0, 0), "was");
    Photograph(f, "collocates-view.png");

    // A double click on "thy" puts "love thy" into the Concordance page and
    // runs its KWIC: one line holds both.
    long thy = -1;
    for (long i = 0; i < v->List()->GetItemCount(); ++i)
        if (v->List()->GetItemText(i, 0) == "thy") thy = i;
    ASSERT_GE(thy, 0);
    wxListEvent activate(wxEVT_LIST_ITEM_ACTIVATED, v->List()->GetId());
    activate.m_itemIndex = thy;
    v->List()->GetEventHandler()->ProcessEvent(activate);
    Pump();
    EXPECT_EQ(f->Front()->Notebook()->GetSelection(), FrontPanel::kConcordancePage);
    EXPECT_EQ(f->Front()->Concordance()->KeyBox()->GetValue(), "love thy");
    EXPECT_EQ(f->Front()->Concordance()->KeyChoice()->GetValue(), "allKeys");
    EXPECT_EQ(f->Pages().concordanceStatus(), " allKeys, 1 citation");
}

TEST_F(CollocatesPageTest, MessagesShowInTheStatusLine) {
    MyFrame* f = OpenProject();
    CollocatesView* v = Page(f)->Collocates();
    v->KeyBox()->ChangeValue("love");
    v->Left()->SetValue(0);
    v->Right()->SetValue(0);
    v->Count();
    EXPECT_EQ(v->Status()->GetLabel(),
              "The window must be 0 to 50 words on each side and hold at least one word "
              "(asked: 0 left, 0 right)");
    EXPECT_EQ(v->List()->GetItemCount(), 0);
    v->Right()->SetValue(1);
    v->Minimum()->SetValue(50);
    v->Count();
    EXPECT_EQ(v->Status()->GetLabel(),
              "No collocate occurs 50 times or more; the highest count is 1");
    v->KeyBox()->ChangeValue("zebra");
    v->Count();
    EXPECT_EQ(v->Status()->GetLabel(), "\"zebra\" does not occur in the text");
}

TEST_F(CollocatesPageTest, ClustersCountAndSort) {
    MyFrame* f = OpenProject();
    CollocatesPanel* page = Page(f);
    page->Views()->SetSelection(1);
    ClustersView* v = page->Clusters();
    v->Words()->SetValue(2);
    v->Minimum()->SetValue(2);
    v->Count();
    ASSERT_EQ(v->List()->GetItemCount(), 2);
    EXPECT_EQ(v->List()->GetItemText(0, 0), "and the");
    EXPECT_EQ(v->List()->GetItemText(0, 1), "2");
    EXPECT_EQ(v->List()->GetItemText(0, 2), "1");
    EXPECT_EQ(v->List()->GetItemText(1, 0), "the earth");
    v->Minimum()->SetValue(1);
    v->KeyBox()->ChangeValue("love");
    v->Count();
    EXPECT_EQ(v->List()->GetItemCount(), 6);
    Photograph(f, "clusters-view.png");
}

std::string ReadBack(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// File > Save on this page writes the shown table: tab-separated text for
// ".txt", an HTML document for ".htm", nothing for another extension. A
// project opened afterwards starts with empty tables.
TEST_F(CollocatesPageTest, SaveWritesTheShownTableAndOpeningClearsIt) {
    MyFrame* f = OpenProject();
    CollocatesPanel* page = Page(f);
    CollocatesView* v = page->Collocates();
    v->KeyBox()->ChangeValue("love");
    v->Left()->SetValue(2);
    v->Right()->SetValue(2);
    v->Count();
    ASSERT_GT(v->List()->GetItemCount(), 3);

    const auto txt = dir_ / "love.txt";
    script_->files.push_back(wxString(txt.string()));
    SendCommand(f, wxEVT_MENU, wxID_SAVE);
    const std::string table = ReadBack(txt);
    EXPECT_EQ(table.rfind("Collocate\t", 0), 0u) << table;
    // "Many waters cannot quench love, neither can": "quench" once beside it.
    EXPECT_NE(table.find("\nquench\t1\t1\t"), std::string::npos) << table;
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), v->List()->GetItemCount() + 1);

    const auto htm = dir_ / "love.htm";
    script_->files.push_back(wxString(htm.string()));
    SendCommand(f, wxEVT_MENU, wxID_SAVE);
    const std::string html = ReadBack(htm);
    EXPECT_NE(html.find("charset=windows-1252"), std::string::npos) << html;
    EXPECT_NE(html.find("quench"), std::string::npos) << html;

    const auto rtf = dir_ / "love.rtf";
    script_->files.push_back(wxString(rtf.string()));
    SendCommand(f, wxEVT_MENU, wxID_SAVE);
    EXPECT_FALSE(std::filesystem::exists(rtf));
    ASSERT_FALSE(script_->messages.empty());
    EXPECT_EQ(script_->messages.back(), "File extension not allowed");

    // The Clusters view shown: its table is saved.
    page->Views()->SetSelection(1);
    ClustersView* c = page->Clusters();
    c->Words()->SetValue(2);
    c->Minimum()->SetValue(2);
    c->Count();
    const auto clusters = dir_ / "clusters.txt";
    script_->files.push_back(wxString(clusters.string()));
    SendCommand(f, wxEVT_MENU, wxID_SAVE);
    EXPECT_NE(ReadBack(clusters).find("\nand the\t2\t1"), std::string::npos) << ReadBack(clusters);

    script_->files.push_back(wxString((dir_ / "bible" / "books.vrb").string()));
    SendCommand(f, wxEVT_MENU, wxID_OPEN);
    EXPECT_EQ(v->List()->GetItemCount(), 0);
    EXPECT_EQ(c->List()->GetItemCount(), 0);
}

}  // namespace
}  // namespace vrb::gui
