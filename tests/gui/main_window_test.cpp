// The main window in a real toolkit session: its state after start-up, the
// menus, the toolbar toggle, enabling project commands, the filter row and
// the tab size.
#include <wx/dcclient.h>
#include <wx/filefn.h>
#include <wx/html/helpfrm.h>
#include <wx/html/helpwnd.h>
#include <wx/filesys.h>
#include <wx/notebook.h>
#include <wx/statusbr.h>
#include <wx/textfile.h>
#include <wx/filename.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <initializer_list>

#include "alphabet/keypad.h"
#include "app/front_panel.h"
#include "app/gui_ids.h"
#include "app/legals.h"
#include "app/resource_files.h"
#include "gui_test_support.h"
#include "scripted_prompts.h"
#include "statistics/statistics_panel.h"
#include "wordlist/wordlist_panel.h"

namespace vrb::gui {
namespace {

using testing::MainWindowTest;
using testing::Pump;
using testing::PumpUntil;
using testing::SendCommand;

// Checks the frame straight after Open(), with no project loaded: the title, which top menus and
// commands are enabled, the View check marks, the toolbar tools, the three notebook pages, the
// hidden filter row and the status bar.
TEST_F(MainWindowTest, StartsWithProjectCommandsDisabled) {
    MyFrame* f = Open();
    EXPECT_EQ(f->GetTitle(), "Verbarium 4.0.9 (build 110)");

    wxMenuBar* bar = f->GetMenuBar();
    ASSERT_EQ(bar->GetMenuCount(), 4u);
    // IsEnabledTop takes a menu position, not an id; position 1 is the View menu, and a later test
    // pins position 0 as File and 3 as Help.
    EXPECT_FALSE(bar->IsEnabledTop(1)) << "the whole View menu waits for a project";
    EXPECT_TRUE(bar->IsEnabledTop(0));
    EXPECT_TRUE(bar->IsEnabledTop(2));
    // These commands need an open project; streaming the id after each expectation names the one
    // that failed.
    for (int id : std::initializer_list<int>{wxID_SAVE, wxID_PRINT, wxID_PREVIEW,
                                             int(kIdApplyStopList), int(kIdImportKeysTable),
                                             int(kIdExportKeysTable), int(kIdClearKeysTable)}) {
        EXPECT_FALSE(bar->IsEnabled(id)) << id;
    }
    // These commands work without a project, so they must already be enabled at start-up.
    for (int id : std::initializer_list<int>{wxID_NEW, wxID_OPEN, wxID_PRINT_SETUP, wxID_EXIT,
                                             int(kIdOptions), int(kIdRunScript),
                                             int(kIdHelpContents), int(wxID_ABOUT)}) {
        EXPECT_TRUE(bar->IsEnabled(id)) << id;
    }
    // Toolbar and KeyWords start checked and Filter Row unchecked, matching the toolbar that
    // exists and the filter controls that are hidden below.
    EXPECT_TRUE(bar->IsChecked(kIdViewToolbar));
    EXPECT_TRUE(bar->IsChecked(kIdViewKeyWords));
    EXPECT_FALSE(bar->IsChecked(kIdViewFilterRow));

    wxToolBar* tools = f->GetToolBar();
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->GetId(), kIdToolbar);
    EXPECT_TRUE(tools->GetToolEnabled(wxID_NEW));
    EXPECT_TRUE(tools->GetToolEnabled(wxID_OPEN));
    // Only New and Open are usable before a project; What Is Help stays disabled here and also
    // after project commands are enabled in later tests.
    for (int id :
         std::initializer_list<int>{wxID_SAVE, wxID_PRINT, int(kIdKeyPad), int(kIdWhatIsHelp)}) {
        EXPECT_FALSE(tools->GetToolEnabled(id)) << id;
    }

    // Concordance is the page selected at start, and the whole front panel stays disabled until a
    // project enables it.
    EXPECT_EQ(f->Front()->Notebook()->GetSelection(), FrontPanel::kConcordancePage);
    EXPECT_EQ(f->Front()->Notebook()->GetPageText(0), "Concordance");
    EXPECT_EQ(f->Front()->Notebook()->GetPageText(1), "Word List");
    EXPECT_EQ(f->Front()->Notebook()->GetPageText(2), "Statistics");
    EXPECT_FALSE(f->Front()->IsEnabled());
    EXPECT_FALSE(f->KeyWordsButton()->IsEnabled());
    EXPECT_FALSE(f->WordOrder()->IsEnabled());
    EXPECT_FALSE(f->Invert()->IsEnabled());
    EXPECT_FALSE(f->Invert()->GetValue());

    // The word order list holds six orders with the first one selected; only the first and last
    // labels are pinned.
    ASSERT_EQ(f->WordOrder()->GetCount(), 6u);
    EXPECT_EQ(f->WordOrder()->GetSelection(), 0);
    EXPECT_EQ(f->WordOrder()->GetString(0), "Ascending Alphabetic Order");
    EXPECT_EQ(f->WordOrder()->GetString(5), "Decreasing Length Order");
    EXPECT_EQ(f->KeywordSummary()->GetSize().GetWidth(), 170);
    EXPECT_FALSE(f->KeywordSummary()->IsEditable());

    // The filter row matches the unchecked Filter Row item, and its button is also disabled
    // because Filtered starts off.
    EXPECT_FALSE(f->Filtered()->IsShown());
    EXPECT_FALSE(f->FilterField()->IsShown());
    EXPECT_FALSE(f->FilterButton()->IsShown());
    EXPECT_FALSE(f->FilterButton()->IsEnabled());

    wxStatusBar* status = f->GetStatusBar();
    ASSERT_NE(status, nullptr);
    // Field 0 takes menu help and progress text, while fields 1 and 2 are written through the host
    // in a later test.
    EXPECT_EQ(status->GetFieldsCount(), 4);
    EXPECT_EQ(status->GetName(), "status_line");
}

// Every command of the menus with its label, kind and help string.
TEST_F(MainWindowTest, MenusCarryTheirLabelsKindsAndHelp) {
    // One expected menu item: the full label with its & mnemonic and its tab-separated
    // accelerator, the item kind (normal or check), and the help text, where null means the help
    // is not compared.
    struct Row {
        int id;
        const char* label;
        wxItemKind kind;
        const char* help;
    };
    const Row rows[] = {
        {wxID_NEW, "&New\tCtrl-N", wxITEM_NORMAL, "New"},
        {wxID_OPEN, "&Open\tCtrl-O", wxITEM_NORMAL, "Open"},
        {wxID_SAVE, "&Save\tCtrl-S", wxITEM_NORMAL, "Save"},
        {wxID_PRINT_SETUP, "Page_Set&up", wxITEM_NORMAL, "Page Setup"},
        {wxID_PREVIEW, "Preview", wxITEM_NORMAL, "Preview"},
        {wxID_PRINT, "&Print\tCtrl-P", wxITEM_NORMAL, "Print"},
        {wxID_EXIT, "E&xit\t", wxITEM_NORMAL, "Exit"},
        {kIdViewProject, "&Project", wxITEM_NORMAL, "Project"},
        {kIdViewToolbar, "&Toolbar", wxITEM_CHECK, "Toolbar"},
        {kIdViewKeyWords, "&KeyWords", wxITEM_CHECK, "KeyWords"},
        {kIdKeyPad, "Ke&yPad\tCtrl-Y", wxITEM_NORMAL, "KeyPad"},
        {kIdViewFilterRow, "&Filter Row", wxITEM_CHECK, "Filter Row"},
        {kIdApplyStopList, "Apply a Stop List", wxITEM_NORMAL, "Apply a Stop List"},
        {kIdImportKeysTable, "Import Keys Table", wxITEM_NORMAL, "Import Keys Table"},
        {kIdExportKeysTable, "Export Keys Table", wxITEM_NORMAL, "Export Keys Table"},
        {kIdClearKeysTable, "Clear Keys Table", wxITEM_NORMAL, "Clear Keys Table"},
        {kIdOptions, "Options", wxITEM_NORMAL, "Options"},
        {kIdRunScript, "Run Script...", wxITEM_NORMAL, "Run Script"},
        {kIdHelpContents, "&Contents", wxITEM_NORMAL, ""},
        {kIdHelpSearch, "&Search For Help On...", wxITEM_NORMAL, ""},
        {kIdLegals, "Copyright and &Legals", wxITEM_NORMAL, ""},
        {kIdWebSite, "VRB web site", wxITEM_NORMAL, ""},
        // The toolkit gives the stock id its stock help ("Show about dialog").
        {wxID_ABOUT, "&About Verbarium...", wxITEM_NORMAL, nullptr},
    };
    MyFrame* f = Open();
    for (const Row& row : rows) {
        // FindItem searches every menu of the bar, so the rows need not be grouped by menu; a
        // missing id ends the test at the ASSERT.
        wxMenuItem* item = f->GetMenuBar()->FindItem(row.id);
        ASSERT_NE(item, nullptr) << row.id;
        EXPECT_EQ(item->GetItemLabel(), row.label) << row.id;
        EXPECT_EQ(item->GetKind(), row.kind) << row.id;
        if (row.help != nullptr) {
            EXPECT_EQ(item->GetHelp(), row.help) << row.id;
        }
    }
    // Only the first and last top-level labels are pinned here.
    EXPECT_EQ(f->GetMenuBar()->GetMenuLabel(0), "&File");
    EXPECT_EQ(f->GetMenuBar()->GetMenuLabel(3), "&Help");
}

// Unchecking View > Toolbar leaves the frame without a toolbar and checking it again builds a new
// one, with its tool order, short help and enabled state taken from the current project state.
TEST_F(MainWindowTest, ToolbarToggleDeletesAndRecreatesIt) {
    MyFrame* f = Open();
    // The check mark is set before the command is sent, so the menu and the handler agree the way
    // a real click would leave them.
    f->GetMenuBar()->Check(kIdViewToolbar, false);
    SendCommand(f, wxEVT_MENU, kIdViewToolbar, false);
    Pump();
    EXPECT_EQ(f->GetToolBar(), nullptr);

    f->GetMenuBar()->Check(kIdViewToolbar, true);
    SendCommand(f, wxEVT_MENU, kIdViewToolbar, true);
    Pump();
    wxToolBar* tools = f->GetToolBar();
    ASSERT_NE(tools, nullptr);
    // New, Open, Save | Print | KeyPad, What Is Help
    const std::pair<int, int> positions[] = {{wxID_NEW, 0},   {wxID_OPEN, 1}, {wxID_SAVE, 2},
                                             {wxID_PRINT, 4}, {kIdKeyPad, 6}, {kIdWhatIsHelp, 7}};
    // Gaps at positions 3 and 5 hold the separators shown in the layout comment, so Print sits at
    // 4 and KeyPad at 6.
    for (const auto& [id, pos] : positions) EXPECT_EQ(tools->GetToolPos(id), pos) << id;
    EXPECT_FALSE(tools->GetToolEnabled(kIdWhatIsHelp));
    // A rebuilt toolbar does not enable Save on its own; it follows the project state, and there
    // is still no project.
    EXPECT_FALSE(tools->GetToolEnabled(wxID_SAVE)) << "still no project";
    EXPECT_EQ(tools->GetToolShortHelp(wxID_SAVE), "Save As...");
    EXPECT_EQ(tools->GetToolShortHelp(kIdKeyPad), "KeyPad");

    // With a project the recreated toolbar offers Save, Print and KeyPad.
    f->EnableProjectCommands(true);
    // Toggling off and on again after enabling project commands forces a rebuild under a project,
    // so the enabled tools below come from the rebuild itself.
    f->GetMenuBar()->Check(kIdViewToolbar, false);
    SendCommand(f, wxEVT_MENU, kIdViewToolbar, false);
    f->GetMenuBar()->Check(kIdViewToolbar, true);
    SendCommand(f, wxEVT_MENU, kIdViewToolbar, true);
    Pump();
    tools = f->GetToolBar();
    ASSERT_NE(tools, nullptr);
    for (int id : std::initializer_list<int>{wxID_SAVE, wxID_PRINT, int(kIdKeyPad)}) {
        EXPECT_TRUE(tools->GetToolEnabled(id)) << id;
    }
    EXPECT_FALSE(tools->GetToolEnabled(kIdWhatIsHelp));
}

// EnableProjectCommands(true) enables the View menu, the project commands and the front panel;
// false disables them again and puts the notebook back on Concordance.
TEST_F(MainWindowTest, EnablingProjectCommandsOpensViewAndReturnsToConcordance) {
    MyFrame* f = Open();
    f->EnableProjectCommands(true);
    wxMenuBar* bar = f->GetMenuBar();
    EXPECT_TRUE(bar->IsEnabledTop(1));
    for (int id :
         std::initializer_list<int>{wxID_SAVE, wxID_PRINT, wxID_PREVIEW, int(kIdClearKeysTable)}) {
        EXPECT_TRUE(bar->IsEnabled(id)) << id;
    }
    EXPECT_TRUE(f->Front()->IsEnabled());
    EXPECT_TRUE(f->KeyWordsButton()->IsEnabled());
    EXPECT_TRUE(f->WordOrder()->IsEnabled());

    // Statistics is selected first so that the return to Concordance can actually be observed.
    f->Front()->Notebook()->SetSelection(FrontPanel::kStatisticsPage);
    f->EnableProjectCommands(false);
    EXPECT_EQ(f->Front()->Notebook()->GetSelection(), FrontPanel::kConcordancePage);
    EXPECT_FALSE(bar->IsEnabledTop(1));
    EXPECT_FALSE(bar->IsEnabled(wxID_PREVIEW));
    // Toolbar tools follow the same switch as the menu items.
    EXPECT_FALSE(f->GetToolBar()->GetToolEnabled(wxID_PRINT));
}

// Unchecking View > KeyWords only clears its own mark: the toolbar and the KeyWords button both
// stay.
TEST_F(MainWindowTest, KeyWordsViewItemOnlyTogglesItsMark) {
    MyFrame* f = Open();
    f->EnableProjectCommands(true);
    f->GetMenuBar()->Check(kIdViewKeyWords, false);
    SendCommand(f, wxEVT_MENU, kIdViewKeyWords, false);
    EXPECT_FALSE(f->GetMenuBar()->IsChecked(kIdViewKeyWords));
    EXPECT_NE(f->GetToolBar(), nullptr);
    EXPECT_TRUE(f->KeyWordsButton()->IsShown());
}

// The Filter Row item shows and hides all three filter controls together.
TEST_F(MainWindowTest, FilterRowItemShowsAndHidesTheFilterControls) {
    MyFrame* f = Open();
    f->EnableProjectCommands(true);
    f->GetMenuBar()->Check(kIdViewFilterRow, true);
    SendCommand(f, wxEVT_MENU, kIdViewFilterRow, true);
    EXPECT_TRUE(f->Filtered()->IsShown());
    EXPECT_TRUE(f->FilterField()->IsShown());
    EXPECT_TRUE(f->FilterButton()->IsShown());

    f->GetMenuBar()->Check(kIdViewFilterRow, false);
    SendCommand(f, wxEVT_MENU, kIdViewFilterRow, false);
    EXPECT_FALSE(f->Filtered()->IsShown());
    EXPECT_FALSE(f->FilterField()->IsShown());
    EXPECT_FALSE(f->FilterButton()->IsShown());
}

TEST_F(MainWindowTest, FilteredSwitchesTheFilterAndTheSourceButtons) {
    MyFrame* f = Open();
    auto* prompts = UseScriptedPrompts(f);
    f->EnableProjectCommands(true);
    f->GetMenuBar()->Check(kIdViewFilterRow, true);
    SendCommand(f, wxEVT_MENU, kIdViewFilterRow, true);
    // On, off, then on again checks both directions, and also that switching back on after an off
    // still updates every control.
    for (const bool on : {true, false, true}) {
        SCOPED_TRACE(on);
        // SetValue on a check box raises no event, so the matching command is sent separately with
        // the same state.
        f->Filtered()->SetValue(on);
        SendCommand(f, wxEVT_CHECKBOX, kIdFilteredCheck, on);
        // The flag is kept in two places, the page selection state and the workbench filters, and
        // both must follow the box.
        EXPECT_EQ(f->Pages().selection.filtered, on);
        EXPECT_EQ(f->Workbench().filters().filtered, on);
        EXPECT_EQ(f->FilterField()->IsEnabled(), on);
        EXPECT_EQ(f->FilterButton()->IsEnabled(), on);
        // The source buttons of the two list pages give way to the filter.
        EXPECT_EQ(f->Front()->Wordlist()->AllButton()->IsShown(), !on);
        EXPECT_EQ(f->Front()->Wordlist()->KeyWordsButton()->IsShown(), !on);
        EXPECT_EQ(f->Front()->Statistics()->AllButton()->IsShown(), !on);
        EXPECT_EQ(f->Front()->Statistics()->KeyWordsButton()->IsShown(), !on);
    }
    // "Filter" with an empty field says what it wants instead of nothing.
    f->FilterField()->ChangeValue("  ");
    SendCommand(f, wxEVT_BUTTON, kIdFilterButton);
    EXPECT_EQ(prompts->messages, (std::vector<wxString>{kEmptyFilterMessage}));
    EXPECT_TRUE(prompts->shownTitles.empty()) << "no dialog";
    // The help book has the page the message names.
    EXPECT_TRUE(wxFileName::FileExists(ProgramFolder() + "/vrbhelp/filters.htm"));
}

// Both the declared minimum size and an actual resize must respect kMainMinWidth and
// kMainMinHeight.
TEST_F(MainWindowTest, TheWindowKeepsASizeThatShowsThePagesAndStatusFieldZeroItsHelp) {
    MyFrame* f = Open();
    EXPECT_GE(f->GetMinSize().GetWidth(), kMainMinWidth);
    EXPECT_GE(f->GetMinSize().GetHeight(), kMainMinHeight);
    // A restore to a tiny size (182 x 67 once) stops at the minimum.
    f->SetSize(182, 67);
    Pump();
    EXPECT_GE(f->GetSize().GetWidth(), kMainMinWidth);
    EXPECT_GE(f->GetSize().GetHeight(), kMainMinHeight);
    // The frame goes back to its normal size before measuring, so the field-0 width checked below
    // is the one the window normally has.
    f->SetSize(kMainWidth, kMainHeight);
    // Status field 0 shows each menu's help text whole (20 pixels showed "F..").
    wxStatusBar* bar = f->GetStatusBar();
    wxRect field;
    ASSERT_TRUE(bar->GetFieldRect(0, field));
    // Text is measured with the status bar's own font through a client DC, so the widths match
    // what the bar would draw.
    wxClientDC dc(bar);
    dc.SetFont(bar->GetFont());
    // Every item of every menu is checked, including items with empty help, whose measured width
    // is zero.
    for (size_t m = 0; m < f->GetMenuBar()->GetMenuCount(); ++m) {
        for (const wxMenuItem* item : f->GetMenuBar()->GetMenu(m)->GetMenuItems()) {
            EXPECT_GE(field.GetWidth(), dc.GetTextExtent(item->GetHelp()).GetWidth())
                << item->GetHelp();
        }
    }
}

TEST_F(MainWindowTest, TabsShareTheWholeWindowWidth) {
    // The expected widths fit (window width − 45) / 3 truncated, with the height fixed at 20: 630
    // gives 195, 50 gives 1, and 800 gives the 251 awaited below.
    EXPECT_EQ(TabSizeFor(630), wxSize(195, 20));
    EXPECT_EQ(TabSizeFor(1000), wxSize(318, 20));  // 333 after truncating division
    EXPECT_EQ(TabSizeFor(50), wxSize(1, 20));

    MyFrame* f = Open();
    f->SetSize(800, 500);
    // The tab size is recomputed on resize only after events run, so the test pumps until
    // LastTabSize matches; on failure it reports both widths.
    ASSERT_TRUE(PumpUntil([f] { return f->LastTabSize().GetWidth() == 251; }))
        << "tab width " << f->LastTabSize().GetWidth() << " for window width "
        << f->GetSize().GetWidth();
    f->SetSize(630, 440);
    ASSERT_TRUE(PumpUntil([f] { return f->LastTabSize() == wxSize(195, 20); }))
        << "tab width " << f->LastTabSize().GetWidth() << " for window width "
        << f->GetSize().GetWidth();
    // Taken from the whole window, not its client area.
    EXPECT_LT(f->GetClientSize().GetHeight(), 440);
}

// View > KeyPad opens the one KeyPad window; a second command brings the
// same one forward.
TEST_F(MainWindowTest, KeyPadCommandOpensOneKeyPad) {
    MyFrame* f = Open();
    f->EnableProjectCommands(true);
    // A project must be open first, since KeyPad is disabled without one.
    SendCommand(f, wxEVT_MENU, kIdKeyPad);
    KeyPadView1* pad = OpenKeyPad();
    ASSERT_NE(pad, nullptr);
    EXPECT_TRUE(pad->IsShown());
    SendCommand(f, wxEVT_MENU, kIdKeyPad);
    // The second command must return the window already open rather than create a second one.
    EXPECT_EQ(OpenKeyPad(), pad);
    // Destroy on a top-level window takes effect during event processing, so Pump runs it; the
    // main frame must still be shown afterwards.
    pad->Destroy();
    testing::Pump();
    EXPECT_TRUE(f->IsShown());
}

TEST_F(MainWindowTest, HostWritesStatusFieldsAndBalancesTheBusyCursor) {
    MyFrame* f = Open();
    GuiHost& host = f->Host();
    // Status text goes through the GuiHost into fields 1 and 2; an out-of-range index such as 7
    // must write nothing and must not fail.
    host.setStatus(1, "/home/u/Sonnets.vrb");
    host.setStatus(2, "Sonnets");
    host.setStatus(7, "ignored");  // no such field: no crash, no write
    EXPECT_EQ(f->GetStatusBar()->GetStatusText(1), "/home/u/Sonnets.vrb");
    EXPECT_EQ(f->GetStatusBar()->GetStatusText(2), "Sonnets");

    host.progress("Reading sonnets.txt", 100);  // no page controls yet: status field 0
    EXPECT_EQ(f->GetStatusBar()->GetStatusText(0), "Reading sonnets.txt");

    // Busy calls nest: the depth counts them, and wxIsBusy stays true until the depth returns to
    // zero.
    host.busy(true);
    host.busy(true);
    EXPECT_EQ(host.BusyDepth(), 2);
    EXPECT_TRUE(wxIsBusy());
    host.busy(false);
    host.busy(false);
    // An unmatched busy(false) must not push the depth below zero.
    host.busy(false);  // one too many is ignored
    EXPECT_EQ(host.BusyDepth(), 0);
    EXPECT_FALSE(wxIsBusy());

    // Bytes of the display code page survive the trip to the screen and back.
    const std::string bytes = "caf\xE9 \x9C";
    // The round trip through ToWx and FromWx must return every byte, including those above 0x7F.
    EXPECT_EQ(FromWx(ToWx(bytes)), bytes);
}

TEST_F(MainWindowTest, HelpBookAndLegalTextShipBesideTheProgram) {
    MyFrame* f = Open();
    // wxLogNull silences log output while the help book and files load.
    wxLogNull quiet;
    EXPECT_TRUE(f->InitHelp(ProgramFolder() + "/vrbhelp/vrbhelp"));

    Legals legals(f);
    EXPECT_TRUE(legals.LoadText(ProgramFile("copyrigh.txt")));
    EXPECT_TRUE(legals.Text()->GetValue().Contains("the Verbarium developers"));
    EXPECT_EQ(legals.GetTitle(), "Copyright and Legals");

    Legals missing(f);
    // A missing file makes LoadText return false and leaves the text control empty.
    EXPECT_FALSE(missing.LoadText(ProgramFile("no-such-file.txt")));
    EXPECT_TRUE(missing.Text()->GetValue().empty());
}

// Help > "Search For Help On..." opens the help window on its search tab,
// with a page shown beside it.
TEST_F(MainWindowTest, SearchForHelpOpensOnTheSearchTab) {
    MyFrame* f = Open();
    f->EnableProjectCommands(true);
    wxLogNull quiet;
    // The help book must load, or the search command has nothing to open.
    ASSERT_TRUE(f->InitHelp(ProgramFolder() + "/vrbhelp/vrbhelp"));
    SendCommand(f, wxEVT_MENU, kIdHelpSearch);
    testing::Pump();
    wxHtmlHelpWindow* help = nullptr;
    // The help window is found through its frame among the top-level windows; if several match,
    // the last one wins.
    for (wxWindow* w : wxTopLevelWindows) {
        if (auto* frame = dynamic_cast<wxHtmlHelpFrame*>(w)) help = frame->GetHelpWindow();
    }
    ASSERT_NE(help, nullptr);
    wxNotebook* book = nullptr;
    // Depth-first search that keeps the first notebook it meets; std::function lets the lambda
    // call itself.
    std::function<void(wxWindow*)> find = [&](wxWindow* w) {
        if (book == nullptr) book = dynamic_cast<wxNotebook*>(w);
        for (wxWindow* child : w->GetChildren()) find(child);
    };
    find(help);
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->GetPageText(book->GetSelection()), "Search");
    EXPECT_FALSE(help->GetHtmlWindow()->GetOpenedPage().empty()) << "a page stands beside it";
    // The help frame is destroyed and pumped away so it does not linger into later tests.
    help->GetParent()->Destroy();
    testing::Pump();
}

// Results and help pages end in ".htm"; the HTML window must see them as HTML.
TEST(ToolkitSetUpTest, HtmFilesAreHtmlDocuments) {
    wxFileSystem files;
    std::unique_ptr<wxFSFile> page(files.OpenFile(ProgramFolder() + "/vrbhelp/index.htm"));
    ASSERT_NE(page, nullptr);
    // A file ending in .htm must be reported as text/html by wxFileSystem.
    EXPECT_EQ(page->GetMimeType(), "text/html");
}

TEST(ScratchFilesTest, FiveDistinctHtmNamesInAPrivateFolderDeletedWithTheirOwner) {
    wxArrayString paths;
    wxString folder;
    {
        ScratchFiles scratch;
        folder = scratch.Folder();
        ASSERT_FALSE(folder.empty());
        struct stat info {};
        ASSERT_EQ(::stat(folder.fn_str(), &info), 0) << folder;
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        // Masking with 0777 keeps only the permission bits, which must be owner-only.
        EXPECT_EQ(info.st_mode & 0777, 0700u) << "no one else may add a name to it";
        // wxFileName(folder) treats the last component as a name, so its path is the folder's
        // parent, which must be the temporary directory.
        EXPECT_EQ(wxFileName(folder).GetPath(), wxFileName(wxFileName::GetTempDir(), "").GetPath());
        for (int role = 0; role < ScratchFiles::kRoleCount; ++role) {
            const wxString& path = scratch.Path(ScratchFiles::Role(role));
            EXPECT_TRUE(path.EndsWith(".htm")) << path;
            EXPECT_TRUE(wxFileName(path).GetFullName().StartsWith("vrb")) << path;
            EXPECT_FALSE(wxFileExists(path)) << "names only; the files come later";
            EXPECT_EQ(wxFileName(path).GetPath(), folder) << path;
            // Each role's name must be new to the list, so no two roles share a file.
            EXPECT_EQ(paths.Index(path), wxNOT_FOUND) << "two roles share " << path;
            paths.Add(path);
        }
        // Write three of them, as a session would.
        for (int role : {0, 2, 4}) std::ofstream(paths[role].ToStdString()) << "<HTML></HTML>\n";
    }
    // Once the owner is gone, none of the files and not the folder may remain.
    for (const wxString& path : paths) EXPECT_FALSE(wxFileExists(path)) << path;
    EXPECT_FALSE(wxDirExists(folder)) << folder;
}

}  // namespace
}  // namespace vrb::gui
