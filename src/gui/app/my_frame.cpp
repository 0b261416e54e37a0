/*
 * Builds and runs the main window: menus, toolbar, a selection row of keyword and order controls,
 * a four-field status bar and the notebook of pages. Menu, button and notebook events are turned
 * into calls on pages_ (the shown page, the selection, saving and printing results) and on
 * workbench_ (options, keywords, keys table). host_ reports status texts back through a listener,
 * which keeps pages_'s project path and the field widths current. Project-specific controls stay
 * disabled until EnableProjectCommands(true), and closing waits for any running operation to stop.
 */
#include "app/my_frame.h"

#include <wx/cshelp.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/utils.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/cmndata.h>
#include <wx/dcclient.h>

#include <algorithm>

#include "app/front_panel.h"
#include "collocates/collocates_panel.h"
#include "file_replace.h"
#include "app/gui_ids.h"
#include "app/legals.h"
#include "app/options_window.h"
#include "app/resource_files.h"
#include "app/scratch_files.h"
#include "app/save_rows.h"
#include "app/script_actions.h"
#include "alphabet/keypad.h"
#include "concordance/keys_table_dialog.h"
#include "select/keywords_dialog.h"
#include "pages/project_keywords_file.h"
#include "select/reference_filter_dialog.h"
#include "alphabet/encodings.h"
#include "concordance/concordance_panel.h"
#include "project/project_lifecycle.h"
#include "statistics/statistics_panel.h"
#include "wordlist/wordlist_panel.h"

namespace vrb::gui {

namespace {

// The maker's web site, opened by Help > "VRB web site".
constexpr const char* kWebSite = "https://verbarium.example.org";

// The position of each entry is the number stored in pages_.selection.wordOrder by OnWordOrder, so
// the order of the entries is what the pages read.
const char* const kWordOrders[] = {
    "Ascending Alphabetic Order", "Descending Alphabetic Order", "Increasing Frequency Order",
    "Decreasing Frequency Order", "Increasing Length Order",     "Decreasing Length Order",
};

}  // namespace

wxSize TabSizeFor(int windowWidth) {
    // A third of the window's width less 15 pixels, 20 high: a 900-pixel window gives 285 by 20.
    return wxSize(windowWidth / 3 - 15, 20);
}

// clang-format off
wxBEGIN_EVENT_TABLE(MyFrame, wxFrame)
    EVT_MENU(wxID_NEW, MyFrame::OnNew)
    EVT_MENU(wxID_OPEN, MyFrame::OnOpen)
    EVT_MENU(wxID_SAVE, MyFrame::OnSave)
    EVT_MENU(wxID_PRINT_SETUP, MyFrame::OnPageSetup)
    EVT_MENU(wxID_PREVIEW, MyFrame::OnPreview)
    EVT_MENU(wxID_PRINT, MyFrame::OnPrint)
    EVT_MENU(wxID_EXIT, MyFrame::OnExit)
    EVT_MENU(kIdViewProject, MyFrame::OnViewProject)
    EVT_MENU(kIdViewToolbar, MyFrame::OnViewToolbar)
    EVT_MENU(kIdViewKeyWords, MyFrame::OnViewKeyWords)
    EVT_MENU(kIdViewFilterRow, MyFrame::OnViewFilterRow)
    EVT_MENU(kIdKeyPad, MyFrame::OnKeyPad)
    EVT_MENU(kIdApplyStopList, MyFrame::OnApplyStopList)
    EVT_MENU(kIdImportKeysTable, MyFrame::OnImportKeysTable)
    EVT_MENU(kIdExportKeysTable, MyFrame::OnExportKeysTable)
    EVT_MENU(kIdClearKeysTable, MyFrame::OnClearKeysTable)
    EVT_MENU(kIdOptions, MyFrame::OnOptions)
    EVT_MENU(kIdRunScript, MyFrame::OnRunScript)
    EVT_MENU(kIdHelpContents, MyFrame::OnHelpContents)
    EVT_MENU(kIdHelpSearch, MyFrame::OnHelpSearch)
    EVT_MENU(kIdLegals, MyFrame::OnLegals)
    EVT_MENU(kIdWebSite, MyFrame::OnWebSite)
    EVT_MENU(wxID_ABOUT, MyFrame::OnAbout)
    EVT_BUTTON(kIdKeyWordsButton, MyFrame::OnKeyWords)
    EVT_BUTTON(kIdFilterButton, MyFrame::OnFilter)
    EVT_CHECKBOX(kIdFilteredCheck, MyFrame::OnFiltered)
    EVT_SIZE(MyFrame::OnSize)
    EVT_CLOSE(MyFrame::OnClose)
wxEND_EVENT_TABLE()
    // clang-format on

    MyFrame::MyFrame(const ScratchFiles& scratch, const wxString& title, const wxPoint& pos,
                     const wxSize& size, long style)
    : wxFrame(nullptr, wxID_ANY, title, pos, size, style),
      host_(*this),
      workbench_(host_),
      scratch_(scratch),
      pages_(workbench_, scratch.PagePaths()) {
    // A missing icon leaves the frame with the toolkit's default icon.
    const wxIcon icon = ArtIcon("vrb4");
    if (icon.IsOk()) SetIcon(icon);
    // One printing object serves Page Setup, Preview and Print, so page settings chosen once stay
    // for later prints and for PrintPageSettings.
    printing_ = std::make_unique<wxHtmlEasyPrinting>("VRB results", this);

    optionsFile_ = vrb::prepareOptionsFile();
    // The options are loaded into the workbench before any page or dialog reads them.
    workbench_.options() = vrb::loadOptions(vrb::IniOptionStore(optionsFile_));

    // The project font starts as the default text font; a project replaces it.
    projectFont_ = wxFont(8, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                          "Courier New", wxFONTENCODING_CP1252);

    // The menus come first: FitStatusFields measures their help texts to size field 0.
    BuildMenus();

    // Four fields: 0 for menu help and progress without controls, 1 for the project path, 2 and 3
    // for texts sized by FitStatusFields.
    CreateStatusBar(4, wxSTB_DEFAULT_STYLE, wxID_ANY, "status_line");
    FitStatusFields();

    // The toolbar's enabled tools follow projectCommandsEnabled_ as it stands now.
    RecreateToolbar();
    // This creates frontPanel_, wordOrder_, invert_ and filterField_, so the Bind calls below must
    // come after it.
    BuildSelectionRow();
    SetMinSize(wxSize(kMainMinWidth, kMainMinHeight));

    // Status field 1 holds the project file path the pages read relative
    // file names against.
    host_.SetStatusListener([this](int field, const std::string& text) {
        // Status field 1 carries the project path in the file system's bytes, the same form
        // setStatus shows it in.
        if (field == 1) pages_.setProjectPath(text);
        // A new title or summary changes how wide fields 2 and 3 must be.
        if (field == 2 || field == 3) FitStatusFields();
    });
    frontPanel_->Notebook()->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &MyFrame::OnPageChanged, this);
    closeAfterRun_.SetOwner(this);
    // The one-shot timer started by OnClose closes the window again once a running operation has
    // had time to return.
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Close(true); }, closeAfterRun_.GetId());
    wordOrder_->Bind(wxEVT_COMBOBOX, &MyFrame::OnWordOrder, this);
    invert_->Bind(wxEVT_CHECKBOX, &MyFrame::OnInvert, this);
    // The filter text is copied into the selection on every edit, not only when Filter is pressed.
    filterField_->Bind(wxEVT_TEXT, &MyFrame::OnFilterText, this);
}

// The help controllers are destroyed with the frame.
MyFrame::~MyFrame() {
    // Context help must not reach a controller that is about to go.
    auto* provider = dynamic_cast<wxHelpControllerHelpProvider*>(wxHelpProvider::Get());
    // The provider is detached only when it points at help2_; any other controller is left in
    // place.
    if (provider != nullptr && provider->GetHelpController() == help2_.get()) {
        provider->SetHelpController(nullptr);
    }
}

// The top-level order File, View, Tools, Help matters: EnableProjectCommands addresses the View
// menu as index 1.
void MyFrame::BuildMenus() {
    helpMenu_ = new wxMenu;
    helpMenu_->Append(kIdHelpContents, "&Contents", "");
    helpMenu_->Append(kIdHelpSearch, "&Search For Help On...", "");
    helpMenu_->Append(kIdLegals, "Copyright and &Legals", "");
    helpMenu_->AppendSeparator();
    helpMenu_->Append(kIdWebSite, "VRB web site", "");
    helpMenu_->AppendSeparator();
    helpMenu_->Append(wxID_ABOUT, "&About Verbarium...", "");

    fileMenu_ = new wxMenu;
    fileMenu_->Append(wxID_NEW, "&New\tCtrl-N", "New");
    fileMenu_->Append(wxID_OPEN, "&Open\tCtrl-O", "Open");
    fileMenu_->AppendSeparator();
    fileMenu_->Append(wxID_SAVE, "&Save\tCtrl-S", "Save");
    fileMenu_->AppendSeparator();
    fileMenu_->Append(wxID_PRINT_SETUP, "Page_Set&up", "Page Setup");
    fileMenu_->Append(wxID_PREVIEW, "Preview", "Preview");
    fileMenu_->Append(wxID_PRINT, "&Print\tCtrl-P", "Print");
    fileMenu_->AppendSeparator();
    fileMenu_->Append(wxID_EXIT, "E&xit\t", "Exit");

    viewMenu_ = new wxMenu;
    viewMenu_->Append(kIdViewProject, "&Project", "Project");
    viewMenu_->AppendCheckItem(kIdViewToolbar, "&Toolbar", "Toolbar");
    viewMenu_->AppendCheckItem(kIdViewKeyWords, "&KeyWords", "KeyWords");
    viewMenu_->Append(kIdKeyPad, "Ke&yPad\tCtrl-Y", "KeyPad");
    viewMenu_->AppendCheckItem(kIdViewFilterRow, "&Filter Row", "Filter Row");

    toolsMenu_ = new wxMenu;
    toolsMenu_->Append(kIdApplyStopList, "Apply a Stop List", "Apply a Stop List");
    toolsMenu_->AppendSeparator();
    toolsMenu_->Append(kIdImportKeysTable, "Import Keys Table", "Import Keys Table");
    toolsMenu_->Append(kIdExportKeysTable, "Export Keys Table", "Export Keys Table");
    toolsMenu_->Append(kIdClearKeysTable, "Clear Keys Table", "Clear Keys Table");
    toolsMenu_->AppendSeparator();
    toolsMenu_->Append(kIdOptions, "Options", "Options");
    toolsMenu_->Append(kIdRunScript, "Run Script...", "Run Script");

    auto* bar = new wxMenuBar;
    bar->Append(fileMenu_, "&File");
    bar->Append(viewMenu_, "&View");
    bar->Append(toolsMenu_, "&Tools");
    bar->Append(helpMenu_, "&Help");
    SetMenuBar(bar);
    // The Toolbar and KeyWords check items start checked, matching a toolbar that exists and a
    // keyword row that is shown.
    viewMenu_->Check(kIdViewToolbar, true);
    viewMenu_->Check(kIdViewKeyWords, true);
}

// Called at start and each time View > Toolbar is checked again; each call builds a fresh toolbar.
void MyFrame::RecreateToolbar() {
    // A toolbar tells its frame when it goes, so destroying it is enough.
    if (wxToolBar* old = GetToolBar()) old->Destroy();
    wxToolBar* bar = CreateToolBar(wxTB_FLAT | wxTB_DOCKABLE | wxTB_HORIZONTAL | wxNO_BORDER,
                                   kIdToolbar, "toolbar");
    bar->SetMargins(4, 4);
    bar->AddTool(wxID_NEW, wxEmptyString, ArtBitmap("new"), "New file");
    bar->AddTool(wxID_OPEN, wxEmptyString, ArtBitmap("open"), "Open file");
    bar->AddTool(wxID_SAVE, wxEmptyString, ArtBitmap("save"), "Save As...");
    bar->AddSeparator();
    bar->AddTool(wxID_PRINT, wxEmptyString, ArtBitmap("print"), "Print");
    bar->AddSeparator();
    bar->AddTool(kIdKeyPad, wxEmptyString, ArtBitmap("ohatq"), "KeyPad");
    bar->AddTool(kIdWhatIsHelp, wxEmptyString, ArtBitmap("help2"), "What Is Help");
    bar->AddSeparator();
    bar->Realize();
    // Tools of a new toolbar start enabled, so the project state and the always-disabled What Is
    // Help tool are applied again after Realize.
    bar->EnableTool(wxID_SAVE, projectCommandsEnabled_);
    bar->EnableTool(wxID_PRINT, projectCommandsEnabled_);
    bar->EnableTool(kIdKeyPad, projectCommandsEnabled_);
    bar->EnableTool(kIdWhatIsHelp, false);
}

// Builds a row of keyword, order and filter controls above the notebook on one child panel of the
// frame. The three filter controls start hidden (View > Filter Row shows them), and the field and
// button stay disabled until Filtered is checked.
void MyFrame::BuildSelectionRow() {
    auto* panel = new wxPanel(this, wxID_ANY);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    const int flags = wxALIGN_CENTER_VERTICAL | wxLEFT;

    keyWordsButton_ = new wxButton(panel, kIdKeyWordsButton, "KeyWords");
    row->Add(keyWordsButton_, 0, flags, 5);

    // 170 pixels is the minimum width FitKeywordSummary keeps.
    keywordSummary_ = new wxTextCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                     wxSize(170, -1), wxTE_READONLY | wxTE_RICH);
    row->Add(keywordSummary_, 0, flags, 5);

    wxArrayString orders;
    for (const char* order : kWordOrders) orders.Add(order);
    // Read-only, so the text always names one of kWordOrders.
    wordOrder_ = new wxComboBox(panel, wxID_ANY, orders[0], wxDefaultPosition, wxDefaultSize,
                                orders, wxCB_READONLY);
    wordOrder_->SetSelection(0);
    row->Add(wordOrder_, 0, flags, 5);

    invert_ = new wxCheckBox(panel, wxID_ANY, "Invert");
    row->Add(invert_, 0, flags, 5);

    filtered_ = new wxCheckBox(panel, kIdFilteredCheck, "Filtered");
    filtered_->Hide();
    row->Add(filtered_, 0, flags, 5);

    filterField_ = new wxTextCtrl(panel, wxID_ANY);
    filterField_->Hide();
    filterField_->Disable();
    row->Add(filterField_, 1, flags, 5);

    filterButton_ = new wxButton(panel, kIdFilterButton, "Filter");
    filterButton_->Hide();
    filterButton_->Disable();
    row->Add(filterButton_, 0, flags | wxRIGHT, 5);

    // The notebook panel is a child of the row's panel and takes all height below the row.
    frontPanel_ = new FrontPanel(panel, pages_, host_);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(row, 0, wxEXPAND | wxTOP, 5);
    sizer->Add(frontPanel_, 1, wxEXPAND | wxALL, 5);
    panel->SetSizer(sizer);
}

bool MyFrame::LoadAlphabetLibrary() {
    const wxCharBuffer path = ProgramFile("vrb.dat").fn_str();
    // An empty path is passed when the program file's name cannot be converted to bytes.
    return workbench_.loadAlphabetLibrary(path.data() != nullptr ? path.data() : "");
}

// The reference letters go to pages_ in the project's display encoding and also become the
// Concordance page's citation template, while the page's field shows the same letters as a
// wxString.
void MyFrame::ShowProjectTexts(const wxString& keywordSummary, const wxString& referenceLetters) {
    keywordSummary_->ChangeValue(keywordSummary);
    FitKeywordSummary();
    pages_.setReferenceLetters(FromWx(referenceLetters, host_.DisplayEncoding()));
    pages_.concordancePage.citationTemplate = pages_.referenceLetters();
    frontPanel_->Concordance()->SetReferenceField(referenceLetters);
}

void MyFrame::FitStatusFields() {
    wxStatusBar* bar = GetStatusBar();
    if (bar == nullptr) return;
    // The title and the summary are read at a glance: their fields take
    // their whole text; the path in field 1 gets what is left.
    wxClientDC dc(bar);
    // Text widths are measured in the status bar's own font.
    dc.SetFont(bar->GetFont());
    const int pad = 16;
    // Field 2 is at least 60 pixels; a title 30 pixels wide gets max(60, 46) = 60.
    const int title = std::max(60, dc.GetTextExtent(bar->GetStatusText(2)).GetWidth() + pad);
    const int summary = dc.GetTextExtent(bar->GetStatusText(3)).GetWidth() + pad;
    // Field 0 shows the menus' help texts: as wide as the longest of them
    // (20 pixels showed "F..").
    int help = 20;
    // The widest help text of any menu item decides field 0, starting from 20 pixels.
    if (wxMenuBar* menus = GetMenuBar()) {
        for (size_t m = 0; m < menus->GetMenuCount(); ++m) {
            for (const wxMenuItem* item : menus->GetMenu(m)->GetMenuItems()) {
                help = std::max(help, dc.GetTextExtent(item->GetHelp()).GetWidth() + pad);
            }
        }
    }
    // -1 means variable width: field 1 always takes the space left, and field 3 joins it when its
    // text is empty (a width of 16 means no text).
    const int widths[] = {help, -1, title, summary > pad ? summary : -1};
    bar->SetStatusWidths(4, widths);
}

// A summary measuring 200 pixels gives a minimum width of 216; text under 154 pixels keeps 170.
void MyFrame::FitKeywordSummary() {
    // At least the 170 pixels of the start, wider when the text needs it.
    const int text = keywordSummary_->GetTextExtent(keywordSummary_->GetValue()).GetWidth();
    const int width = std::max(170, text + 16);
    // The parent is laid out again only when the width changes, since this runs after every change
    // of the summary.
    if (keywordSummary_->GetMinSize().GetWidth() != width) {
        keywordSummary_->SetMinSize(wxSize(width, -1));
        keywordSummary_->GetParent()->Layout();
    }
}

void MyFrame::SetSmallFonts(const wxFont& font8, const wxFont& font10) {
    font8_ = font8;
    font10_ = font10;
}

// Turns the controls that need an open project on or off together: the selection row, the notebook
// panel, the View menu, Save, Print, Preview and the keyword and keys-table tools. Either way the
// Concordance page is brought forward; the key entry gets the focus only when enabling.
void MyFrame::EnableProjectCommands(bool enable) {
    // Remembered so that a toolbar built later by RecreateToolbar starts in the same state.
    projectCommandsEnabled_ = enable;
    invert_->Enable(enable);
    filtered_->Enable(enable);
    keyWordsButton_->Enable(enable);
    wordOrder_->Enable(enable);
    frontPanel_->Enable(enable);

    GetMenuBar()->EnableTop(1, enable);  // the View menu
    fileMenu_->Enable(wxID_SAVE, enable);
    fileMenu_->Enable(wxID_PRINT, enable);
    fileMenu_->Enable(wxID_PREVIEW, enable);
    for (int id : {kIdApplyStopList, kIdImportKeysTable, kIdExportKeysTable, kIdClearKeysTable}) {
        toolsMenu_->Enable(id, enable);
    }
    if (wxToolBar* bar = GetToolBar()) {
        bar->EnableTool(wxID_SAVE, enable);
        bar->EnableTool(wxID_PRINT, enable);
        bar->EnableTool(kIdKeyPad, enable);
        // What Is Help stays disabled in both states.
        bar->EnableTool(kIdWhatIsHelp, false);
    }
    frontPanel_->Notebook()->SetSelection(FrontPanel::kConcordancePage);
    if (enable) frontPanel_->Concordance()->FocusKeyEntry();
}

// Applies a new project's fonts and clears what belonged to the previous one: concordance results
// and key text, the page displays, the Collocates counts. The keyword summary keeps its text but
// is given the project font.
void MyFrame::RefreshProjectDisplays() {
    // Each page clears its own displays; the Concordance page's results go
    // with its results window.
    pages_.clearConcordanceResults();
    pages_.concordancePage.keyText.clear();
    // The small font is the one SetSmallFonts supplied, or the project font when none has been
    // set.
    const wxFont& small = font8_.IsOk() ? font8_ : projectFont_;
    frontPanel_->Concordance()->RefreshDisplays(projectFont_, small);
    frontPanel_->Wordlist()->RefreshDisplays(projectFont_, small);
    frontPanel_->Statistics()->RefreshDisplays(projectFont_, small);
    // Counts of another project's text mean nothing here.
    frontPanel_->Collocates()->Reset();
    // A rich text field takes a new font only for text set after it.
    keywordSummary_->SetFont(projectFont_);
    // Setting the same value again makes the rich text field show it in the new font.
    keywordSummary_->ChangeValue(keywordSummary_->GetValue());
    FitKeywordSummary();
    // An open keypad switches to the project's font and code page; with none open nothing happens.
    if (KeyPadView1* pad = OpenKeyPad()) pad->SetCodePage(projectFont_, host_.DisplayEncoding());
}

void MyFrame::ResetPages() {
    // The core's page state is reset before the panels clear what they show of it.
    pages_.resetPages();
    frontPanel_->ResetPages();
}

// Creates three help controllers on the same base path and reports each failure through the log.
// Only the first one's readiness is returned and kept; Contents and Search use it alone.
bool MyFrame::InitHelp(const wxString& basePath) {
    help1_ = std::make_unique<wxHtmlHelpController>(wxHF_DEFAULT_STYLE, this);
    help2_ = std::make_unique<wxHtmlHelpController>(wxHF_DEFAULT_STYLE, this);
    help3_ = std::make_unique<wxHelpController>(this);
    help1Ready_ = help1_->Initialize(basePath);
    if (!help1Ready_) wxLogError("Cannot initialize the help system, aborting.1");
    if (!help2_->Initialize(basePath)) wxLogError("Cannot initialize the MS HTML Help system.2");
    if (!help3_->Initialize(basePath)) {
        wxLogError("Cannot initialize the best help system, aborting.3");
    }
    return help1Ready_;
}

void MyFrame::OnNew(wxCommandEvent&) {
    NewProject(*this);
}
void MyFrame::OnOpen(wxCommandEvent&) {
    OpenProject(*this);
}
// Any other selection, including the Collocates page at index 3, reports Concordance, so callers
// check CollocatesShown first.
vrb::ScriptPage MyFrame::ShownPage() const {
    switch (frontPanel_->Notebook()->GetSelection()) {
        case FrontPanel::kWordlistPage:
            return vrb::ScriptPage::WordList;
        case FrontPanel::kStatisticsPage:
            return vrb::ScriptPage::Statistics;
        default:
            return vrb::ScriptPage::Concordance;
    }
}

vrb::StatisticsSubPage MyFrame::ShownStatisticsPage() const {
    return frontPanel_->Statistics()->CurrentSubPage();
}

// Converts the printing object's page setup into the core's page settings in millimetres; without
// setup data the sizes and margins keep PageSettings' own defaults, and orientation changes only
// for landscape.
vrb::PageSettings MyFrame::PrintPageSettings() {
    vrb::PageSettings page;
    wxPageSetupDialogData* setup = printing_->GetPageSetupData();
    wxPrintData* print = printing_->GetPrintData();
    if (print != nullptr && print->GetOrientation() == wxLANDSCAPE) page.orientation = vrb::kLandscape;
    if (setup != nullptr) {
        const wxSize paper = setup->GetPaperSize();  // millimetres; 0 when not known
        page.paperWidthMm = paper.GetWidth();
        page.paperHeightMm = paper.GetHeight();
        page.marginLeftMm = setup->GetMarginTopLeft().x;
        page.marginTopMm = setup->GetMarginTopLeft().y;
        page.marginRightMm = setup->GetMarginBottomRight().x;
        page.marginBottomMm = setup->GetMarginBottomRight().y;
    }
    return page;
}

bool MyFrame::CollocatesShown() const {
    return frontPanel_->Notebook()->GetSelection() == FrontPanel::kCollocatesPage;
}

// The Collocates page saves its shown table as the command line writes it:
// HTML for ".htm", tab-separated text for ".txt".
void MyFrame::SaveCollocates() {
    // An empty plain-text document means there is no table to save, so no file dialog is shown.
    if (frontPanel_->Collocates()->Document(false).empty()) return;
    const wxString path = host_.UserPrompts().ChooseFile(
        this, "Choose a file", wxEmptyString, wxEmptyString,
        wxString("Html files (*.htm)|*.htm|Text files (*.txt)|*.txt") + kRowsWildcard,
        wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_CHANGE_DIR);
    if (path.empty()) return;
    const wxString ext = wxFileName(path).GetExt().Lower();
    const wxCharBuffer name = path.fn_str();
    const std::string rowsPath = name.data() != nullptr ? name.data() : "";
    // A rows path is recognised before the extension check, so it is written even though its
    // extension is neither htm nor txt.
    if (IsRowsPath(rowsPath)) {
        if (!SaveCollocateRows(*frontPanel_->Collocates(), workbench_.project().rules.fontencoding,
                               rowsPath))
            wxLogError("Cannot write %s", path);
        return;
    }
    // Letter case is ignored: "OUT.HTM" was lowered to "htm" above.
    if (ext != "htm" && ext != "html" && ext != "txt") {
        host_.showMessage("File extension not allowed");
        return;
    }
    const wxCharBuffer bytes = path.fn_str();
    const std::string target = bytes.data() != nullptr ? bytes.data() : "";
    std::string error;
    // Any extension but txt asks Document for HTML, so both htm and html get the HTML form.
    if (!vrb::replaceFile(target, frontPanel_->Collocates()->Document(ext != "txt"), &error)) {
        wxLogError("Cannot write %s", path);
    }
}

// Saves what the shown page holds, through the file dialog. The Collocates page goes its own way;
// Concordance and Word List save only when they have results.
void MyFrame::OnSave(wxCommandEvent&) {
    if (CollocatesShown()) {
        SaveCollocates();
        return;
    }
    const vrb::ScriptPage page = ShownPage();
    // Without results for the page there is nothing to save.
    if (page == vrb::ScriptPage::Concordance && !pages_.hasConcordanceResults()) return;
    if (page == vrb::ScriptPage::WordList && !pages_.hasWordList()) return;
    // The page settings are read once, before the dialog, and used for every try.
    const vrb::PageSettings settings = PrintPageSettings();
    // A refused name brings the dialog back with that name, so that only
    // the extension needs mending.
    wxString folder, name;
    // Repeats only when the core refuses the extension: "out.doc" brings the dialog back in the
    // same folder with "out.doc" filled in. A cancel, a write failure or a success ends the loop.
    for (;;) {
        const wxString path = host_.UserPrompts().ChooseFile(
            this, "Choose a file", folder, name,
            wxString("Rtf files (*.rtf)|*.rtf|Html files (*.htm)|*.htm|Text files (*.txt)|*.txt") +
                kRowsWildcard,
            wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_CHANGE_DIR);
        if (path.empty()) return;
        const wxCharBuffer bytes = path.fn_str();
        const std::string target = bytes.data() != nullptr ? bytes.data() : "";
        // Rows for other programs, beside the page's own types.
        if (IsRowsPath(target)) {
            if (!SavePageRows(pages_, page, ShownStatisticsPage(), target))
                wxLogError("Cannot write %s", path);
            return;
        }
        const vrb::SaveStatus status = pages_.saveResults(page, ShownStatisticsPage(), target, settings);
        if (status == vrb::SaveStatus::WriteFailed) wxLogError("Cannot write %s", path);
        if (status != vrb::SaveStatus::ExtensionNotAllowed) return;
        folder = wxFileName(path).GetPath();
        name = wxFileName(path).GetFullName();
    }
}

// Sets the printing object's normal and fixed faces to the project's font name, with seven sizes
// from 4 to 24; printFontSizes_ keeps a copy of them.
void MyFrame::UsePrintFonts() {
    // Printed pages use larger sizes than the results window's 4 to 22.
    static const int kPrintSizes[] = {4, 6, 8, 10, 12, 20, 24};
    // The project font name is stored as bytes in the project's encoding.
    printFontFace_ = ToWx(workbench_.project().rules.fontname, host_.DisplayEncoding());
    printFontSizes_.assign(std::begin(kPrintSizes), std::end(kPrintSizes));
    printing_->SetFonts(printFontFace_, printFontFace_, kPrintSizes);
}

// Returns the name of the document the core wrote for the shown page, in the file system's
// encoding, or an empty string when there is nothing to print.
wxString MyFrame::PreparePrint() {
    const std::string document = pages_.printDocument(ShownPage(), ShownStatisticsPage());
    if (document.empty()) return wxString();
    UsePrintFonts();
    return wxString(document.c_str(), *wxConvFileName);
}

void MyFrame::OnPageSetup(wxCommandEvent&) {
    printing_->PageSetup();
}
// The Collocates table as HTML text in the display encoding, ready for PreviewText and PrintText;
// empty when there is no table.
wxString MyFrame::CollocatesPrintText() {
    const std::string html = frontPanel_->Collocates()->Document(true);
    if (html.empty()) return wxString();
    UsePrintFonts();
    return ToWx(html, host_.DisplayEncoding());
}

void MyFrame::OnPreview(wxCommandEvent&) {
    if (CollocatesShown()) {
        const wxString text = CollocatesPrintText();
        // An empty table opens no preview.
        if (!text.empty()) printing_->PreviewText(text);
        return;
    }
    const wxString document = PreparePrint();
    if (!document.empty()) printing_->PreviewFile(document);
}
void MyFrame::OnPrint(wxCommandEvent&) {
    if (CollocatesShown()) {
        const wxString text = CollocatesPrintText();
        if (!text.empty()) printing_->PrintText(text);
        return;
    }
    const wxString document = PreparePrint();
    if (!document.empty()) printing_->PrintFile(document);
}
void MyFrame::OnExit(wxCommandEvent&) {
    Close(true);
}

// Closing while a concordance or other operation runs asks it to stop and retries the close 50 ms
// later through closeAfterRun_.
void MyFrame::OnClose(wxCloseEvent& event) {
    // A long run lets events through; the window must not go from under
    // it. The run is stopped and the window closes once it has returned.
    if (pages_.concordanceRunning() || workbench_.operationRunning()) {
        pages_.requestStop();
        closeAfterRun_.StartOnce(50);
        // A close that cannot be vetoed is not vetoed here.
        if (event.CanVeto()) event.Veto();
        return;
    }
    event.Skip();  // the toolkit destroys the window
}

void MyFrame::OnViewProject(wxCommandEvent&) {
    ViewProject(*this);
}

// Checking builds a new toolbar and unchecking destroys the current one; the size event then lets
// the frame lay out its client area again.
void MyFrame::OnViewToolbar(wxCommandEvent& event) {
    if (event.IsChecked()) {
        RecreateToolbar();
    } else if (wxToolBar* bar = GetToolBar()) {
        bar->Destroy();
    }
    SendSizeEvent();
}

// The check mark toggles by itself; nothing else depends on it.
void MyFrame::OnViewKeyWords(wxCommandEvent&) {}

// The three filter controls are shown and hidden together; the row is laid out again so the field
// takes the freed width.
void MyFrame::OnViewFilterRow(wxCommandEvent& event) {
    const bool show = event.IsChecked();
    filtered_->Show(show);
    filterField_->Show(show);
    filterButton_->Show(show);
    filtered_->GetParent()->Layout();
}

void MyFrame::OnKeyPad(wxCommandEvent&) {
    // In the project's font and code page; it types into the field that
    // last had the focus.
    ShowKeyPad(this, projectFont_, host_.DisplayEncoding(), frontPanel_->Concordance()->KeyBox());
}
void MyFrame::OnApplyStopList(wxCommandEvent&) {
    wxString summary;
    // Only an applied stop list changes the summary and writes the selection beside the project.
    if (ApplyStopList(this, workbench_, host_, summary)) {
        keywordSummary_->ChangeValue(summary);
        FitKeywordSummary();
        KeepProjectKeywords();
    }
}
void MyFrame::OnImportKeysTable(wxCommandEvent&) {
    // The count on the Concordance page is refreshed only when at least one key was imported.
    if (ImportKeysTable(this, pages_, host_) > 0) {
        frontPanel_->Concordance()->ShowKeysTableCount(
            vrb::keysTableCountText(static_cast<int>(workbench_.keysTable().size())));
    }
}
void MyFrame::OnExportKeysTable(wxCommandEvent&) {
    ExportKeysTable(this, pages_, host_);
}
void MyFrame::OnClearKeysTable(wxCommandEvent&) {
    ClearKeysTable(pages_);
    // An empty text clears the count shown on the Concordance page.
    frontPanel_->Concordance()->ShowKeysTableCount(std::string());
}
void MyFrame::OnOptions(wxCommandEvent&) {
    // Modeless, so the main window stays usable while it is open.
    auto* window = new Options(this);  // owned by this frame, destroyed when closed
    window->Show();
}
void MyFrame::OnRunScript(wxCommandEvent&) {
    ChooseAndRunScript(*this);
}

void MyFrame::OnHelpContents(wxCommandEvent&) {
    // Does nothing when the first help controller failed to initialise.
    if (help1Ready_) help1_->DisplayContents();
}

namespace {

// The first notebook among a window's descendants.
wxNotebook* FindNotebook(wxWindow* window) {
    // Depth first in child order, so the first notebook found in a child's subtree wins over later
    // siblings.
    if (window == nullptr) return nullptr;
    if (auto* book = dynamic_cast<wxNotebook*>(window)) return book;
    for (wxWindow* child : window->GetChildren()) {
        if (wxNotebook* book = FindNotebook(child)) return book;
    }
    return nullptr;
}

}  // namespace

void MyFrame::OnHelpSearch(wxCommandEvent&) {
    if (!help1Ready_) return;
    // The help window opens on its contents page with the search tab in
    // front, ready for a word to be typed.
    help1_->DisplayContents();
    // The search tab is found by its translated label; when there is no notebook or no such tab,
    // the contents page stays in front.
    wxNotebook* book = FindNotebook(help1_->GetHelpWindow());
    if (book == nullptr) return;
    for (size_t i = 0; i < book->GetPageCount(); ++i) {
        if (book->GetPageText(i) == _("Search")) {
            book->SetSelection(i);
            break;
        }
    }
}

void MyFrame::OnLegals(wxCommandEvent&) {
    Legals dialog(this);
    // A failed load still opens the dialog, with an empty text box.
    dialog.LoadText(ProgramFile("copyrigh.txt"));
    dialog.ShowModal();
}

void MyFrame::OnWebSite(wxCommandEvent&) {
    wxLaunchDefaultBrowser(kWebSite);
}

void MyFrame::OnAbout(wxCommandEvent&) {
    const wxString text = wxString::Format(
        "%s\n\nA concordance builder: word lists, concordances and statistics "
        "of plain-text files.\n\nCopyright (c) the Verbarium developers.\n\n"
        "Built with %s (https://www.wxwidgets.org).",
        kMainTitle, wxVERSION_STRING);
    wxMessageBox(text, "About Verbarium", wxOK | wxICON_INFORMATION, this);
}

void MyFrame::OnKeyWords(wxCommandEvent&) {
    wxString summary;
    if (ShowKeyWordsDialog(this, workbench_, host_, projectFont_, summary)) {
        keywordSummary_->ChangeValue(summary);
        FitKeywordSummary();
        KeepProjectKeywords();
    }
}

// Writes the keyword selection beside the project file; without a project path nothing is written,
// and a failed write is reported through the log.
void MyFrame::KeepProjectKeywords() {
    // The selection lives beside the project file, where vrb keywords and
    // vrb stoplist keep it too and where the next open reads it from.
    const std::string& path = pages_.projectPath();
    if (path.empty()) return;
    if (!vrb::saveProjectKeywords(workbench_, path)) {
        wxLogError("Cannot write %s", wxString(vrb::projectKeywordsPath(path).c_str(), *wxConvFileName));
    }
}
void MyFrame::OnFilter(wxCommandEvent&) {
    // An empty expression passes everything and the button would do
    // nothing at all: say what it wants.
    if (filterField_->GetValue().Strip(wxString::both).empty()) {
        host_.showMessage(kEmptyFilterMessage);
        return;
    }
    // The filter text is taken again here so the dialog sees the field as it is now.
    pages_.selection.filterText = FromWx(filterField_->GetValue(), host_.DisplayEncoding());
    ShowReferenceFilterDialog(this, pages_, host_);
}
void MyFrame::OnFiltered(wxCommandEvent& event) {
    // Checked: the pages' source buttons are hidden and the filter field and button become usable;
    // unchecked reverses both.
    const bool on = event.IsChecked();
    SetFiltered(pages_, on);
    frontPanel_->Wordlist()->ShowSourceButtons(!on);
    frontPanel_->Statistics()->ShowSourceButtons(!on);
    filterField_->Enable(on);
    filterButton_->Enable(on);
    for (wxWindow* page : {static_cast<wxWindow*>(frontPanel_->Concordance()),
                           static_cast<wxWindow*>(frontPanel_->Wordlist()),
                           static_cast<wxWindow*>(frontPanel_->Statistics())}) {
        // The pages are laid out again because their source buttons were shown or hidden.
        page->Layout();
    }
}

void MyFrame::OnPageChanged(wxBookCtrlEvent& event) {
    // The core's current page follows the notebook, with the Collocates tab counted as Concordance
    // by ShownPage.
    pages_.page = ShownPage();
    event.Skip();
}

void MyFrame::OnWordOrder(wxCommandEvent&) {
    // GetSelection returns -1 when nothing is selected; std::max turns that into 0, the first
    // order.
    pages_.selection.wordOrder = std::max(0, wordOrder_->GetSelection());
}

void MyFrame::OnInvert(wxCommandEvent&) {
    pages_.selection.invert = invert_->GetValue();
}

void MyFrame::OnFilterText(wxCommandEvent&) {
    pages_.selection.filterText = FromWx(filterField_->GetValue(), host_.DisplayEncoding());
}

void MyFrame::OnSize(wxSizeEvent& event) {
    Layout();
    // The tab size is worked out on every platform, though only Windows applies it.
    lastTabSize_ = TabSizeFor(event.GetSize().GetWidth());
#ifdef __WXMSW__
    // Only the Windows notebook has fixed-size tabs; GTK sizes its tabs by
    // their labels (and asserts on SetTabSize).
    if (frontPanel_ != nullptr) frontPanel_->Notebook()->SetTabSize(lastTabSize_);
#endif
}

}  // namespace vrb::gui
