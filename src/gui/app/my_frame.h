// The main window: menus, toolbar, status bar, the selection row and the
// page notebook. It owns the session state through a vrb::Workbench and
// reaches the core only through it; the handlers here wire commands to the
// windows and dialogs that carry them out.
#pragma once

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/help.h>
#include <wx/html/helpctrl.h>
#include <wx/html/htmprint.h>
#include <wx/menu.h>
#include <wx/bookctrl.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toolbar.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "app/gui_host.h"
#include "options/options.h"
#include "pages/pages.h"
#include "workbench.h"

namespace vrb::gui {

class FrontPanel;
class ScratchFiles;

// Title, geometry and style of the main window at start-up.
inline constexpr const char* kMainTitle = "Verbarium 4.0.9 (build 110)";
// Shown when "Filter" is pressed with nothing in the filter field.
inline constexpr const char* kEmptyFilterMessage =
    "Type a filter expression into the field first, for example B:Gen or B:Gen&C=1-3 "
    "(Help > Contents > Filter expressions).";

// The smallest main window: the selection row, the page tabs and a few
// lines of results. Restoring the maximised window once left a menu and
// three icons (182 x 67).
inline constexpr int kMainMinWidth = 560;
inline constexpr int kMainMinHeight = 380;

inline constexpr int kMainX = 50;
inline constexpr int kMainY = 50;
inline constexpr int kMainWidth = 630;
inline constexpr int kMainHeight = 440;

// Size of each notebook tab for a main window this wide (whole window, not
// the client area): the three tabs share the width.
wxSize TabSizeFor(int windowWidth);

class MyFrame : public wxFrame {
  public:
    // scratch must outlive the frame: the pages write their documents there.
    MyFrame(const ScratchFiles& scratch, const wxString& title, const wxPoint& pos,
            const wxSize& size, long style = wxDEFAULT_FRAME_STYLE);
    ~MyFrame() override;

    // Builds the toolbar afresh (deleting one that exists); the tools that
    // need a project follow the current project state, "What Is Help" stays
    // disabled.
    void RecreateToolbar();
    // Enables or disables everything that needs a project; always selects
    // the "Concordance" page.
    void EnableProjectCommands(bool enable);
    // Clears what the pages show and applies the project's display font.
    void RefreshProjectDisplays();
    // Asks each page to clear itself.
    void ResetPages();
    // Initialises the three help controllers on the help book with this base
    // path (no extension). Failures are logged; the help commands then do
    // nothing. Returns true when the Help menu's controller is ready.
    bool InitHelp(const wxString& basePath);
    // The controller behind context help (attached by the application).
    wxHelpControllerBase* ContextHelpController() { return help2_.get(); }

    // The option values of this session (held by the workbench), read from
    // the options store at construction and changed by the Options window.
    const vrb::Options& CurrentOptions() { return workbench_.options(); }
    void SetCurrentOptions(const vrb::Options& options) { workbench_.options() = options; }
    // The options store file (VRB_CONFIG_FILE, else verbarium/verbarium.conf
    // in the XDG configuration folder; vrb::prepareOptionsFile).
    const std::filesystem::path& OptionsFile() const { return optionsFile_; }

    void SetStatusField(int field, const wxString& text) { SetStatusText(text, field); }
    // Status fields 2 (title) and 3 (summary) and the keyword summary field
    // grow to show their whole text.
    void FitStatusFields();
    void FitKeywordSummary();

    vrb::Workbench& Workbench() { return workbench_; }
    // The model of the pages; the notebook's pages are its views.
    vrb::Pages& Pages() { return pages_; }
    GuiHost& Host() { return host_; }
    const ScratchFiles& Scratch() const { return scratch_; }
    FrontPanel* Front() const { return frontPanel_; }
    wxMenu* FileMenu() const { return fileMenu_; }
    wxMenu* ViewMenu() const { return viewMenu_; }
    wxMenu* ToolsMenu() const { return toolsMenu_; }
    wxTextCtrl* KeywordSummary() const { return keywordSummary_; }
    wxComboBox* WordOrder() const { return wordOrder_; }
    wxCheckBox* Invert() const { return invert_; }
    wxCheckBox* Filtered() const { return filtered_; }
    wxTextCtrl* FilterField() const { return filterField_; }
    wxButton* FilterButton() const { return filterButton_; }
    wxButton* KeyWordsButton() const { return keyWordsButton_; }
    bool ProjectCommandsEnabled() const { return projectCommandsEnabled_; }
    // Tab size last given to the notebook by a size change.
    wxSize LastTabSize() const { return lastTabSize_; }

    // Project font and the 8- and 10-point fonts for lists of figures.
    const wxFont& ProjectFont() const { return projectFont_; }
    const wxFont& Font8() const { return font8_; }
    const wxFont& Font10() const { return font10_; }
    void SetSmallFonts(const wxFont& font8, const wxFont& font10);
    // The font a commit or an open makes from the project's face and code
    // page; RefreshProjectDisplays applies it.
    void SetProjectFont(const wxFont& font) { projectFont_ = font; }

    // The page now shown and, on the Statistics page, its sub-page.
    vrb::ScriptPage ShownPage() const;
    vrb::StatisticsSubPage ShownStatisticsPage() const;
    // The printing set-up's page as the RTF writer takes it.
    vrb::PageSettings PrintPageSettings();
    // The HTML printing object of Page Setup, Preview and Print.
    wxHtmlEasyPrinting& Printing() { return *printing_; }
    // The face and the seven HTML sizes the printing object was last given
    // (the toolkit keeps them to itself).
    const wxString& PrintFontFace() const { return printFontFace_; }
    const std::vector<int>& PrintFontSizes() const { return printFontSizes_; }

    // Loads the alphabet library "vrb.dat" from the program's folder.
    bool LoadAlphabetLibrary();
    // The keyword summary field and the concordance page's "Reference" field
    // after a commit or an open.
    void ShowProjectTexts(const wxString& keywordSummary, const wxString& referenceLetters);
    // Folder of the last project file opened; later file dialogs start there.
    const wxString& LastFolder() const { return lastFolder_; }
    void SetLastFolder(const wxString& folder) { lastFolder_ = folder; }

  private:
    void BuildMenus();
    void BuildSelectionRow();

    // File
    void OnNew(wxCommandEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnPageSetup(wxCommandEvent& event);
    void OnPreview(wxCommandEvent& event);
    void OnPrint(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    // View
    void OnViewProject(wxCommandEvent& event);
    void OnViewToolbar(wxCommandEvent& event);
    void OnViewKeyWords(wxCommandEvent& event);
    void OnViewFilterRow(wxCommandEvent& event);
    void OnKeyPad(wxCommandEvent& event);
    // Tools
    void OnApplyStopList(wxCommandEvent& event);
    void OnImportKeysTable(wxCommandEvent& event);
    void OnExportKeysTable(wxCommandEvent& event);
    void OnClearKeysTable(wxCommandEvent& event);
    void OnOptions(wxCommandEvent& event);
    void OnRunScript(wxCommandEvent& event);
    // Help
    void OnHelpContents(wxCommandEvent& event);
    void OnHelpSearch(wxCommandEvent& event);
    void OnLegals(wxCommandEvent& event);
    void OnWebSite(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    // Selection row
    void OnKeyWords(wxCommandEvent& event);
    // Writes the keyword selection to the project's keywords file after the
    // desktop changed it (nothing for a project without a file).
    void KeepProjectKeywords();
    void OnFilter(wxCommandEvent& event);
    void OnFiltered(wxCommandEvent& event);

    void OnSize(wxSizeEvent& event);
    void OnPageChanged(wxBookCtrlEvent& event);
    void OnWordOrder(wxCommandEvent& event);
    void OnInvert(wxCommandEvent& event);
    void OnFilterText(wxCommandEvent& event);

    // Gives the printing object the project's face and the print sizes;
    // returns the document to print for the page shown ("" for none).
    wxString PreparePrint();
    bool CollocatesShown() const;
    void SaveCollocates();
    wxString CollocatesPrintText();

    // The host comes first: the workbench keeps a reference to it, and the
    // pages one to the workbench.
    GuiHost host_;
    vrb::Workbench workbench_;
    const ScratchFiles& scratch_;
    vrb::Pages pages_;

    wxMenu* fileMenu_ = nullptr;
    wxMenu* viewMenu_ = nullptr;
    wxMenu* toolsMenu_ = nullptr;
    wxMenu* helpMenu_ = nullptr;

    wxButton* keyWordsButton_ = nullptr;
    wxTextCtrl* keywordSummary_ = nullptr;
    wxComboBox* wordOrder_ = nullptr;
    wxCheckBox* invert_ = nullptr;
    wxCheckBox* filtered_ = nullptr;
    wxTextCtrl* filterField_ = nullptr;
    wxButton* filterButton_ = nullptr;
    FrontPanel* frontPanel_ = nullptr;

    std::filesystem::path optionsFile_;
    wxString lastFolder_;

    wxFont projectFont_;
    wxFont font8_;
    wxFont font10_;

    std::unique_ptr<wxHtmlEasyPrinting> printing_;
    wxString printFontFace_;
    std::vector<int> printFontSizes_;
    // Gives the printing object the project's face and the print sizes.
    void UsePrintFonts();
    std::unique_ptr<wxHtmlHelpController> help1_;  // the Help menu
    std::unique_ptr<wxHtmlHelpController> help2_;  // context help
    std::unique_ptr<wxHelpController> help3_;      // best viewer, initialised only
    bool help1Ready_ = false;

    bool projectCommandsEnabled_ = false;
    // Closes the window once a run that was going at a close has returned.
    wxTimer closeAfterRun_;
    wxSize lastTabSize_;

    wxDECLARE_EVENT_TABLE();
};

}  // namespace vrb::gui
